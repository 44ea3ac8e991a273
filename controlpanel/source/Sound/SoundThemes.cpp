/*
 * Keeps sound events and themes as flattened BMessage files and rebuilds them from there. Display
 * names and groups are stored under keys made of the event name plus ":name" or ":group", so
 * seeding, saving and lookup must agree on those suffixes. A theme file holds parallel arrays with
 * one value per event at the same index, written by WriteThemeFile and read back by
 * sound_theme::Load. The themes list pairs a name with a file at each index in the same way:
 * AddThemeToSettings appends pairs, and ReadThemesList loads them and tidies the list.
 */
#include "SoundThemes.h"

#include <File.h>
#include <Path.h>

#include <string.h>

#include <memory>

#include "FileOperations.h"


const sound_event_name fnames[] = {
	{ "BeShare-DLFinished", "BeShare", "Download Finished" },
	{ "BeShare-NoComplete", "BeShare", "Download Incomplete" },
	{ "BeShare-InactivChat", "BeShare", "Inactive Chat" },
	{ "BeShare-Name Said", "BeShare", "Name Said" },
	{ "BeShare-Private Msg", "BeShare", "Private Message" },
	{ "BeShare-PrivateWndw", "BeShare", "Private Window" },
	{ "BeShare-ULFinished", "BeShare", "Upload Complete" },
	{ "BeShare-ULStarted", "BeShare", "Upload Started" },
	{ "BeShare-WatchedUser", "BeShare", "Watched User" },
	{ "Vision Nick Notification", "Vision", "Nick Said" },
	{ "system_logoff", "System", "Log Off" },
	{ "system_login", "System", "Login" },
	{ "New E-mail", "System", "New E-Mail" },
	{ "system_shutdown", "System", "Shutdown" },
	{ "Startup", "System", "Startup" },
	{ "Beep", "System", "System Beep" },
	{ "", "", "" },
};

const char* const kSoundListPath = "/boot/home/config/settings/QKSoundList";
const char* const kThemesListPath
	= "/boot/home/config/settings/QKSoundThemes";

namespace {

// kThemeName is used both in theme files and in the themes list, kThemeRef in the list alone, the
// others in theme files alone. Changing one of these strings makes files already written
// unreadable.
const char* const kThemeName = "theme_name";
const char* const kThemeRef = "theme_ref";
const char* const kEventCount = "sound_event_array_count";
const char* const kEventName = "sound_event_name";
const char* const kEventEvent = "sound_event_event";
const char* const kEventGroup = "sound_event_group";
const char* const kEventFile = "sound_event_file";
const char* const kEventRef = "sound_event_ref";


// Builds the key from event and suffix, so "Beep" with ":group" looks up "Beep:group". An unknown
// event and an empty one both give an empty string.
BString
Lookup(const BMessage& list, const char* event, const char* suffix)
{
	if (event == NULL || event[0] == '\0')
		return BString();
	BString key(event);
	key << suffix;
	const char* value = NULL;
	if (list.FindString(key.String(), 0, &value) != B_OK || value == NULL)
		return BString();
	return BString(value);
}


// The whole message read from a file; empty when there is none.
BMessage
ReadMessage(const char* path)
{
	std::unique_ptr<BMessage> message(UnflattenMessage(path));
	return *message;
}

}	// namespace


sound_event::sound_event()
{
}


sound_event::sound_event(const sound_event& other)
	:
	name(other.name),
	event(other.event),
	group(other.group),
	file(other.file),
	ref(other.ref)
{
}


sound_theme::sound_theme()
	:
	loaded(false)
{
}


