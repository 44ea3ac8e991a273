/*
 * Holds the launcher's coded preferences as fields of one BMessage, with names, types and defaults
 * from U::NameFor, U::TypeFor and U::DefaultFor, and posts messages to watchers when one changes.
 * fSets is the message in use and fSaved the one Revert returns to; once Load has read the file or
 * Save has written it, both point at one object, so _Replace decides what may be deleted. Set and
 * GetCurrent have no effect until Load, GenerateDefaults or CheckPrefs has made fSets. Changes
 * reach the watchers through _Notify, which walks the notArray in order of registration.
 */
#include "PWQLSettings.h"

#include "PreferenceCodes.h"
#include "Utilities.h"

#include <File.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <stdlib.h>
#include <string.h>

namespace {

const char* const kStoreFile = "/boot/home/config/settings/WQL";
// Both ends are included in the loops below; P_END_OF_CODES lies just past the last.
const uint32 kFirstCode = P_ANIMATE_NONE;
const uint32 kLastCode = P_ICON_SIZE;

}	// namespace


// #pragma mark - notArray


notArray::notArray()
	:
	fEntries(NULL),
	fCount(0)
{
}


notArray::~notArray()
{
	free(fEntries);
}


void
notArray::grow_list()
{
	// On failure realloc leaves the old block valid, so the list stays as it was and the count
	// does not move; Watch detects this from the last entry. Growth may move the block, so a
	// reference from EntryAt does not outlive this call.
	Entry* grown = (Entry*)realloc(fEntries, (fCount + 1) * sizeof(Entry));
	if (grown == NULL)
		return;
	fEntries = grown;
	Entry& added = fEntries[fCount++];
	added.handler = NULL;
	added.message = NULL;
	added.mask = 0;
	added.removed = false;
}


void
notArray::DeleteWatcher(BHandler* handler)
{
	bool marked = false;
	for (int32 i = 0; i < fCount; i++) {
		Entry& entry = fEntries[i];
		if (entry.handler != handler)
			continue;
		entry.handler = NULL;
		entry.message = NULL;
		entry.mask = 0;
		entry.removed = true;
		marked = true;
	}
	if (!marked)
		return;

	// Closes the gaps in place: with entries A, B, C and B marked, C moves to index 1 and the
	// count becomes 2. kept never passes i, so no entry is overwritten before it is read.
	int32 kept = 0;
	for (int32 i = 0; i < fCount; i++) {
		if (!fEntries[i].removed)
			fEntries[kept++] = fEntries[i];
	}
	fCount = kept;
}


// #pragma mark - PWQLSettings


PWQLSettings::PWQLSettings()
	:
	fSets(NULL),
	fSaved(NULL),
	fKeepsFile(false)
{
}


PWQLSettings::~PWQLSettings()
{
	// Deletes each message once, even when both pointers share one.
	_Replace(NULL, NULL);
}


void
PWQLSettings::_Replace(BMessage* current, BMessage* saved)
{
	// The old pointers are copied first because callers pass fSets or fSaved themselves as
	// arguments.
	BMessage* oldSets = fSets;
	BMessage* oldSaved = fSaved;
	fSets = current;
	fSaved = saved;
	// A message goes once nothing refers to it any longer.
	if (oldSets != NULL && oldSets != fSets && oldSets != fSaved)
		delete oldSets;
	// The comparison with oldSets prevents a second delete when one message served as both.
	if (oldSaved != NULL && oldSaved != oldSets && oldSaved != fSets
		&& oldSaved != fSaved)
		delete oldSaved;
}


void
PWQLSettings::Load()
{
	if (fKeepsFile)
		return;
	BFile file(kStoreFile, B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		GenerateDefaults(false);
		return;
	}
	BMessage* loaded = new BMessage;
	// Content that cannot be read gives an empty message; CheckPrefs can then fill in the
	// defaults.
	if (loaded->Unflatten(&file) != B_OK)
		loaded->MakeEmpty();
	_Replace(loaded, loaded);
}


