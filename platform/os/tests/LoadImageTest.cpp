// Programs: started held, run on resume, waited for; looked up in the root.
#include <image.h>
#include <private/ProgramDescriptors.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;


// Puts a copy of the test program into the root under a platform path.
void
InstallProgram(const vxtest::TempRoot& root, const std::string& platformPath)
{
	fs::path target = root.HostPath(platformPath);
	fs::create_directories(target.parent_path());
	fs::copy_file(OS_TEST_PROGRAM, target, fs::copy_options::overwrite_existing);
	fs::permissions(target, fs::perms::owner_all);
}


// Starts a program with its standard output on a pipe, the way callers do
// it: descriptor 1 swapped with dup2() around load_image().
struct Started {
	thread_id thread;
	int output;
};


Started
StartCapturing(const std::vector<const char*>& arguments)
{
	int ends[2];
	EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
	fflush(stdout);
	int saved = dup(1);
	dup2(ends[1], 1);
	thread_id thread = load_image(arguments.size(), (const char**)arguments.data(),
		nullptr);
	dup2(saved, 1);
	close(saved);
	close(ends[1]);
	return Started{thread, ends[0]};
}


std::string
ReadAll(int fd)
{
	std::string text;
	char buffer[256];
	ssize_t length;
	while ((length = read(fd, buffer, sizeof(buffer))) > 0)
		text.append(buffer, length);
	close(fd);
	return text;
}


status_t
RunProgram(const std::vector<const char*>& arguments)
{
	thread_id thread = load_image(arguments.size(),
		(const char**)arguments.data(), nullptr);
	if (thread < 0)
		return thread;
	EXPECT_EQ(resume_thread(thread), B_OK);
	status_t exitValue = B_ERROR;
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	return exitValue;
}


bool
ProcessGone(pid_t pid)
{
	for (bigtime_t end = system_time() + 2000000; system_time() < end;
			snooze(2000)) {
		if (access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0)
			return true;
	}
	return false;
}

}	// namespace


TEST(LoadImageTest, ExitStatusComesThroughWait)
{
	vxtest::TempRoot root;
	InstallProgram(root, "/boot/home/config/bin/vxprog");
	for (const char* status : {"0", "3", "42", "255"}) {
		SCOPED_TRACE(status);
		EXPECT_EQ(RunProgram({"vxprog", "exit", status}), atoi(status));
	}
}


TEST(LoadImageTest, ArgumentsArriveUnchangedAndHeldUntilResume)
{
	vxtest::TempRoot root;
	InstallProgram(root, "/boot/home/config/bin/vxprog");
	const std::vector<const char*> arguments = {"vxprog", "echo",
		"two words", "", "$HOME", "a;b|c && d", "'quoted' \"too\"", "*", "\n"};

	Started started = StartCapturing(arguments);
	ASSERT_GT(started.thread, 0);

	// Nothing runs before resume_thread()
	struct pollfd output = {started.output, POLLIN, 0};
	EXPECT_EQ(poll(&output, 1, 100), 0);
	thread_info info;
	ASSERT_EQ(get_thread_info(started.thread, &info), B_OK);
	EXPECT_EQ(info.state, B_THREAD_SUSPENDED);
	EXPECT_STREQ(info.name, "vxprog");

	ASSERT_EQ(resume_thread(started.thread), B_OK);
	std::string text = ReadAll(started.output);
	status_t exitValue = -1;
	ASSERT_EQ(wait_for_thread(started.thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 0);

	std::string expected;
	for (const char* argument : arguments)
		expected.append(argument, strlen(argument) + 1);
	EXPECT_EQ(text, expected);
}


TEST(LoadImageTest, RootCommandFoldersComeBeforePath)
{
	vxtest::TempRoot root;

	// Not in the root: the host's PATH
	EXPECT_EQ(RunProgram({"true"}), 0);
	EXPECT_EQ(RunProgram({"false"}), 1);

	// The root's own "true" wins
	InstallProgram(root, "/boot/home/config/bin/true");
	EXPECT_EQ(RunProgram({"true", "exit", "7"}), 7);

	// "/bin" is the root's /boot/beos/bin, by name and by path
	InstallProgram(root, "/boot/beos/bin/vxbin");
	EXPECT_EQ(RunProgram({"vxbin", "exit", "4"}), 4);
	EXPECT_EQ(RunProgram({"/bin/vxbin", "exit", "5"}), 5);
	EXPECT_EQ(RunProgram({"/boot/beos/bin/vxbin", "exit", "6"}), 6);
	InstallProgram(root, "/boot/beos/system/boot/MUSBoot");
	EXPECT_EQ(RunProgram({"/boot/beos/system/boot/MUSBoot", "exit", "8"}), 8);
}


TEST(LoadImageTest, WhatCannotRunIsRefused)
{
	vxtest::TempRoot root;
	fs::path folder = root.HostPath("/boot/home/config/bin");
	fs::create_directories(folder);
	std::ofstream(folder / "plain") << "not a program\n";
	std::ofstream(folder / "garbage") << "not a program either\n";
	fs::permissions(folder / "garbage", fs::perms::owner_all);

	struct {
		std::vector<const char*> arguments;
		status_t expected;
	} const cases[] = {
		{ {"vx-no-such-program"}, B_ENTRY_NOT_FOUND },
		{ {"/boot/home/config/bin/missing"}, B_ENTRY_NOT_FOUND },
		{ {"plain"}, B_PERMISSION_DENIED },
		{ {"/boot/home/config/bin/plain"}, B_PERMISSION_DENIED },
		{ {"garbage"}, B_NOT_AN_EXECUTABLE },
		{ {"/boot/home/config/bin"}, B_IS_A_DIRECTORY },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.arguments[0]);
		EXPECT_EQ(load_image(test.arguments.size(),
			(const char**)test.arguments.data(), nullptr), test.expected);
	}
	const char* none[] = {nullptr};
	EXPECT_EQ(load_image(0, none, nullptr), B_BAD_VALUE);
}


