/*
 * Runs a thread that takes messages off a queue and hands them, one at a time and with the looper
 * locked, to the looper's handlers. _RunLoop() waits for a message and takes the lock;
 * _DispatchOne() then finds the target, runs the filters, resolves the specifiers and calls
 * DispatchMessage(). The LooperList mutex guards which handler belongs to which looper, while the
 * looper's lock covers dispatching. A looper starts out locked by its creator, Run() gives up that
 * hold, and Quit() ends it: once the thread runs, the thread itself deletes the looper.
 */
#include <Looper.h>

#include <AppDefs.h>
#include <Application.h>
#include <List.h>
#include <Message.h>
#include <MessageFilter.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <PropertyInfo.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "LooperAccess.h"
#include "LooperList.h"
#include "LooperLock.h"
#include "../message/MessageData.h"
#include "../messaging/Tokens.h"

using namespace BPrivate;

// Marks the message that ends a looper's thread.
static const int32 kQuitTarget = -3;
// Bounds _HandlerFilter() and _ResolveSpecifiers(), so that handlers which keep passing a message
// between them can't hang the looper; when the steps run out, the last target gets the message.
static const int kMaxResolveSteps = 64;

// The order matters: ResolveSpecifier() takes match 0 as the selection of a handler and any other
// match as a question to the looper itself.
static property_info sLooperProperties[] = {
	{"Handler", {}, {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER,
		B_NAME_SPECIFIER}, "Selects a handler of the looper.", 0, {}, {},
		{}},
	{"Handlers", {B_GET_PROPERTY}, {B_DIRECT_SPECIFIER},
		"Returns messengers to the looper's handlers.", 0,
		{B_MESSENGER_TYPE}, {}, {}},
	{"Handler", {B_COUNT_PROPERTIES}, {B_DIRECT_SPECIFIER},
		"Returns the number of the looper's handlers.", 0, {B_INT32_TYPE},
		{}, {}},
	{}
};


BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
	:
	BHandler(name),
	fLock(NULL),
	fQueue(new BMessageQueue),
	fCurrentMessage(NULL),
	fHandlers(new BList),
	fCommonFilters(NULL),
	fPreferred(NULL),
	fThread(-1),
	fPriority(priority),
	fRunCalled(false),
	fOwnThread(true),
	fTerminating(false)
{
	(void)portCapacity;
	// fLock is a plain pointer for quick use. LooperList gets the shared reference, which
	// LockFor() hands to threads that want the lock.
	std::shared_ptr<LooperLock> lock = std::make_shared<LooperLock>();
	fLock = lock.get();
	{
		// The looper is its own first handler, so HandlerAt(0) is the looper and CountHandlers()
		// is 1 before anything is added.
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		_SetLooper(this);
		fHandlers->AddItem(this);
	}
	LooperList::Default().AddLooper(this, lock);
	// A new looper belongs to the thread that made it until Run().
	fLock->Acquire(B_INFINITE_TIMEOUT);
}


// Delegates to the main constructor, so an instantiated looper is locked by its creator as well.
// Only the name is restored; the priority is the normal one.
BLooper::BLooper(BMessage* archive)
	:
	BLooper(NULL, B_NORMAL_PRIORITY, B_LOOPER_PORT_DEFAULT_CAPACITY)
{
	const char* name;
	if (archive != NULL && archive->FindString("_name", &name) == B_OK)
		SetName(name);
}


BLooper::~BLooper()
{
	// Waiters for the lock fail from now on; the lock object itself lives
	// on for them.
	std::shared_ptr<LooperLock> lock = LooperList::Default().LockFor(this);
	LooperList::Default().RemoveLooper(this);
	if (lock)
		lock->Kill();

	{
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		// Handlers are let go, not deleted; they belong to whoever made them. Clearing the
		// looper's own fLooper too keeps ~BHandler() from calling RemoveHandler() on a looper
		// already torn down.
		for (int32 i = 0; i < fHandlers->CountItems(); i++) {
			BHandler* handler = (BHandler*)fHandlers->ItemAt(i);
			if (handler != this)
				handler->_SetLooper(NULL);
		}
		fHandlers->MakeEmpty();
		_SetLooper(NULL);
	}
	delete fHandlers;

	if (fCommonFilters != NULL) {
		for (int32 i = 0; i < fCommonFilters->CountItems(); i++)
			delete (BMessageFilter*)fCommonFilters->ItemAt(i);
		delete fCommonFilters;
	}
	delete fCurrentMessage;
	// Queued messages die unanswered (their waiting senders are told).
	delete fQueue;
}


