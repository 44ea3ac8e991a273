// vornix-adduser: the run command's way to a first user, through the core
// library's database code, with only a hash of the password stored.
#include "GreeterTestSupport.h"

#include <ServerProtocol.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace greetertest;

namespace {

int
AddUser(const std::string& name, const std::string& input)
{
	std::string program = vxtest::BuildBinDir() + "/vornix-adduser";
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
	posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
	std::vector<char*> argv = { program.data(),
		const_cast<char*>(name.c_str()), NULL };
	pid_t pid;
	int spawned = posix_spawn(&pid, program.c_str(), &actions, NULL,
		argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipeEnds[0]);
	if (write(pipeEnds[1], input.data(), input.size()) < 0)
		spawned = -1;
	close(pipeEnds[1]);
	if (spawned != 0)
		return -1;
	int status;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


std::vector<std::string>
Names(const BMessage& database)
{
	std::vector<std::string> names;
	const char* name;
	for (int32 i = 0; database.FindString(L_MUS_USER_NAME, i, &name) == B_OK;
			i++) {
		names.push_back(name);
	}
	return names;
}

}


TEST(AddUser, AddsUsersWithHashedPasswordsAndRefusesBadOnes)
{
	vxtest::TempRoot root;
	struct Case {
		const char* name;
		const char* input;
		int status;
	} cases[] = {
		{ "tess", "tess-pass\n", 0 },
		{ "ulf", "ulf-pass", 0 },			// no line end
		{ "tess", "other\n", 1 },			// there already
		{ "../escape", "x\n", 1 },		// no folder name
		{ "", "x\n", 1 },
		{ "vic", "\n", 1 },				// no password
		{ "vic", "", 1 },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		EXPECT_EQ(test.status, AddUser(test.name, test.input));
	}

	std::string bytes = ReadText(root.HostPath("/boot/beos/etc/WMUS"));
	BMessage database;
	ASSERT_EQ(B_OK, database.Unflatten(bytes.data(), bytes.size()));
	EXPECT_EQ((std::vector<std::string>{ "tess", "ulf" }), Names(database));
	// The database stays its owner's alone.
	struct stat info;
	ASSERT_EQ(0, stat(root.HostPath("/boot/beos/etc/WMUS").c_str(), &info));
	EXPECT_EQ(0600u, info.st_mode & 0777);
	for (int32 i = 0; i < 2; i++) {
		const char* stored = "";
		database.FindString(L_MUS_PASS_MD5, i, &stored);
		EXPECT_STRNE("", stored);
		EXPECT_EQ(nullptr, strstr(stored, "pass"));
		bool saved = true;
		EXPECT_EQ(B_OK, database.FindBool(L_SAVE_PASS, i, &saved));
		EXPECT_FALSE(saved);
	}

	// The first user took over the active home; the next has one of its
	// own, ready for a home switch.
	const char* current = "";
	database.FindString(L_CURRENT_USER, &current);
	EXPECT_STREQ("tess", current);
	EXPECT_FALSE(std::filesystem::exists(
		root.HostPath("/boot/beos/system/users/tess/home")));
	EXPECT_TRUE(std::filesystem::is_directory(
		root.HostPath("/boot/beos/system/users/tess")));
	EXPECT_TRUE(std::filesystem::is_directory(
		root.HostPath("/boot/beos/system/users/ulf/home/config/settings")));
	EXPECT_FALSE(std::filesystem::exists(root.HostPath("/boot/beos/system/escape")));
}


// Users added at the same moment are all kept: each run changes the
// database as it is after the others' changes.
TEST(AddUser, ConcurrentRunsKeepEveryUser)
{
	vxtest::TempRoot root;
	const int kRuns = 20;
	std::vector<std::thread> runs;
	std::vector<int> results(kRuns, -1);
	for (int i = 0; i < kRuns; i++) {
		runs.emplace_back([i, &results]() {
			results[i] = AddUser("user" + std::to_string(i),
				"pass" + std::to_string(i) + "\n");
		});
	}
	for (std::thread& run : runs)
		run.join();

	std::vector<std::string> expected;
	for (int i = 0; i < kRuns; i++) {
		EXPECT_EQ(0, results[i]) << i;
		expected.push_back("user" + std::to_string(i));
	}
	std::string bytes = ReadText(root.HostPath("/boot/beos/etc/WMUS"));
	BMessage database;
	ASSERT_EQ(B_OK, database.Unflatten(bytes.data(), bytes.size()));
	std::vector<std::string> names = Names(database);
	std::sort(names.begin(), names.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(expected, names);

	// One of them took over the active home; every other has its own.
	const char* current = "";
	ASSERT_EQ(B_OK, database.FindString(L_CURRENT_USER, &current));
	int ownHomes = 0;
	for (const std::string& name : expected) {
		if (std::filesystem::exists(root.HostPath("/boot/beos/system/users/"
				+ name + "/home")))
			ownHomes++;
	}
	EXPECT_EQ(kRuns - 1, ownHomes);
	EXPECT_FALSE(std::filesystem::exists(root.HostPath(
		std::string("/boot/beos/system/users/") + current + "/home")));
	// No copy of the database is left beside it.
	for (const auto& item : std::filesystem::directory_iterator(
			root.HostPath("/boot/beos/etc"))) {
		std::string name = item.path().filename();
		EXPECT_TRUE(name == "WMUS" || name == "WMUS.lock") << name;
	}
}