void
PWQLSettings::Save()
{
	if (!fKeepsFile || fSets == NULL)
		return;
	BFile file(kStoreFile, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	if (file.InitCheck() != B_OK)
		return;
	fSets->Flatten(&file);
	_Replace(fSets, fSets);
}


void
PWQLSettings::_AddDefault(uint32 code)
{
	// Booleans too are stored as four bytes, the size Set later replaces.
	uint32 value = U::DefaultFor(code);
	fSets->AddData(U::NameFor(code), U::TypeFor(code), &value, sizeof(value),
		true, 1);
}


void
PWQLSettings::GenerateDefaults(bool notify)
{
	if (fSets == NULL)
		fSets = new BMessage;
	else
		fSets->MakeEmpty();
	for (uint32 code = kFirstCode; code <= kLastCode; code++)
		_AddDefault(code);
	if (notify)
		_NotifyAll();
}


void
PWQLSettings::CheckPrefs()
{
	if (fSets == NULL) {
		GenerateDefaults(false);
		return;
	}
	for (uint32 code = kFirstCode; code <= kLastCode; code++) {
		const void* data;
		ssize_t size;
		if (fSets->FindData(U::NameFor(code), U::TypeFor(code), &data, &size)
				!= B_OK)
			_AddDefault(code);
	}
}


void
PWQLSettings::Set(uint32 code, void* data)
{
	if (fSets == NULL || data == NULL)
		return;
	// data must point at four readable bytes, even for a boolean preference.
	fSets->ReplaceData(U::NameFor(code), U::TypeFor(code), data,
		sizeof(uint32));
	_Notify(code);
}


const void*
PWQLSettings::GetCurrent(uint32 code)
{
	if (fSets == NULL)
		return NULL;
	const void* data;
	ssize_t size;
	if (fSets->FindData(U::NameFor(code), U::TypeFor(code), &data, &size)
			!= B_OK)
		return NULL;
	// Points into the message's own storage, so it must not be freed or kept across a change to
	// the preferences.
	return data;
}


uint32
PWQLSettings::GetDefault(uint32 code)
{
	return U::DefaultFor(code);
}


type_code
PWQLSettings::GetType(uint32 code)
{
	return U::TypeFor(code);
}


bool
PWQLSettings::CanRevert()
{
	if (fSets == NULL || fSaved == NULL) {
		DPrint("PWQLSettings::CanRevert: no message\n");
		return false;
	}
	return fSets != fSaved;
}


void
PWQLSettings::Revert(bool notify)
{
	if (fSaved == NULL) {
		DPrint("PWQLSettings::Revert: nothing saved\n");
		return;
	}
	_Replace(fSaved, fSaved);
	if (notify)
		_NotifyAll();
}


status_t
PWQLSettings::Watch(uint32 code, BMessage* message, BHandler* handler)
{
	if (message == NULL || handler == NULL || code > kLastCode)
		return B_BAD_VALUE;
	fWatchers.grow_list();
	int32 last = fWatchers.CountEntries() - 1;
	if (last < 0)
		return B_NO_MEMORY;
	notArray::Entry& entry = fWatchers.EntryAt(last);
	// A filled last entry means grow_list got no memory: the entry belongs to an earlier watcher
	// and must not be overwritten.
	if (entry.handler != NULL || entry.message != NULL)
		return B_NO_MEMORY;
	entry.handler = handler;
	entry.message = message;
	entry.mask = code;
	return B_OK;
}


void
PWQLSettings::StopWatching(BHandler* handler)
{
	fWatchers.DeleteWatcher(handler);
}


void
PWQLSettings::_Notify(uint32 code)
{
	for (int32 i = 0; i < fWatchers.CountEntries(); i++) {
		notArray::Entry& entry = fWatchers.EntryAt(i);
		// The codes are consecutive numbers compared bit by bit: a watcher of 3 hears of code 1 (3
		// & 1 is 1) but not of code 4 (3 & 4 is 0).
		if ((entry.mask & code) == 0 || entry.message == NULL
			|| entry.handler == NULL)
			continue;
		// A handler taken out of its looper has nowhere to be told.
		BLooper* looper = entry.handler->Looper();
		if (looper != NULL)
			looper->PostMessage(entry.message, entry.handler);
	}
}


void
PWQLSettings::_NotifyAll()
{
	// One watcher can be told several times: one registered for 16 gets five messages, for codes
	// 16 to 20.
	for (uint32 code = kFirstCode; code <= kLastCode; code++)
		_Notify(code);
}