BArchivable*
BLooper::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BLooper"))
		return NULL;
	return new BLooper(archive);
}


status_t
BLooper::Archive(BMessage* archive, bool deep) const
{
	return BHandler::Archive(archive, deep);
}


// #pragma mark - Posting


status_t
BLooper::PostMessage(uint32 command)
{
	// Without a handler argument the looper itself is the target, not the preferred handler.
	BMessage message(command);
	return _Post(&message, this, NULL);
}


status_t
BLooper::PostMessage(BMessage* message)
{
	return _Post(message, this, NULL);
}


status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return _Post(&message, handler, replyTo);
}


status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	return _Post(message, handler, replyTo);
}


// A NULL handler means the preferred handler when the message is handled.
status_t
BLooper::_Post(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == NULL)
		return B_BAD_VALUE;
	// A messenger for a handler that isn't in this looper is invalid, which gives
	// B_MISMATCHED_VALUES below. A NULL handler gets a target built by hand instead, and
	// _DispatchOne() looks up fPreferred only then: a preferred handler set after posting still
	// gets the message.
	BMessenger target(handler, this);
	if (handler == NULL)
		target = MessengerAccess::Make(CurrentTeam(), HandlerAccess::Token(this),
			kPreferredHandler);
	else if (!target.IsValid())
		return B_MISMATCHED_VALUES;

	BMessenger reply;
	if (replyTo != NULL)
		reply = BMessenger(replyTo);
	return target.SendMessage(message, reply, B_INFINITE_TIMEOUT);
}


// #pragma mark - Dispatching


void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	// Only a quit request aimed at the looper asks QuitRequested(); one sent to another handler
	// goes to its MessageReceived() like any message.
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		bool quit = QuitRequested();
		if (message->IsSourceWaiting()) {
			BMessage reply(B_REPLY);
			reply.AddBool("result", quit);
			message->SendReply(&reply);
		}
		// On the looper's own thread Quit() only sets fTerminating, so _DispatchOne() still
		// finishes with this message before the loop ends.
		if (quit)
			Quit();
		return;
	}
	handler->MessageReceived(message);
}


void
BLooper::MessageReceived(BMessage* message)
{
	if (!message->HasSpecifiers()) {
		BHandler::MessageReceived(message);
		return;
	}

	int32 index;
	BMessage specifier;
	int32 form;
	const char* property;
	if (message->GetCurrentSpecifier(&index, &specifier, &form, &property)
			== B_OK && property != NULL && form == B_DIRECT_SPECIFIER) {
		BMessage reply(B_REPLY);
		if (strcmp(property, "Handlers") == 0
			&& message->what == B_GET_PROPERTY) {
			// The looper counts as one of its handlers: with two handlers added, "Handlers" gives
			// three messengers and the count below is 3.
			for (int32 i = 0; i < CountHandlers(); i++)
				reply.AddMessenger("result", BMessenger(HandlerAt(i)));
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		if (strcmp(property, "Handler") == 0
			&& message->what == B_COUNT_PROPERTIES) {
			reply.AddInt32("result", CountHandlers());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
	}
	BHandler::MessageReceived(message);
}


BMessage*
BLooper::CurrentMessage() const
{
	return fCurrentMessage;
}


// Hands the message to the caller, who must delete it. With fCurrentMessage cleared,
// _DispatchOne() has nothing left to delete.
BMessage*
BLooper::DetachCurrentMessage()
{
	BMessage* message = fCurrentMessage;
	fCurrentMessage = NULL;
	return message;
}


BMessageQueue*
BLooper::MessageQueue() const
{
	return fQueue;
}


bool
BLooper::IsMessageWaiting() const
{
	return !fQueue->IsEmpty();
}


// #pragma mark - Handlers


void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL)
		return;
	std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
	// A handler can be in one looper at a time; one that already has a looper, even this one, is
	// left as it is.
	if (handler->fLooper != NULL)
		return;
	handler->_SetLooper(this);
	fHandlers->AddItem(handler);
	// By default, what the handler doesn't understand goes on to the looper. A chain set up
	// beforehand is kept.
	if (handler != this && handler->NextHandler() == NULL)
		handler->SetNextHandler(this);
}


