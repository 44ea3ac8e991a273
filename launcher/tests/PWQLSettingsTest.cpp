// The coded preference store: defaults and typed values, its file, and the
// watchers told through their own loopers.
#include "PWQLSettings.h"
#include "PreferenceCodes.h"
#include "Utilities.h"

#include <File.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>
#include <TempRoot.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

const char* const kStoreFile = "/boot/home/config/settings/WQL";
const uint32 kDone = 'done';


uint32
Value(const void* data)
{
	uint32 value;
	memcpy(&value, data, sizeof(value));
	return value;
}


// A looper that counts the messages it is sent, by their what.
class Watcher : public BLooper {
public:
	Watcher()
		:
		BLooper("watcher")
	{
		Run();
	}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		fCounts[message->what]++;
	}

	int32 Count(uint32 what)
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fCounts[what];
	}

	// Everything posted before has been handled once this returns true.
	bool Settle()
	{
		int32 done = Count(kDone);
		if (PostMessage(kDone) != B_OK)
			return false;
		bigtime_t deadline = system_time() + 10000000;
		while (Count(kDone) == done && system_time() < deadline)
			snooze(1000);
		return Count(kDone) > done;
	}

private:
	std::mutex					fLock;
	std::map<uint32, int32>		fCounts;
};


// Watchers end with the test.
struct WatcherCloser {
	void operator()(Watcher* watcher) const
	{
		if (watcher->Lock())
			watcher->Quit();
	}
};
typedef std::unique_ptr<Watcher, WatcherCloser> WatcherPtr;


class PWQLSettingsTest : public ::testing::Test {
protected:
	vxtest::TempRoot fRoot;
};

}	// namespace


TEST_F(PWQLSettingsTest, DefaultsAreTypedFourByteValues)
{
	PWQLSettings store;
	EXPECT_EQ(NULL, store.GetCurrent(P_ICON_SIZE));
	uint32 ignored = 1;
	store.Set(P_ICON_SIZE, &ignored);
	EXPECT_EQ(NULL, store.GetCurrent(P_ICON_SIZE)) << "nothing to set yet";

	store.GenerateDefaults(false);
	for (uint32 code = P_ANIMATE_NONE; code < P_END_OF_CODES; code++) {
		SCOPED_TRACE(U::NameFor(code));
		EXPECT_EQ(U::TypeFor(code), store.GetType(code));
		EXPECT_EQ(U::DefaultFor(code), store.GetDefault(code));
		const void* current = store.GetCurrent(code);
		ASSERT_NE(nullptr, current);
		EXPECT_EQ(U::DefaultFor(code), Value(current));
	}
	EXPECT_EQ(32u, Value(store.GetCurrent(P_ICON_SIZE)));
	EXPECT_EQ(NULL, store.GetCurrent(0));
	EXPECT_EQ(NULL, store.GetCurrent(P_END_OF_CODES));

	uint32 size = 48;
	store.Set(P_ICON_SIZE, &size);
	EXPECT_EQ(48u, Value(store.GetCurrent(P_ICON_SIZE)));
	store.Set(P_ICON_SIZE, NULL);
	EXPECT_EQ(48u, Value(store.GetCurrent(P_ICON_SIZE)));
	// Defaults again replace what was set.
	store.GenerateDefaults(false);
	EXPECT_EQ(32u, Value(store.GetCurrent(P_ICON_SIZE)));
}


