// Saves killed at any moment: the file always reads back whole. Each
// saver runs in a child process that saves in a loop until it is killed
// with SIGKILL.
#include "MUSTestSupport.h"
#include "UserDatabase.h"

#include <FileOperations.h>
#include <LPrefs.h>

#include <OS.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace mustest;
namespace fs = std::filesystem;


namespace {

// Large enough that a write takes a while, so that kills land inside one.
const size_t kValueSize = 256 * 1024;


std::string
Value(int round)
{
	return std::string(kValueSize, (char)('a' + round % 26));
}


BMessage
MessageOf(int round)
{
	BMessage message('save');
	message.AddString("value", Value(round).c_str());
	message.AddInt32("round", round);
	return message;
}


// A whole message of one round: its value all of one letter, and as long
// as written.
bool
IsWholeMessage(const std::string& bytes)
{
	BMessage message;
	if (message.Unflatten(bytes.data(), bytes.size()) != B_OK)
		return false;
	const char* value = NULL;
	int32 round = -1;
	return message.FindString("value", &value) == B_OK
		&& message.FindInt32("round", &round) == B_OK
		&& value == Value(round);
}


bool
IsWholeText(const std::string& bytes)
{
	return bytes.size() == kValueSize
		&& bytes.find_first_not_of(bytes[0]) == std::string::npos;
}


struct Saver {
	const char* what;
	const char* path;
	// Saves round's content; runs in the child.
	std::function<void(int round)> save;
	std::function<bool(const std::string& bytes)> isWhole;
};


// Starts a child that saves in a loop, lets it save a while and kills it.
void
KillWhileSaving(const MUSRoot& root, const Saver& saver, int runs)
{
	std::string host = root.Host(saver.path);
	for (int run = 0; run < runs; run++) {
		fs::remove(host);
		pid_t child = fork();
		ASSERT_GE(child, 0);
		if (child == 0) {
			for (int round = 0; ; round++)
				saver.save(round);
		}

		// Once there is a file, the kill comes at a moment of its own.
		bigtime_t end = system_time() + 20000000;
		while (!fs::exists(host) && system_time() < end)
			snooze(1000);
		bool saved = fs::exists(host);
		snooze(random() % 20000);
		kill(child, SIGKILL);
		int status;
		waitpid(child, &status, 0);
		ASSERT_TRUE(saved) << saver.what << ": nothing saved";

		std::string bytes = ReadText(host);
		EXPECT_TRUE(saver.isWhole(bytes)) << saver.what << ", run " << run
			<< ": " << bytes.size() << " bytes";
	}
}

}


TEST(InterruptedSave, FileAlwaysReadsBackWhole)
{
	MUSRoot root;
	fs::create_directories(root.Host("/boot/home/config/settings"));
	srandom(getpid());

	Saver savers[] = {
		{ "LPrefs", "/boot/home/config/settings/prefs",
			[](int round) {
				static LPrefs* prefs = NULL;
				if (prefs == NULL)
					prefs = new LPrefs("/boot/home/config/settings/prefs",
						false, false);
				prefs->ReplaceData(new BMessage(MessageOf(round)), false);
				prefs->SaveData();
			}, IsWholeMessage },
		{ "FlattenMessage", "/boot/home/config/settings/flattened",
			[](int round) {
				BMessage message = MessageOf(round);
				FlattenMessage(&message, "/boot/home/config/settings/flattened");
			}, IsWholeMessage },
		{ "WriteFile", "/boot/home/config/settings/text",
			[](int round) {
				WriteFile(Value(round).c_str(),
					"/boot/home/config/settings/text");
			}, IsWholeText },
		{ "user database", kDatabase,
			[](int round) {
				UserDatabaseLock lock(kDatabase);
				WriteUserDatabase(MessageOf(round), kDatabase);
			}, IsWholeMessage },
	};
	for (const Saver& saver : savers)
		KillWhileSaving(root, saver, 25);
}


// A save of the database killed part way leaves no copy of it beside the
// database for longer than the next save, and none that others may read.
TEST(InterruptedSave, NoCopyOfTheDatabaseStays)
{
	MUSRoot root;
	BMessage database = root.MakeDatabase({ { "anna", "pw" } });
	std::string folder = root.Host("/boot/beos/etc");
	bool leftOver = false;
	// Forty kills at least; more (within a bound) until one landed inside
	// a save, which a busy machine makes rarer.
	for (int run = 0; run < 40 || (!leftOver && run < 400); run++) {
		int saving[2];
		ASSERT_EQ(0, pipe(saving));
		pid_t child = fork();
		ASSERT_GE(child, 0);
		if (child == 0) {
			close(saving[0]);
			bool told = false;
			while (true) {
				{
					UserDatabaseLock lock(kDatabase);
					WriteUserDatabase(database, kDatabase);
				}
				// Saving in a loop from now on.
				if (!told)
					told = write(saving[1], "s", 1) == 1;
			}
		}
		close(saving[1]);
		// The kill comes while the child saves in its loop, however long
		// it took to start.
		char byte;
		struct pollfd started = { saving[0], POLLIN, 0 };
		bool saves = poll(&started, 1, 10000) == 1
			&& read(saving[0], &byte, 1) == 1;
		close(saving[0]);
		if (saves)
			snooze(random() % 3000);
		kill(child, SIGKILL);
		int status;
		waitpid(child, &status, 0);
		ASSERT_TRUE(saves) << "run " << run << ": the child never saved";

		for (const auto& item : fs::directory_iterator(folder)) {
			std::string name = item.path().filename();
			if (name == "WMUS" || name == "WMUS.lock")
				continue;
			leftOver = true;
			struct stat st;
			ASSERT_EQ(0, lstat(item.path().c_str(), &st));
			EXPECT_EQ(0600u, st.st_mode & 0777) << name;
		}
	}

	{
		UserDatabaseLock lock(kDatabase);
		ASSERT_EQ(B_OK, WriteUserDatabase(database, kDatabase));
	}
	for (const auto& item : fs::directory_iterator(folder)) {
		std::string name = item.path().filename();
		EXPECT_TRUE(name == "WMUS" || name == "WMUS.lock") << name;
	}
	// Kills inside a save happened; without any the test showed nothing.
	if (!leftOver)
		GTEST_SKIP() << "no kill landed inside a save";
}