// Lets the handler go without deleting it. The looper can't remove itself, so it stays at index 0.
bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this)
		return false;
	{
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		if (handler->fLooper != this || !fHandlers->RemoveItem(handler))
			return false;
		handler->_SetLooper(NULL);
	}
	// Only the link back to this looper is cut; a link to some other handler stays.
	if (handler->NextHandler() == this)
		handler->SetNextHandler(NULL);
	// Otherwise _DispatchOne() would go on sending messages to a handler that has left or been
	// deleted. With NULL the looper takes its place.
	if (fPreferred == handler)
		fPreferred = NULL;
	return true;
}


int32
BLooper::CountHandlers() const
{
	return fHandlers->CountItems();
}


BHandler*
BLooper::HandlerAt(int32 index) const
{
	return (BHandler*)fHandlers->ItemAt(index);
}


int32
BLooper::IndexOf(BHandler* handler) const
{
	return fHandlers->IndexOf(handler);
}


BHandler*
BLooper::PreferredHandler() const
{
	return fPreferred;
}


void
BLooper::SetPreferredHandler(BHandler* handler)
{
	// Only a handler of this looper is accepted. NULL makes the looper itself receive such
	// messages again.
	if (handler != NULL && handler->Looper() != this)
		return;
	fPreferred = handler;
}


// #pragma mark - Running and quitting


thread_id
BLooper::Run()
{
	if (fRunCalled) {
		fprintf(stderr, "BLooper::Run: looper \"%s\" is already running\n",
			Name() != NULL ? Name() : "");
		return B_BAD_VALUE;
	}
	const char* name = Name();
	thread_id thread = spawn_thread(_ThreadEntry,
		name != NULL && name[0] != '\0' ? name : "looper", fPriority, this);
	if (thread < 0)
		return thread;
	// Set before the thread is resumed, as it may start at once and Quit() relies on both fields
	// to choose how to end. The new thread can take messages off the queue but can't dispatch them
	// until the Unlock() below.
	fThread = thread;
	fRunCalled = true;
	status_t status = resume_thread(thread);
	if (status != B_OK)
		return status;
	// The creator's hold since construction ends here.
	Unlock();
	return thread;
}


int32
BLooper::_ThreadEntry(void* data)
{
	// As the thread deletes the looper at its end, a looper that is run must have been created
	// with new.
	BLooper* looper = (BLooper*)data;
	looper->_RunLoop();
	// The loop ends holding the lock; the looper goes with its thread.
	delete looper;
	return 0;
}


void
BLooper::_RunLoop()
{
	while (true) {
		BMessage* message = fQueue->_WaitForMessage(B_INFINITE_TIMEOUT);
		if (message == NULL)
			continue;
		// The quit marker is never dispatched. It waits its turn behind messages already queued,
		// and taking the lock here waits until the quitting thread has released it.
		if (MessageAccess::Delivery(*message).target == kQuitTarget) {
			delete message;
			fLock->Acquire(B_INFINITE_TIMEOUT);
			fTerminating = true;
			return;
		}
		if (fLock->Acquire(B_INFINITE_TIMEOUT) != B_OK) {
			delete message;
			return;
		}
		_DispatchOne(message);
		// Returns without unlocking, as _ThreadEntry() deletes the looper with the lock held.
		// Messages still queued are left to the destructor.
		if (fTerminating)
			return;
		Unlock();
	}
}


