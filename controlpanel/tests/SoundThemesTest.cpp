// Sound lists and themes: the sound list seeded and looked up, theme files
// written and read back (also broken ones), the themes list read at start
// and cleaned, and the rule by which applied themes become known.
#include <gtest/gtest.h>

#include <Entry.h>
#include <MediaFiles.h>
#include <Path.h>

#include <TempRoot.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "FileOperations.h"
#include "SoundThemes.h"

namespace {

// The ref is filled in only when a file is given; for an empty file name it stays
// default-constructed. GetRef resolves the path at once, so the folder the file lies in must exist
// before this is called.
sound_event
Event(const char* name, const char* event, const char* group,
	const char* file)
{
	sound_event made;
	made.name = name;
	made.event = event;
	made.group = group;
	made.file = file;
	if (file[0] != '\0')
		BEntry(file).GetRef(&made.ref);
	return made;
}


void
ExpectSameEvents(const sound_event_table& got,
	const sound_event_table& expected)
{
	// ASSERT_EQ leaves only this helper, not the calling test, but that is enough to keep the loop
	// from indexing past the end of the shorter table.
	ASSERT_EQ(got.size(), expected.size());
	for (size_t i = 0; i < got.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(got[i].name, expected[i].name);
		EXPECT_EQ(got[i].event, expected[i].event);
		EXPECT_EQ(got[i].group, expected[i].group);
		EXPECT_EQ(got[i].file, expected[i].file);
		EXPECT_TRUE(got[i].ref == expected[i].ref);
	}
}


// Returns a copy, while the message that UnflattenMessage handed over is freed on return. The
// pointer is dereferenced directly, so the path must name a file that holds a message.
BMessage
ReadMessageFile(const char* path)
{
	std::unique_ptr<BMessage> message(UnflattenMessage(path));
	return *message;
}


// gtest builds a new fixture for each test, so each starts with its own root and without the list
// files another test wrote.
class SoundThemesTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The folders come first: the streams below cannot create files in a missing folder, and
		// the refs for the events and for fUsers need them too.
		std::filesystem::create_directories(
			fRoot.HostPath("/boot/beos/etc/sounds"));
		std::filesystem::create_directories(
			fRoot.HostPath("/boot/beos/system/users"));
		for (const char* sound : { "/boot/beos/etc/sounds/Login.wav",
				"/boot/beos/etc/sounds/Beep.wav" }) {
			std::ofstream(fRoot.HostPath(sound)) << "RIFF";
		}
		// The third event has neither group nor file, so comparisons against this table also cover
		// empty strings and an unset ref.
		fEvents = {
			Event("Login", "system_login", "System",
				"/boot/beos/etc/sounds/Login.wav"),
			Event("System Beep", "Beep", "System",
				"/boot/beos/etc/sounds/Beep.wav"),
			Event("Mine", "My Event", "", ""),
		};
		BEntry("/boot/beos/system/users").GetRef(&fUsers);
	}

	// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file
	// itself may be absent, as "gone" is further down; only its folder has to exist.
	entry_ref Ref(const char* path)
	{
		entry_ref ref;
		EXPECT_EQ(BEntry(path).GetRef(&ref), B_OK);
		return ref;
	}

	vxtest::TempRoot fRoot;
	sound_event_table fEvents;
	entry_ref fUsers;
};

}