TEST_F(PWQLSettingsTest, TheFileHoldsTheMessageFlattened)
{
	// No file: the defaults, and nothing written while the store does not
	// keep its file.
	PWQLSettings store;
	store.Load();
	EXPECT_EQ(32u, Value(store.GetCurrent(P_ICON_SIZE)));
	store.Save();
	struct stat info;
	EXPECT_NE(0, stat(fRoot.HostPath(kStoreFile).c_str(), &info));

	uint32 on = 1;
	uint32 size = 64;
	store.Set(P_SHOW_BE_MENU, &on);
	store.Set(P_ICON_SIZE, &size);
	store.SetKeepsFile(true);
	store.Save();
	// Kept, the file is not read over what was set.
	uint32 off = 0;
	store.Set(P_SHOW_BE_MENU, &off);
	store.Load();
	EXPECT_EQ(0u, Value(store.GetCurrent(P_SHOW_BE_MENU)));

	// Each preference is one fixed-size 4-byte item of its own type.
	BFile file(kStoreFile, B_READ_ONLY);
	ASSERT_EQ(B_OK, file.InitCheck());
	BMessage stored;
	ASSERT_EQ(B_OK, stored.Unflatten(&file));
	EXPECT_EQ((int32)(P_END_OF_CODES - 1), stored.CountNames(B_ANY_TYPE));
	for (uint32 code = P_ANIMATE_NONE; code < P_END_OF_CODES; code++) {
		SCOPED_TRACE(U::NameFor(code));
		const void* data;
		ssize_t length;
		ASSERT_EQ(B_OK, stored.FindData(U::NameFor(code), U::TypeFor(code),
			&data, &length));
		EXPECT_EQ(4, length);
	}

	PWQLSettings again;
	again.Load();
	EXPECT_FALSE(again.CanRevert());
	EXPECT_EQ(1u, Value(again.GetCurrent(P_SHOW_BE_MENU)));
	EXPECT_EQ(64u, Value(again.GetCurrent(P_ICON_SIZE)));
	EXPECT_EQ(U::DefaultFor(P_LOCK_THEME),
		Value(again.GetCurrent(P_LOCK_THEME)));
}