bool
BLooper::_IsQuitting() const
{
	return fTerminating;
}


// Expects the lock to be held. Each step may set the handler to NULL, which skips the rest but not
// the cleanup at the end.
void
BLooper::_DispatchOne(BMessage* message)
{
	DeliveryInfo& delivery = MessageAccess::Delivery(*message);
	delivery.delivered = true;
	fCurrentMessage = message;

	BHandler* handler = NULL;
	int32 target = delivery.target;
	// Negative targets stand for no particular handler; the others are handler tokens.
	if (target == kPreferredHandler || target < 0)
		handler = fPreferred != NULL ? fPreferred : this;
	else {
		// Lookup and membership check share one hold of the mutex, so the handler can't change
		// loopers between them. A handler that was deleted or moved after the message was posted
		// doesn't get it.
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		handler = LooperList::Default().HandlerLocked(target);
		if (handler != NULL && handler->fLooper != this)
			handler = NULL;
	}

	if (handler != NULL)
		handler = _TopLevelFilter(message, handler);
	if (handler != NULL && message->HasSpecifiers())
		handler = _ResolveSpecifiers(message, handler);
	if (handler != NULL)
		DispatchMessage(message, handler);

	// Unless detached, the message dies here (telling a waiting sender
	// that no answer comes, if none was sent).
	BMessage* current = fCurrentMessage;
	// Cleared before the delete, so that CurrentMessage() doesn't point at a message being
	// destroyed.
	fCurrentMessage = NULL;
	delete current;
}


// Common filters run first and may change the target; the filters of the handler they settle on
// come next.
BHandler*
BLooper::_TopLevelFilter(BMessage* message, BHandler* target)
{
	if (fCommonFilters != NULL) {
		target = _ApplyFilters(fCommonFilters, message, target);
		if (target == NULL)
			return NULL;
	}
	return _HandlerFilter(message, target);
}


// The target's own filters; when one hands the message to another handler
// of this looper, that handler's filters run too.
BHandler*
BLooper::_HandlerFilter(BMessage* message, BHandler* target)
{
	// If a filter of A redirects to B, A's remaining filters run first, then the next pass runs
	// B's. It ends when a pass leaves the target unchanged or drops the message.
	for (int step = 0; target != NULL && step < kMaxResolveSteps; step++) {
		BList* filters = target->FilterList();
		if (filters == NULL || filters->IsEmpty())
			return target;
		BHandler* next = _ApplyFilters(filters, message, target);
		if (next == target || next == NULL)
			return next;
		target = next;
	}
	return target;
}


BHandler*
BLooper::_ApplyFilters(BList* filters, BMessage* message, BHandler* target)
{
	for (int32 i = 0; i < filters->CountItems(); i++) {
		BMessageFilter* filter = (BMessageFilter*)filters->ItemAt(i);
		if (!filter->_Matches(message))
			continue;
		// Starts as the current target, so a filter that doesn't touch it changes nothing, and
		// later filters see the target chosen by earlier ones.
		BHandler* newTarget = target;
		if (filter->Filter(message, &newTarget) == B_SKIP_MESSAGE)
			return NULL;
		// A target outside this looper is not ours to dispatch to.
		if (newTarget == NULL || newTarget->Looper() != this)
			return NULL;
		target = newTarget;
	}
	return target;
}