TEST_F(SoundThemesTest, TheSoundListIsSeededOnceAndLookedUp)
{
	BMessage list;
	CreateSettingsIfNeeded(&list);
	BMessage stored = ReadMessageFile(kSoundListPath);
	// This counts distinct string field names, not events. An event's shown name has a field of
	// its own, such as "Beep:name".
	EXPECT_EQ(stored.CountNames(B_STRING_TYPE), 32);
	EXPECT_EQ(NameForEvent(stored, "system_login"), "Login");
	EXPECT_EQ(GroupForEvent(stored, "system_login"), "System");
	// The key and the shown name differ in the case of one letter, so this catches a lookup that
	// merely hands back the key.
	EXPECT_EQ(NameForEvent(list, "New E-mail"), "New E-Mail");
	EXPECT_EQ(GroupForEvent(list, "BeShare-Name Said"), "BeShare");
	EXPECT_EQ(GroupForEvent(list, ""), "");
	EXPECT_EQ(NameForEvent(list, "no such event"), "");

	// A list the user has is used as it is.
	BMessage mine;
	mine.AddString("Beep:name", "Ping");
	FlattenMessage(&mine, kSoundListPath);
	CreateSettingsIfNeeded(&list);
	EXPECT_EQ(NameForEvent(list, "Beep"), "Ping");
	// Empty although the same message held the seeded list before: the stored list replaces the
	// old contents and is not merged with them.
	EXPECT_EQ(NameForEvent(list, "system_login"), "");

	// Saving writes the events' names and groups; no events, no change.
	SaveSettings(&list, fEvents);
	stored = ReadMessageFile(kSoundListPath);
	EXPECT_EQ(NameForEvent(stored, "Beep"), "System Beep");
	EXPECT_EQ(GroupForEvent(stored, "My Event"), "");
	EXPECT_EQ(NameForEvent(stored, "My Event"), "Mine");
	SaveSettings(&list, sound_event_table());
	EXPECT_EQ(NameForEvent(ReadMessageFile(kSoundListPath), "Beep"),
		"System Beep");
}


TEST_F(SoundThemesTest, ThemesAreWrittenListedAndReadBack)
{
	// Each write also appends an entry to the themes list, so "Quiet" gets index 0 and "Empty"
	// index 1 in the checks below.
	ASSERT_EQ(WriteThemeFile(&fUsers, "Quiet", fEvents), B_OK);
	ASSERT_EQ(WriteThemeFile(&fUsers, "Empty", sound_event_table()), B_OK);

	BMessage list = ReadMessageFile(kThemesListPath);
	const char* name;
	ASSERT_EQ(list.FindString("theme_name", 1, &name), B_OK);
	EXPECT_STREQ(name, "Empty");
	entry_ref listed;
	// "theme_name" and "theme_ref" are parallel fields: the same index in both describes one
	// theme.
	ASSERT_EQ(list.FindRef("theme_ref", 0, &listed), B_OK);
	EXPECT_TRUE(listed == Ref("/boot/beos/system/users/Quiet"));

	sound_theme quiet;
	ASSERT_TRUE(quiet.Load(&listed));
	EXPECT_EQ(quiet.name, "Quiet");
	EXPECT_EQ(quiet.path, "/boot/beos/system/users/Quiet");
	EXPECT_TRUE(quiet.loaded);
	ExpectSameEvents(quiet.events, fEvents);

	entry_ref emptyRef = Ref("/boot/beos/system/users/Empty");
	sound_theme empty;
	// A theme with no events is still whole, so Load succeeds. A count of zero alone does not mark
	// a broken file.
	ASSERT_TRUE(empty.Load(&emptyRef));
	EXPECT_EQ(empty.count(), 0);

	std::vector<sound_theme> themes;
	std::vector<std::string> found;
	std::vector<std::string> notes;
	EXPECT_TRUE(ReadThemesList(&themes,
		[&](const char* theme, const entry_ref&) { found.push_back(theme); },
		[&](const char* note) { notes.push_back(note); }));
	EXPECT_EQ(found, (std::vector<std::string>{ "Quiet", "Empty" }));
	ASSERT_EQ(themes.size(), 2u);
	ExpectSameEvents(themes[0].events, fEvents);
	EXPECT_TRUE(notes.empty());

	// A name with "/" names no file of the folder.
	EXPECT_EQ(WriteThemeFile(&fUsers, "a/b", fEvents), B_BAD_VALUE);
}


