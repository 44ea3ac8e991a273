/*
 * Gives an object an address for messages and a default way to treat them. Construction registers
 * the handler with LooperList and keeps the token by which BLooper finds it. A looper sets fLooper
 * and dispatches to MessageReceived(), which answers scripting requests, passes the rest along the
 * fNextHandler chain and reports what nobody understood. The handler owns its name and filters,
 * and _SetLooper() keeps the filters in step with fLooper.
 */
#include <Handler.h>

#include <AppDefs.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>
#include <PropertyInfo.h>

#include <stdlib.h>
#include <string.h>

#include "LooperList.h"

using BPrivate::LooperList;

// ResolveSpecifier() and GetSupportedSuites() read this table, while _HandleScripting() compares
// the names itself, so a new property needs a change in both places. The empty entry ends the
// table.
static property_info sHandlerProperties[] = {
	{"Suites", {B_GET_PROPERTY}, {B_DIRECT_SPECIFIER},
		"Returns an array of strings naming the suites this handler "
		"supports.", 0, {B_STRING_TYPE}, {}, {}},
	{"Messenger", {B_GET_PROPERTY}, {B_DIRECT_SPECIFIER},
		"Returns a messenger to this handler.", 0, {B_MESSENGER_TYPE},
		{}, {}},
	{"InternalName", {B_GET_PROPERTY}, {B_DIRECT_SPECIFIER},
		"Returns the handler's name.", 0, {B_STRING_TYPE}, {}, {}},
	{}
};


BHandler::BHandler(const char* name)
	:
	fName(name != NULL ? strdup(name) : NULL),
	fLooper(NULL),
	fNextHandler(NULL),
	fFilters(NULL)
{
	fToken = LooperList::Default().AddHandler(this);
}


BHandler::BHandler(BMessage* archive)
	:
	BArchivable(archive),
	fName(NULL),
	fLooper(NULL),
	fNextHandler(NULL),
	fFilters(NULL)
{
	const char* name;
	if (archive != NULL && archive->FindString("_name", &name) == B_OK)
		fName = strdup(name);
	fToken = LooperList::Default().AddHandler(this);
}


BHandler::~BHandler()
{
	// A handler deleted while still in a looper leaves it first.
	if (fLooper != NULL && fLooper != this)
		fLooper->RemoveHandler(this);
	LooperList::Default().RemoveHandler(fToken);
	// The handler owns its filters: the list and the filters still in it go with it.
	if (fFilters != NULL) {
		for (int32 i = 0; i < fFilters->CountItems(); i++)
			delete (BMessageFilter*)fFilters->ItemAt(i);
		delete fFilters;
	}
	free(fName);
}


BArchivable*
BHandler::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BHandler"))
		return NULL;
	return new BHandler(archive);
}


// Adds only the name to what BArchivable stores; looper, next handler and filters have to be set
// again after Instantiate().
status_t
BHandler::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status != B_OK)
		return status;
	if (fName != NULL)
		status = archive->AddString("_name", fName);
	return status;
}


void
BHandler::MessageReceived(BMessage* message)
{
	if (_HandleScripting(message))
		return;
	if (fNextHandler != NULL) {
		fNextHandler->MessageReceived(message);
		return;
	}
	// The end of the chain: a sender waiting for an answer hears that
	// nobody understood. Replies are never answered, so that two programs
	// cannot keep answering each other.
	if (message->IsReply())
		return;
	if (message->IsSourceWaiting() || message->HasSpecifiers()) {
		BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
		reply.AddInt32("error", B_BAD_SCRIPT_SYNTAX);
		reply.AddString("message", "Didn't understand the message");
		message->SendReply(&reply);
	}
}


// The properties every handler has: "Suites", "Messenger" and
// "InternalName", and B_GET_SUPPORTED_SUITES.
bool
BHandler::_HandleScripting(BMessage* message)
{
	BMessage reply(B_REPLY);
	if (message->what == B_GET_SUPPORTED_SUITES) {
		status_t status = GetSupportedSuites(&reply);
		reply.AddInt32("error", status);
		message->SendReply(&reply);
		return true;
	}
	if (message->what != B_GET_PROPERTY)
		return false;

	int32 index;
	BMessage specifier;
	int32 form;
	const char* property;
	// Returning false leaves the message unanswered, so MessageReceived() can pass it to the next
	// handler; true means that the reply has been handled here.
	if (message->GetCurrentSpecifier(&index, &specifier, &form, &property)
			!= B_OK || form != B_DIRECT_SPECIFIER || property == NULL)
		return false;

	if (strcmp(property, "Suites") == 0) {
		status_t status = GetSupportedSuites(&reply);
		reply.AddInt32("error", status);
	} else if (strcmp(property, "Messenger") == 0) {
		reply.AddMessenger("result", BMessenger(this));
		reply.AddInt32("error", B_OK);
	} else if (strcmp(property, "InternalName") == 0) {
		reply.AddString("result", fName != NULL ? fName : "");
		reply.AddInt32("error", B_OK);
	} else
		return false;
	message->SendReply(&reply);
	return true;
}