TEST(LoadImageTest, ProgramsCanBeKilledAndSignalled)
{
	vxtest::TempRoot root;
	InstallProgram(root, "/boot/home/config/bin/vxprog");

	// Killed while held: it never runs
	const char* held[] = {"vxprog", "exit", "0"};
	thread_id thread = load_image(3, held, nullptr);
	ASSERT_GT(thread, 0);
	ASSERT_EQ(kill_thread(thread), B_OK);
	status_t exitValue = 0;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 128 + SIGKILL);
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);

	// A running program ended with SIGTERM, as callers send it
	const char* sleeper[] = {"vxprog", "sleep"};
	thread = load_image(2, sleeper, nullptr);
	ASSERT_EQ(resume_thread(thread), B_OK);
	ASSERT_EQ(send_signal(thread, SIGTERM), B_OK);
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 128 + SIGTERM);

	thread = load_image(2, sleeper, nullptr);
	ASSERT_EQ(resume_thread(thread), B_OK);
	ASSERT_EQ(kill(thread, SIGTERM), 0);
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 128 + SIGTERM);
}


TEST(LoadImageTest, UnwaitedProgramsAreReaped)
{
	vxtest::TempRoot root;
	InstallProgram(root, "/boot/home/config/bin/vxprog");
	const char* arguments[] = {"vxprog", "exit", "9"};
	thread_id thread = load_image(3, arguments, nullptr);
	ASSERT_GT(thread, 0);
	ASSERT_EQ(resume_thread(thread), B_OK);
	// No zombie stays behind, and the status is still there to be read
	EXPECT_TRUE(ProcessGone(thread));
	status_t exitValue = -1;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 9);
}


TEST(LoadImageTest, ProgramWithDescriptorsOfItsOwn)
{
	vxtest::TempRoot root;
	InstallProgram(root, "/boot/home/config/bin/vxprog");

	int own[2];
	ASSERT_EQ(pipe2(own, O_CLOEXEC), 0);
	const char* first[] = {"vxprog", "echo", "own"};
	const int descriptors[3] = {-1, own[1], -1};
	thread_id held = load_image_with_descriptors(3, first, nullptr,
		descriptors);
	close(own[1]);
	ASSERT_GT(held, 0);

	// A program started the usual way while the first is held gets the
	// caller's standard output, not the first one's pipe.
	Started other = StartCapturing({"vxprog", "echo", "usual"});
	ASSERT_GT(other.thread, 0);
	ASSERT_EQ(resume_thread(other.thread), B_OK);
	ASSERT_EQ(resume_thread(held), B_OK);

	EXPECT_EQ(ReadAll(own[0]), std::string("vxprog\0echo\0own\0", 16));
	EXPECT_EQ(ReadAll(other.output),
		std::string("vxprog\0echo\0usual\0", 18));
	status_t exitValue = -1;
	EXPECT_EQ(wait_for_thread(held, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 0);
	EXPECT_EQ(wait_for_thread(other.thread, &exitValue), B_OK);

	// Descriptors that are not open are refused before anything starts.
	const int closed[3] = {-1, 1 << 30, -1};
	EXPECT_EQ(load_image_with_descriptors(3, first, nullptr, closed),
		B_FILE_ERROR);
	EXPECT_EQ(load_image_with_descriptors(3, first, nullptr, nullptr),
		B_BAD_VALUE);
}


// A relative path starts at the current folder inside the root, as for
// any file: ".." stops at the root, and a host program is never started.
TEST(LoadImageTest, RelativePathsStartInsideTheRoot)
{
	vxtest::TempRoot root;
	InstallProgram(root, "/boot/home/config/bin/vxrelative");
	char previous[4096];
	ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
	ASSERT_EQ(0, chdir(root.HostPath("/boot/home").c_str()));

	std::string climb;
	for (int i = 0; i < 16; i++)
		climb += "../";
	EXPECT_EQ(B_ENTRY_NOT_FOUND, RunProgram({ (climb + "bin/true").c_str() }));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, RunProgram({ (climb + OS_TEST_PROGRAM).c_str(),
		"exit", "3" }));
	EXPECT_EQ(4, RunProgram({ "config/bin/vxrelative", "exit", "4" }));
	EXPECT_EQ(5, RunProgram({ (climb + "boot/home/config/bin/vxrelative")
		.c_str(), "exit", "5" }));
	ASSERT_EQ(0, chdir(previous));
}