TEST_F(SoundThemesTest, BrokenThemeFilesLoadNothingWhole)
{
	auto write = [&](const char* name, BMessage message) {
		std::string path = std::string("/boot/beos/system/users/") + name;
		FlattenMessage(&message, path.c_str());
		return Ref(path.c_str());
	};
	// Adds complete events only, one value to each of the five parallel fields, so a case fails
	// through its count or its missing name and not through uneven fields.
	auto event = [](BMessage& message, int count) {
		for (int i = 0; i < count; i++) {
			message.AddString("sound_event_name", "n");
			message.AddString("sound_event_event", "e");
			message.AddString("sound_event_group", "g");
			message.AddString("sound_event_file", "");
			entry_ref none;
			message.AddRef("sound_event_ref", &none);
		}
	};

	// Here count is what the file claims, events what it holds, and kept what remains after Load
	// has returned false. A claim of 3 with 2 events keeps 2; a claim of -5 keeps none; without a
	// theme name even a complete event is not kept.
	struct Case {
		const char* what;
		int32 count;
		int events;
		bool named;
		int32 kept;
	} cases[] = {
		// The count is never trusted beyond what is there.
		{ "count larger than the events", 3, 2, true, 2 },
		{ "enormous count", 0x7fffffff, 1, true, 1 },
		{ "negative count", -5, 1, true, 0 },
		{ "no name", 1, 1, false, 0 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage message;
		if (c.named)
			message.AddString("theme_name", "Broken");
		message.AddInt32("sound_event_array_count", c.count);
		event(message, c.events);
		entry_ref ref = write("broken", message);
		sound_theme theme;
		EXPECT_FALSE(theme.Load(&ref));
		EXPECT_EQ(theme.count(), c.kept);
	}

	// Files that are no themes at all.
	std::ofstream(fRoot.HostPath("/boot/beos/system/users/sound.wav"))
		<< "RIFF....WAVEfmt ";
	std::ofstream(fRoot.HostPath("/boot/beos/system/users/empty"));
	for (const char* path : { "/boot/beos/system/users/sound.wav",
			"/boot/beos/system/users/empty", "/boot/beos/system/users/gone",
			"/boot/beos/etc/sounds/Login.wav" }) {
		entry_ref ref = Ref(path);
		// A new theme for each path, so that loaded can only reflect this one attempt.
		sound_theme theme;
		EXPECT_FALSE(theme.Load(&ref)) << path;
		EXPECT_FALSE(theme.loaded) << path;
	}
	// The name is there but the count is missing. Load fails and yet loaded is true, so only the
	// result of Load tells whether a theme was read whole.
	BMessage noCount;
	noCount.AddString("theme_name", "Half");
	entry_ref half = write("half", noCount);
	sound_theme theme;
	EXPECT_FALSE(theme.Load(&half));
	EXPECT_TRUE(theme.loaded);
	EXPECT_EQ(theme.name, "Half");
}


TEST_F(SoundThemesTest, TheThemesListIsCleanedKeepingTheFirstOfRepeats)
{
	ASSERT_EQ(WriteThemeFile(&fUsers, "One", fEvents), B_OK);
	ASSERT_EQ(WriteThemeFile(&fUsers, "Two", fEvents), B_OK);
	entry_ref one = Ref("/boot/beos/system/users/One");
	entry_ref two = Ref("/boot/beos/system/users/Two");
	entry_ref gone = Ref("/boot/beos/system/users/Gone");
	// One listed twice, a file that is not there, Two.
	AddThemeToSettings("One again", &one);
	// The list file now holds One, Two, One again and Gone, in that order.
	AddThemeToSettings("Gone", &gone);

	std::vector<sound_theme> themes;
	std::vector<std::string> found;
	EXPECT_TRUE(ReadThemesList(&themes,
		[&](const char* theme, const entry_ref&) { found.push_back(theme); },
		[](const char*) {}));
	// Loaded as listed, under the names the list gives.
	EXPECT_EQ(found, (std::vector<std::string>{ "One", "Two", "One again" }));
	// The repeat still counts in memory and only the missing file is left out: four entries give
	// three themes. Dropping the repeat shows in the list file alone, checked next.
	EXPECT_EQ(themes.size(), 3u);

	BMessage list = ReadMessageFile(kThemesListPath);
	type_code type;
	int32 count = 0;
	list.GetInfo("theme_name", &type, &count);
	ASSERT_EQ(count, 2);
	const char* name;
	entry_ref ref;
	// Name and ref are checked together at each index, since removing entries from only one of the
	// two fields would pair names with the wrong files.
	list.FindString("theme_name", 0, &name);
	list.FindRef("theme_ref", 0, &ref);
	EXPECT_STREQ(name, "One");
	EXPECT_TRUE(ref == one);
	list.FindString("theme_name", 1, &name);
	list.FindRef("theme_ref", 1, &ref);
	EXPECT_STREQ(name, "Two");
	EXPECT_TRUE(ref == two);

	// Files that stop short of the names: nothing is known, nothing
	// rewritten.
	BMessage short_;
	// Two names but a single ref, so the second name has no file to go with it.
	short_.AddString("theme_name", "One");
	short_.AddRef("theme_ref", &one);
	short_.AddString("theme_name", "Two");
	FlattenMessage(&short_, kThemesListPath);
	std::string before;
	{
		// The bytes are taken before the call and compared afterwards, which would show even a
		// rewrite that kept the same entries.
		std::ifstream in(fRoot.HostPath(kThemesListPath), std::ios::binary);
		before.assign(std::istreambuf_iterator<char>(in), {});
	}
	EXPECT_FALSE(ReadThemesList(&themes,
		[](const char*, const entry_ref&) {}, [](const char*) {}));
	// The vector still held three themes from the earlier read, so a failed read also empties it.
	EXPECT_TRUE(themes.empty());
	std::ifstream in(fRoot.HostPath(kThemesListPath), std::ios::binary);
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);

	// No list: a note.
	std::filesystem::remove(fRoot.HostPath(kThemesListPath));
	std::vector<std::string> notes;
	// A missing list is not a failure: the result is true and the note tells the user, unlike the
	// uneven list above.
	EXPECT_TRUE(ReadThemesList(&themes,
		[](const char*, const entry_ref&) {},
		[&](const char* note) { notes.push_back(note); }));
	EXPECT_EQ(notes, (std::vector<std::string>{ "Did not find any themes.\n" }));
}