// Walks the specifiers from handler to handler and returns the one to dispatch to. For
// "InternalName" of "Handler" 1, the looper pops the outer specifier (index 1 becomes 0) and
// returns that handler; the handler then returns itself with the index unchanged, which ends the
// walk. NULL means that the message has been answered, forwarded or dropped.
BHandler*
BLooper::_ResolveSpecifiers(BMessage* message, BHandler* target)
{
	for (int step = 0; step < kMaxResolveSteps; step++) {
		int32 index;
		BMessage specifier;
		int32 form;
		const char* property;
		// Fails once the specifiers are used up, so the handler reached by then is the target.
		if (message->GetCurrentSpecifier(&index, &specifier, &form,
				&property) != B_OK)
			return target;

		BHandler* next = target->ResolveSpecifier(message, index, &specifier,
			form, property);
		if (next == NULL)
			return NULL;
		if (next->Looper() != this) {
			// The handler lives in another looper: the message goes there,
			// with its sender's reply address, and resolution goes on.
			BMessage* forward = new BMessage(*message);
			DeliveryInfo& delivery = MessageAccess::Delivery(*forward);
			delivery.target = HandlerAccess::Token(next);
			BLooper* looper = next->Looper();
			if (looper == NULL || LooperList::Default().Deliver(
					HandlerAccess::Token(looper), forward) != B_OK)
				delete forward;
			else {
				// The forwarded copy owes the answer now.
				delivery.replyDuty = MessageAccess::Delivery(*message)
					.replyDuty;
				MessageAccess::Delivery(*message).replyDuty = false;
			}
			return NULL;
		}
		int32 newIndex;
		message->GetCurrentSpecifier(&newIndex);
		// Both must be unchanged: a handler that pops a specifier and returns itself is asked
		// again about the next one.
		if (next == target && newIndex == index)
			return target;
		target = next;
	}
	return target;
}


// Needs the lock, and takes it if the caller forgot. Called on the looper's own thread it returns
// at once; from another thread it waits until the looper's thread has ended. After the latter, or
// for a looper never run, the object is gone.
void
BLooper::Quit()
{
	if (!fLock->IsOwnedByCaller()) {
		fprintf(stderr, "BLooper::Quit: looper \"%s\" must be locked\n",
			Name() != NULL ? Name() : "");
		if (!Lock())
			return;
	}

	// There is no thread to delete the looper, so it happens here.
	if (!fRunCalled) {
		delete this;
		return;
	}
	if (find_thread(NULL) == fThread) {
		fTerminating = true;
		return;
	}
	_QuitFromOtherThread();
}


void
LooperAccess::PostQuit(BLooper* looper)
{
	// Goes straight into the queue, past _Post(). _RunLoop() recognizes it by its target, not by
	// its command, and deletes it.
	BMessage* quit = new BMessage('_QIT');
	MessageAccess::Delivery(*quit).target = kQuitTarget;
	looper->fQueue->AddMessage(quit);
}


void
BLooper::_QuitFromOtherThread()
{
	// Saved first, because the wait below must not read fThread from a deleted looper. The marker
	// is posted while the lock still keeps the looper alive.
	thread_id thread = fThread;
	LooperAccess::PostQuit(this);
	// The looper's thread needs the lock to finish; from here on "this"
	// may be gone.
	fLock->ReleaseAll();
	status_t result;
	// A signal can cut the wait short, so it starts over until the thread has ended.
	while (wait_for_thread(thread, &result) == B_INTERRUPTED)
		;
}


// Agrees to quit by default; a subclass returns false to keep the looper running.
bool
BLooper::QuitRequested()
{
	return true;
}


// #pragma mark - Locking


bool
BLooper::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	// The looper may be gone: only a live one is touched.
	std::shared_ptr<LooperLock> lock = LooperList::Default().LockFor(this);
	if (!lock)
		return B_BAD_VALUE;
	return lock->Acquire(timeout);
}


void
BLooper::Unlock()
{
	// Uses fLock directly, since a caller entitled to unlock already holds the lock.
	fLock->Release();
}


bool
BLooper::IsLocked() const
{
	// Asks whether the calling thread holds the lock; it is false while another thread has it.
	std::shared_ptr<LooperLock> lock = LooperList::Default().LockFor(this);
	return lock && lock->IsOwnedByCaller();
}


thread_id
BLooper::Thread() const
{
	return fThread;
}


team_id
BLooper::Team() const
{
	return CurrentTeam();
}


BLooper*
BLooper::LooperForThread(thread_id thread)
{
	return LooperList::Default().LooperForThread(thread);
}


thread_id
BLooper::LockingThread() const
{
	// Unlike IsLocked(), this and the two counters below read fLock directly and so need a looper
	// that still exists.
	return fLock->Owner();
}