bool
sound_theme::Load(const entry_ref* ref)
{
	if (ref == NULL)
		return false;
	BFile file(ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return false;
	BPath filePath(ref);
	if (filePath.InitCheck() != B_OK)
		return false;
	BMessage theme = ReadMessage(filePath.Path());
	if (theme.IsEmpty())
		return false;

	const char* themeName = NULL;
	if (theme.FindString(kThemeName, &themeName) != B_OK)
		return false;
	name = themeName;
	// Set before the events are read, so a Load that fails further down still leaves loaded true.
	// Only the return value tells whether the events are complete.
	loaded = true;
	path = filePath.Path();

	int32 count = 0;
	if (theme.FindInt32(kEventCount, &count) != B_OK || count < 0)
		return false;

	// Grown one event at a time: a count larger than the values that are
	// there ends at the first missing one.
	events.clear();
	for (int32 i = 0; i < count; i++) {
		const char* values[4] = {};
		entry_ref soundRef;
		// The five arrays are read at one index because together they describe one event. With a
		// count of 5 but only three values, events 0 to 2 are kept and i = 3 returns false.
		if (theme.FindString(kEventName, i, &values[0]) != B_OK
			|| theme.FindString(kEventEvent, i, &values[1]) != B_OK
			|| theme.FindString(kEventGroup, i, &values[2]) != B_OK
			|| theme.FindString(kEventFile, i, &values[3]) != B_OK
			|| theme.FindRef(kEventRef, i, &soundRef) != B_OK) {
			return false;
		}
		sound_event event;
		// The pointers in values point into theme, which goes away when Load returns; the BStrings
		// take their own copies.
		event.name = values[0];
		event.event = values[1];
		event.group = values[2];
		event.file = values[3];
		event.ref = soundRef;
		events.push_back(event);
	}
	return true;
}


void
CreateSettingsIfNeeded(BMessage* list)
{
	*list = ReadMessage(kSoundListPath);
	if (!list->IsEmpty())
		return;
	// The closing row of empty texts ends the loop, so a new event must be added above it. The
	// "Beep" row becomes "Beep:group" = "System" and "Beep:name" = "System Beep".
	for (int32 i = 0; fnames[i].event[0] != '\0'; i++) {
		BString group(fnames[i].event);
		group << ":group";
		BString name(fnames[i].event);
		name << ":name";
		list->AddString(group.String(), fnames[i].group);
		list->AddString(name.String(), fnames[i].name);
	}
	FlattenMessage(list, kSoundListPath);
}


void
SaveSettings(BMessage* list, const sound_event_table& events)
{
	// Emptied first because AddString appends: a second value under a key would leave the old one
	// at index 0, where Lookup reads.
	list->MakeEmpty();
	for (const sound_event& event : events) {
		BString name(event.event);
		name << ":name";
		BString group(event.event);
		group << ":group";
		list->AddString(name.String(), event.name.String());
		list->AddString(group.String(), event.group.String());
	}
	if (!list->IsEmpty())
		FlattenMessage(list, kSoundListPath);
}


BString
GroupForEvent(const BMessage& list, const char* event)
{
	return Lookup(list, event, ":group");
}


BString
NameForEvent(const BMessage& list, const char* event)
{
	return Lookup(list, event, ":name");
}


sound_theme
CreateTheme(BString name, const sound_event_table& events)
{
	sound_theme theme;
	theme.name = name;
	theme.events = events;
	return theme;
}


status_t
AddThemeToSettings(const BString& name, const entry_ref* ref)
{
	// Reads the whole list, adds one name and one ref, and writes it back. Both are added together
	// so that they share an index. An entry already listed is not looked for here; ReadThemesList
	// takes repeats out.
	BMessage list = ReadMessage(kThemesListPath);
	list.AddString(kThemeName, name.String());
	list.AddRef(kThemeRef, ref);
	return FlattenMessage(&list, kThemesListPath) ? B_OK : B_ERROR;
}


status_t
WriteThemeFile(const entry_ref* folder, const char* name,
	const sound_event_table& events)
{
	// The name becomes the last part of the file's path, so a slash in it would point into another
	// folder.
	if (folder == NULL || name == NULL || name[0] == '\0'
		|| strchr(name, '/') != NULL) {
		return B_BAD_VALUE;
	}
	sound_theme theme = CreateTheme(name, events);

	BPath path(folder);
	if (path.InitCheck() != B_OK)
		return path.InitCheck();
	path.Append(name);

	BMessage message;
	message.AddString(kThemeName, theme.name.String());
	message.AddInt32(kEventCount, theme.count());
	// Each event adds to all five arrays, even when its file or group is empty. Skipping a value
	// would shift the later ones and give them to the wrong event in Load.
	for (const sound_event& event : theme.events) {
		message.AddString(kEventName, event.name.String());
		message.AddString(kEventEvent, event.event.String());
		message.AddString(kEventGroup, event.group.String());
		message.AddString(kEventFile, event.file.String());
		message.AddRef(kEventRef, &event.ref);
	}
	// Replaced whole: a save cut off leaves the old theme.
	if (!FlattenMessage(&message, path.Path()))
		return B_IO_ERROR;
	// The ref is taken and listed only after the write succeeded, so a failed write adds no entry
	// to the themes list.
	entry_ref ref;
	status_t status = BEntry(path.Path()).GetRef(&ref);
	if (status != B_OK)
		return status;
	return AddThemeToSettings(theme.name, &ref);
}


bool
ReadThemesList(std::vector<sound_theme>* _themes,
	const std::function<void(const char* name, const entry_ref& ref)>& found,
	const std::function<void(const char* note)>& note)
{
	_themes->clear();
	BMessage list = ReadMessage(kThemesListPath);
	if (list.IsEmpty()) {
		note("Did not find any themes.\n");
		return true;
	}

	type_code type;
	int32 count = 0;
	if (list.GetInfo(kThemeName, &type, &count) != B_OK || count == 0)
		return true;

	// Both vectors are indexed by position in the list, not in _themes, which has no place for
	// entries that failed to load.
	std::vector<bool> drop(count, false);
	std::vector<entry_ref> refs(count);
	const char* name;
	for (int32 i = 0; list.FindString(kThemeName, i, &name) == B_OK; i++) {
		if (list.FindRef(kThemeRef, i, &refs[i]) != B_OK) {
			_themes->clear();
			return false;
		}
		sound_theme theme;
		if (!theme.Load(&refs[i])) {
			drop[i] = true;
			continue;
		}
		_themes->push_back(theme);
		// Reports the name from the list, which may differ from theme.name, read from the theme
		// file itself.
		found(name, refs[i]);
	}

	// A file listed again after its first entry: the first stays.
	for (int32 i = 0; i < count; i++) {
		// For files A, B, A the pair (0, 2) matches and only entry 2 is marked. Files that failed
		// to load take part too, as their refs were stored before Load was tried.
		for (int32 j = i + 1; j < count; j++) {
			if (refs[i] == refs[j])
				drop[j] = true;
		}
	}

	bool anyDropped = false;
	for (bool dropped : drop)
		anyDropped |= dropped;
	if (!anyDropped)
		return true;

	// Rebuilt from the kept pairs rather than edited in place, so names and refs stay at matching
	// indices.
	BMessage cleaned(list.what);
	for (int32 i = 0; i < count; i++) {
		if (drop[i])
			continue;
		list.FindString(kThemeName, i, &name);
		cleaned.AddString(kThemeName, name);
		cleaned.AddRef(kThemeRef, &refs[i]);
	}
	if (!cleaned.IsEmpty())
		FlattenMessage(&cleaned, kThemesListPath);
	return true;
}


void
FindOrAppendTheme(std::vector<sound_theme>* themes, const sound_theme& theme,
	const entry_ref* ref)
{
	// A known theme that was not read from a file does not count as a match, even with the same
	// name.
	for (const sound_theme& known : *themes) {
		if (known.loaded && known.name == theme.name)
			return;
	}
	themes->push_back(theme);
	if (ref != NULL)
		AddThemeToSettings(theme.name, ref);
}


bool
IsInstallableEvent(const char* event)
{
	return event != NULL && event[0] != '\0' && event[0] != '-';
}