TEST_F(SoundThemesTest, AppliedThemesBecomeKnownOnce)
{
	ASSERT_EQ(WriteThemeFile(&fUsers, "Loud", fEvents), B_OK);
	entry_ref loud = Ref("/boot/beos/system/users/Loud");
	std::vector<sound_theme> themes;
	sound_theme fromFile;
	ASSERT_TRUE(fromFile.Load(&loud));

	// The first call appends the theme; the second finds it already known and adds nothing.
	FindOrAppendTheme(&themes, fromFile, &loud);
	FindOrAppendTheme(&themes, fromFile, &loud);
	EXPECT_EQ(themes.size(), 1u);
	// One made in memory under a known theme's name is that theme; known
	// themes made in memory are never matched.
	FindOrAppendTheme(&themes, CreateTheme("Loud", fEvents), NULL);
	EXPECT_EQ(themes.size(), 1u);
	// Neither call finds a match, because the first "temp" has no file behind it. Both are
	// appended, taking the size from 1 to 3.
	sound_theme temp = CreateTheme("temp", fEvents);
	FindOrAppendTheme(&themes, temp, NULL);
	FindOrAppendTheme(&themes, temp, NULL);
	EXPECT_EQ(themes.size(), 3u);

	// The theme's events are its own copy.
	fEvents[0].name = "changed";
	EXPECT_EQ(temp.events[0].name, "Login");

	// Only the first application from the file reached the list file,
	// beside the entry made when it was written.
	BMessage list = ReadMessageFile(kThemesListPath);
	type_code type;
	int32 count = 0;
	list.GetInfo("theme_ref", &type, &count);
	// One entry comes from WriteThemeFile and one from the first FindOrAppendTheme call. The
	// repeated call and the three with a NULL ref add none.
	EXPECT_EQ(count, 2);

	// An event name is refused when it is empty or starts with a dash, whatever follows the dash.
	EXPECT_TRUE(IsInstallableEvent("Beep"));
	EXPECT_FALSE(IsInstallableEvent("-x"));
	EXPECT_FALSE(IsInstallableEvent("--remove"));
	EXPECT_FALSE(IsInstallableEvent(""));
}
