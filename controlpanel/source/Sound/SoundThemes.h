// What the sound events panel keeps: the events with their display names
// and groups, themes (whole sets of events with their sounds), and the three
// files behind them: the sound list (display name and group per event), the
// themes list (the theme files the panel knows) and theme files.
#ifndef _SOUND_THEMES_H
#define _SOUND_THEMES_H

#include <Entry.h>
#include <Message.h>
#include <String.h>

#include <functional>
#include <vector>

// The platform's sound event names, with the group and display name the
// panel gives them until the user changes them.
struct sound_event_name {
	const char*	event;
	const char*	group;
	const char*	name;
};
// Ends with a row of empty texts.
extern const sound_event_name fnames[];

extern const char* const kSoundListPath;
extern const char* const kThemesListPath;

struct sound_event {
								sound_event();
								sound_event(const sound_event& other);
			sound_event&		operator=(const sound_event& other) = default;

	// Shown in the list; the event name when none was given.
			BString				name;
	// The platform's name of the event.
			BString				event;
	// Empty: the list's "Other" group.
			BString				group;
	// The sound's full path; empty without a sound.
			BString				file;
			entry_ref			ref;
};

typedef std::vector<sound_event> sound_event_table;

struct sound_theme {
								sound_theme();

	// Reads a theme file. True only when every field was found; what was
	// read before a missing value stays. The event count in the file is
	// never trusted beyond the values that are there.
			bool				Load(const entry_ref* ref);

			int32				count() const { return (int32)events.size(); }

			BString				name;
	// The theme's own copy of its events.
			sound_event_table	events;
			BString				path;
	// The name was read from the theme's file.
			bool				loaded;
};

// The sound list file into list; seeded from fnames, and written, when it is
// missing or empty.
void CreateSettingsIfNeeded(BMessage* list);
// Rebuilds list from the events and writes it; without events the file is
// left as it is.
void SaveSettings(BMessage* list, const sound_event_table& events);
BString GroupForEvent(const BMessage& list, const char* event);
BString NameForEvent(const BMessage& list, const char* event);

// A theme of that name holding a copy of the events.
sound_theme CreateTheme(BString name, const sound_event_table& events);
// Appends (name, ref) to the themes list file.
status_t AddThemeToSettings(const BString& name, const entry_ref* ref);
// Writes the events as the theme file folder/name and appends it to the
// themes list file.
status_t WriteThemeFile(const entry_ref* folder, const char* name,
	const sound_event_table& events);

// Reads the themes list file: each theme that loads is appended to _themes
// and reported with the name the list gives it and its file; entries whose
// file does not load, and every repeat of a file after its first entry, are
// taken out of the list file. note gets "Did not find any themes.\n" for an
// empty list. False when the list's files stop short of its names (nothing
// is known then and the file is left as it is).
bool ReadThemesList(std::vector<sound_theme>* _themes,
	const std::function<void(const char* name, const entry_ref& ref)>& found,
	const std::function<void(const char* note)>& note);

// Appends theme to the known themes unless a theme read from a file has
// its name; with a file, the file is added to the themes list too.
void FindOrAppendTheme(std::vector<sound_theme>* themes,
	const sound_theme& theme, const entry_ref* ref);

// Whether the panel may hand the event to installsound: a name beginning
// with "-" would be taken for one of its options.
bool IsInstallableEvent(const char* event);

#endif