BLooper*
BHandler::Looper() const
{
	return fLooper;
}


void
BHandler::SetName(const char* name)
{
	// Copies before freeing, so that SetName(Name()) doesn't read freed memory.
	char* copy = name != NULL ? strdup(name) : NULL;
	free(fName);
	fName = copy;
}


const char*
BHandler::Name() const
{
	return fName;
}


void
BHandler::SetNextHandler(BHandler* handler)
{
	// A handler linked to itself would make MessageReceived() call itself without end.
	if (handler == this)
		return;
	fNextHandler = handler;
}


BHandler*
BHandler::NextHandler() const
{
	return fNextHandler;
}


// The handler owns the filter until RemoveFilter() hands it back undeleted.
void
BHandler::AddFilter(BMessageFilter* filter)
{
	if (filter == NULL)
		return;
	if (fFilters == NULL)
		fFilters = new BList;
	filter->_SetLooper(fLooper);
	fFilters->AddItem(filter);
}


bool
BHandler::RemoveFilter(BMessageFilter* filter)
{
	if (fFilters == NULL || !fFilters->RemoveItem(filter))
		return false;
	filter->_SetLooper(NULL);
	return true;
}


// Deletes the old list with its filters and takes ownership of the new one. NULL leaves the
// handler without filters.
void
BHandler::SetFilterList(BList* filters)
{
	if (fFilters != NULL) {
		for (int32 i = 0; i < fFilters->CountItems(); i++)
			delete (BMessageFilter*)fFilters->ItemAt(i);
		delete fFilters;
	}
	fFilters = filters;
	if (fFilters != NULL) {
		for (int32 i = 0; i < fFilters->CountItems(); i++)
			((BMessageFilter*)fFilters->ItemAt(i))->_SetLooper(fLooper);
	}
}


BList*
BHandler::FilterList()
{
	return fFilters;
}


// True means that the caller now holds the lock and has to call UnlockLooper().
bool
BHandler::LockLooper()
{
	// The saved pointer makes sure that the looper unlocked on failure is the one that was locked.
	BLooper* looper = fLooper;
	if (looper == NULL || !looper->Lock())
		return false;
	// It may have left the looper while we waited.
	if (fLooper != looper) {
		looper->Unlock();
		return false;
	}
	return true;
}


status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* looper = fLooper;
	if (looper == NULL)
		return B_BAD_VALUE;
	status_t status = looper->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// B_MISMATCHED_VALUES tells a handler that changed loopers during the wait from one that had
	// none, which gets B_BAD_VALUE.
	if (fLooper != looper) {
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}


void
BHandler::UnlockLooper()
{
	if (fLooper != NULL)
		fLooper->Unlock();
}


BHandler*
BHandler::ResolveSpecifier(BMessage* message, int32 index,
	BMessage* specifier, int32 form, const char* property)
{
	(void)index;
	(void)specifier;
	BPropertyInfo info(sHandlerProperties);
	// A match keeps the message here, for MessageReceived() to answer. The NULL below ends
	// resolution and dispatch, as the error reply was made here.
	if (info.FindMatch(message, index, specifier, form, property) >= 0)
		return this;

	BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
	reply.AddInt32("error", B_BAD_SCRIPT_SYNTAX);
	reply.AddString("message", "Didn't understand the specifier(s)");
	message->SendReply(&reply);
	return NULL;
}


// Appends to the message without clearing it, so a subclass can add its own suite and then call
// this version, as BLooper does.
status_t
BHandler::GetSupportedSuites(BMessage* data)
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = data->AddString("suites", "suite/vnd.Be-handler");
	if (status != B_OK)
		return status;
	BPropertyInfo info(sHandlerProperties);
	return data->AddFlat("messages", &info);
}


// BLooper calls this with the LooperList mutex held, so that its token lookup in _DispatchOne()
// sees a settled fLooper.
void
BHandler::_SetLooper(BLooper* looper)
{
	fLooper = looper;
	if (fFilters != NULL) {
		for (int32 i = 0; i < fFilters->CountItems(); i++)
			((BMessageFilter*)fFilters->ItemAt(i))->_SetLooper(looper);
	}
}