int32
BLooper::CountLocks() const
{
	return fLock->Count();
}


int32
BLooper::CountLockRequests() const
{
	return fLock->Requests();
}


sem_id
BLooper::Sem() const
{
	// The lock is not a semaphore here.
	return B_BAD_SEM_ID;
}


// #pragma mark - Scripting


BHandler*
BLooper::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	int32 form, const char* property)
{
	BPropertyInfo info(sLooperProperties);
	uint32 data;
	int32 match = info.FindMatch(message, index, specifier, form, property,
		&data);
	// What the looper doesn't know may still be a property of every handler, such as "Suites"; the
	// base class sends the error reply if it isn't.
	if (match < 0)
		return BHandler::ResolveSpecifier(message, index, specifier, form,
			property);
	if (match != 0)
		return this;

	// "Handler" by index or name: the message goes on to that handler.
	BHandler* handler = NULL;
	if (form == B_NAME_SPECIFIER) {
		const char* name;
		if (specifier->FindString("name", &name) == B_OK) {
			// The search includes the looper itself and skips handlers without a name. Of several
			// with the same name, the one added first wins.
			for (int32 i = 0; i < CountHandlers(); i++) {
				BHandler* candidate = HandlerAt(i);
				if (candidate->Name() != NULL
					&& strcmp(candidate->Name(), name) == 0) {
					handler = candidate;
					break;
				}
			}
		}
	} else {
		int32 position;
		if (specifier->FindInt32("index", &position) == B_OK) {
			// Counts from the end: with three handlers, reverse index 0 becomes position 2.
			// Reverse index 3 becomes -1, for which HandlerAt() returns NULL, and the error reply
			// below follows.
			if (form == B_REVERSE_INDEX_SPECIFIER)
				position = CountHandlers() - 1 - position;
			handler = HandlerAt(position);
		}
	}
	if (handler == NULL) {
		BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
		reply.AddInt32("error", B_BAD_INDEX);
		reply.AddString("message", "No such handler");
		message->SendReply(&reply);
		return NULL;
	}
	// This specifier is used up, so the chosen handler sees the next one, or gets the message
	// itself if none is left.
	message->PopSpecifier();
	return handler;
}


status_t
BLooper::GetSupportedSuites(BMessage* data)
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = data->AddString("suites", "suite/vnd.Be-looper");
	if (status != B_OK)
		return status;
	BPropertyInfo info(sLooperProperties);
	status = data->AddFlat("messages", &info);
	if (status != B_OK)
		return status;
	// The base class appends its suite to the same fields, so the looper's entries come first.
	return BHandler::GetSupportedSuites(data);
}


// #pragma mark - Filters


void
BLooper::AddCommonFilter(BMessageFilter* filter)
{
	if (filter == NULL)
		return;
	if (fCommonFilters == NULL)
		fCommonFilters = new BList;
	filter->_SetLooper(this);
	fCommonFilters->AddItem(filter);
}


bool
BLooper::RemoveCommonFilter(BMessageFilter* filter)
{
	if (fCommonFilters == NULL || !fCommonFilters->RemoveItem(filter))
		return false;
	filter->_SetLooper(NULL);
	return true;
}


// Replaces the whole list: the old filters are deleted, and the new list and its filters belong to
// the looper. NULL turns common filtering off.
void
BLooper::SetCommonFilterList(BList* filters)
{
	if (fCommonFilters != NULL) {
		for (int32 i = 0; i < fCommonFilters->CountItems(); i++)
			delete (BMessageFilter*)fCommonFilters->ItemAt(i);
		delete fCommonFilters;
	}
	fCommonFilters = filters;
	if (fCommonFilters != NULL) {
		for (int32 i = 0; i < fCommonFilters->CountItems(); i++)
			((BMessageFilter*)fCommonFilters->ItemAt(i))->_SetLooper(this);
	}
}


// The list stays the looper's property, and is NULL until a filter or list has been set.
BList*
BLooper::CommonFilterList() const
{
	return fCommonFilters;
}