TEST_F(PWQLSettingsTest, MissingPreferencesAreFilledInAndOthersKept)
{
	// A file from before: one preference changed, the icon size missing.
	BMessage old;
	uint32 allWorkspaces = 0;
	old.AddData("P_SHOW_ALL_WORKSPACES", B_BOOL_TYPE, &allWorkspaces, 4,
		true, 1);
	for (uint32 code = P_ANIMATE_NONE; code < P_ICON_SIZE; code++) {
		if (code == P_SHOW_ALL_WORKSPACES)
			continue;
		uint32 value = U::DefaultFor(code);
		old.AddData(U::NameFor(code), U::TypeFor(code), &value, 4, true, 1);
	}
	{
		BFile file(kStoreFile, B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(B_OK, old.Flatten(&file));
	}

	PWQLSettings store;
	store.Load();
	EXPECT_EQ(NULL, store.GetCurrent(P_ICON_SIZE));
	store.CheckPrefs();
	EXPECT_EQ(32u, Value(store.GetCurrent(P_ICON_SIZE)));
	EXPECT_EQ(0u, Value(store.GetCurrent(P_SHOW_ALL_WORKSPACES)));

	// A file that is no message loads as an empty one, which CheckPrefs
	// fills.
	{
		BFile file(kStoreFile, B_WRITE_ONLY | B_ERASE_FILE);
		ASSERT_EQ(9, file.Write("not a msg", 9));
	}
	PWQLSettings broken;
	broken.Load();
	EXPECT_EQ(NULL, broken.GetCurrent(P_SHOW_ALL_WORKSPACES));
	broken.CheckPrefs();
	EXPECT_EQ(1u, Value(broken.GetCurrent(P_SHOW_ALL_WORKSPACES)));

	// Without a message at all, CheckPrefs makes the defaults.
	PWQLSettings empty;
	empty.CheckPrefs();
	EXPECT_EQ(32u, Value(empty.GetCurrent(P_ICON_SIZE)));
}


TEST_F(PWQLSettingsTest, AFileThatCannotBeWrittenChangesNothing)
{
	// A folder stands where the file would go.
	ASSERT_EQ(0, mkdir(fRoot.HostPath(kStoreFile).c_str(), 0755));

	PWQLSettings store;
	store.Load();
	EXPECT_EQ(32u, Value(store.GetCurrent(P_ICON_SIZE)));
	store.SetKeepsFile(true);
	uint32 size = 16;
	store.Set(P_ICON_SIZE, &size);
	store.Save();
	EXPECT_FALSE(store.CanRevert());
	EXPECT_EQ(16u, Value(store.GetCurrent(P_ICON_SIZE)));
}


TEST_F(PWQLSettingsTest, WatchersAreToldOfCodesSharingABit)
{
	PWQLSettings store;
	store.GenerateDefaults(false);
	WatcherPtr watcher(new Watcher);
	BMessage fourth('four');
	ASSERT_EQ(B_OK, store.Watch(P_ANIMATE_MOUSE_DOWN, &fourth, watcher.get()));

	// The code is a mask: 4 shares a bit with 5, 6, 7, 12 to 15 and 20.
	int32 expected = 0;
	for (uint32 code = P_ANIMATE_NONE; code < P_END_OF_CODES; code++) {
		SCOPED_TRACE(code);
		uint32 value = 1;
		store.Set(code, &value);
		if ((code & P_ANIMATE_MOUSE_DOWN) != 0)
			expected++;
		ASSERT_TRUE(watcher->Settle());
		EXPECT_EQ(expected, watcher->Count('four'));
	}
	EXPECT_EQ(9, expected);

	// Defaults told to a watcher of code 1: each odd code once.
	WatcherPtr odd(new Watcher);
	BMessage first('one ');
	ASSERT_EQ(B_OK, store.Watch(P_ANIMATE_NONE, &first, odd.get()));
	store.GenerateDefaults(true);
	uint32 two = 1;
	store.Set(P_ANIMATE_ALL, &two);
	ASSERT_TRUE(odd->Settle());
	EXPECT_EQ(10, odd->Count('one '));
	// Defaults made quietly tell nobody.
	store.GenerateDefaults(false);
	ASSERT_TRUE(odd->Settle());
	EXPECT_EQ(10, odd->Count('one '));

	// Bad registrations are refused and add nothing.
	EXPECT_EQ(B_BAD_VALUE, store.Watch(P_END_OF_CODES, &first, odd.get()));
	EXPECT_EQ(B_BAD_VALUE, store.Watch(P_ICON_SIZE, NULL, odd.get()));
	EXPECT_EQ(B_BAD_VALUE, store.Watch(P_ICON_SIZE, &first, NULL));
	uint32 size = 24;
	store.Set(P_ICON_SIZE, &size);
	ASSERT_TRUE(odd->Settle());
	EXPECT_EQ(10, odd->Count('one '));
}


TEST_F(PWQLSettingsTest, EachWatcherIsToldOnceAndCanStop)
{
	PWQLSettings store;
	store.GenerateDefaults(false);
	WatcherPtr a(new Watcher);
	WatcherPtr b(new Watcher);
	BMessage mouseDown('mdwn');
	BMessage autoHide('hide');
	BMessage second('2nd ');
	// a is registered first and third, b second.
	ASSERT_EQ(B_OK, store.Watch(P_ANIMATE_MOUSE_DOWN, &mouseDown, a.get()));
	ASSERT_EQ(B_OK, store.Watch(P_SHOW_AUTO_HIDE, &autoHide, b.get()));
	ASSERT_EQ(B_OK, store.Watch(P_SHOW_AUTO_HIDE, &second, a.get()));

	uint32 size = 40;
	store.Set(P_ICON_SIZE, &size);
	ASSERT_TRUE(a->Settle());
	ASSERT_TRUE(b->Settle());
	EXPECT_EQ(1, a->Count('mdwn'));
	EXPECT_EQ(1, a->Count('2nd '));
	EXPECT_EQ(1, b->Count('hide'));

	store.StopWatching(a.get());
	store.Set(P_ICON_SIZE, &size);
	uint32 on = 1;
	store.Set(P_SHOW_AUTO_HIDE, &on);
	ASSERT_TRUE(a->Settle());
	ASSERT_TRUE(b->Settle());
	EXPECT_EQ(1, a->Count('mdwn'));
	EXPECT_EQ(1, a->Count('2nd '));
	EXPECT_EQ(3, b->Count('hide'));

	// Revert tells every watcher of every code, as the defaults do.
	store.Revert(true);
	ASSERT_TRUE(b->Settle());
	EXPECT_EQ(3, b->Count('hide')) << "nothing saved, nothing reverted";
	store.SetKeepsFile(true);
	store.Save();
	store.Revert(true);
	ASSERT_TRUE(b->Settle());
	// Codes 16 to 20 share the bit of 16.
	EXPECT_EQ(3 + 5, b->Count('hide'));
}
