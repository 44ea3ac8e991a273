// mkdir and mount run as programs in a root of their own: folders made by
// platform paths, and mounts that fail say so and leave nothing behind.
#include <LinkSwapper.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <Errors.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct ToolResult {
	int			status = -1000;
	std::string	errors;
};


// Runs a program of the build with each argument on its own, in a working
// folder when one is given; collects its standard error.
ToolResult
RunTool(const std::vector<std::string>& arguments,
	const std::string& workingFolder = std::string())
{
	ToolResult run;
	std::string program = vxtest::BuildBinDir() + "/" + arguments[0];
	std::vector<char*> argv;
	argv.push_back(program.data());
	for (size_t i = 1; i < arguments.size(); i++)
		argv.push_back(const_cast<char*>(arguments[i].c_str()));
	argv.push_back(NULL);

	int pipeFds[2];
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return run;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
	if (!workingFolder.empty())
		posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
	pid_t pid;
	int spawned = posix_spawn(&pid, program.c_str(), &actions, NULL,
		argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipeFds[1]);
	char buffer[1024];
	ssize_t count;
	while ((count = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		run.errors.append(buffer, count);
	close(pipeFds[0]);
	int status;
	if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	return run;
}


bool
IsFolder(const std::string& hostPath)
{
	struct stat info;
	return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}


int
CountEntries(const std::string& hostPath)
{
	DIR* folder = opendir(hostPath.c_str());
	if (folder == NULL)
		return -1;
	int count = 0;
	while (dirent* entry = readdir(folder)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			count++;
	}
	closedir(folder);
	return count;
}

// Runs a Linux program with each argument on its own, its output dropped;
// its exit status.
int
RunHost(const std::vector<std::string>& arguments)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	int status;
	if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}


// Takes a mount made by a test away again, before its root goes.
class MountGuard {
public:
	explicit MountGuard(const std::string& hostFolder)
		:
		fFolder(hostFolder)
	{
	}
	~MountGuard()
	{
		RunHost({ "/usr/bin/umount", "-l", fFolder });
	}

private:
	std::string fFolder;
};

}	// namespace


TEST(Mkdir, MakesEachFolderByItsPlatformPath)
{
	vxtest::TempRoot root;
	ToolResult run = RunTool({ "mkdir", "/a.iso", "/boot/home/with \"quotes\" 100%",
		"/tmp/made" });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("", run.errors);
	EXPECT_TRUE(IsFolder(root.Path() + "/a.iso"));
	EXPECT_TRUE(IsFolder(root.HostPath("/boot/home/with \"quotes\" 100%")));
	// "/tmp" is the boot volume's temporary folder.
	EXPECT_TRUE(IsFolder(root.Path() + "/boot/var/tmp/made"));

	// Relative to the working folder.
	run = RunTool({ "mkdir", "relative" }, root.HostPath("/boot/home"));
	EXPECT_EQ(0, run.status);
	EXPECT_TRUE(IsFolder(root.HostPath("/boot/home/relative")));

	// A name like an option, after "--".
	run = RunTool({ "mkdir", "--", "-dash" }, root.HostPath("/boot/home"));
	EXPECT_EQ(0, run.status);
	EXPECT_TRUE(IsFolder(root.HostPath("/boot/home/-dash")));
}


TEST(Mkdir, FailuresAreSaidAndCounted)
{
	vxtest::TempRoot root;
	struct Case {
		std::vector<std::string>	arguments;
		std::string					errors;
	};
	const Case cases[] = {
		{ { "mkdir", "/boot/home" }, std::string("mkdir: cannot create "
			"directory '/boot/home': ") + strerror(B_FILE_EXISTS) + "\n" },
		{ { "mkdir", "/boot/missing/folder" }, std::string("mkdir: cannot "
			"create directory '/boot/missing/folder': ")
			+ strerror(B_ENTRY_NOT_FOUND) + "\n" },
		{ { "mkdir", "-p" }, "mkdir: unknown option -p\n" },
		{ { "mkdir" }, "usage: mkdir directory ...\n" },
	};
	for (const Case& entry : cases) {
		ToolResult run = RunTool(entry.arguments);
		EXPECT_EQ(1, run.status);
		EXPECT_EQ(entry.errors, run.errors);
	}

	// The others are made all the same.
	ToolResult run = RunTool({ "mkdir", "/boot/home", "/made" });
	EXPECT_EQ(1, run.status);
	EXPECT_TRUE(IsFolder(root.Path() + "/made"));
}


TEST(Mount, WhatCannotBeMountedIsSaidAndLeftAlone)
{
	vxtest::TempRoot root;
	std::ofstream(root.HostPath("/boot/home/garbage.iso"))
		<< "this is no file system";
	ASSERT_EQ(0, mkdir((root.Path() + "/garbage.iso").c_str(), 0755));

	struct Case {
		std::vector<std::string>	arguments;
		std::string					errors;
	};
	const Case cases[] = {
		{ { "mount", "/boot/home/missing.iso", "/garbage.iso" },
			std::string("mount: /boot/home/missing.iso: ")
				+ strerror(B_ENTRY_NOT_FOUND) + "\n" },
		{ { "mount", "/boot/home", "/garbage.iso" },
			std::string("mount: /boot/home: ") + strerror(B_IS_A_DIRECTORY)
				+ "\n" },
		{ { "mount", "/boot/home/garbage.iso", "/nowhere" },
			std::string("mount: /nowhere: ") + strerror(B_ENTRY_NOT_FOUND)
				+ "\n" },
		{ { "mount", "/boot/home/garbage.iso", "/boot/home/garbage.iso" },
			std::string("mount: /boot/home/garbage.iso: ")
				+ strerror(B_NOT_A_DIRECTORY) + "\n" },
		// Linux finds no file system in it (or allows no mount at all).
		{ { "mount", "/boot/home/garbage.iso", "/garbage.iso" },
			"mount: cannot mount /boot/home/garbage.iso on /garbage.iso\n" },
		{ { "mount", "/boot/home/garbage.iso" },
			"usage: mount image directory\n" },
	};
	for (const Case& entry : cases) {
		ToolResult run = RunTool(entry.arguments);
		EXPECT_EQ(1, run.status);
		EXPECT_EQ(entry.errors, run.errors);
	}
	EXPECT_EQ(0, CountEntries(root.Path() + "/garbage.iso"));
}


// An image is anyone's file: what it holds is read, but a setuid program
// on it runs with no one's rights and a device node on it opens nothing.
TEST(Mount, AnImageBecomesAVolumeWhereLinuxAllowsIt)
{
	const char* const mkfs = "/usr/sbin/mke2fs";
	if (access(mkfs, X_OK) != 0 || access("/usr/bin/umount", X_OK) != 0)
		GTEST_SKIP() << "no mke2fs or umount to make and remove an image";

	vxtest::TempRoot root;
	// An ext2 image holding one file, a setuid program and, where this
	// process may make one, the node of Linux's null device.
	std::string content = root.Path() + "/content";
	ASSERT_EQ(0, mkdir(content.c_str(), 0755));
	std::ofstream(content + "/hello.txt") << "hello from the image";
	std::ofstream(content + "/setuid") << "#!/bin/sh\n";
	ASSERT_EQ(0, chmod((content + "/setuid").c_str(), 04755));
	bool device = mknod((content + "/null").c_str(), S_IFCHR | 0666,
		makedev(1, 3)) == 0;
	std::string image = root.HostPath("/boot/home/disk.img");
	ASSERT_EQ(0, RunHost({ mkfs, "-q", "-t", "ext2", "-d", content, image,
		"1024" }));

	ASSERT_EQ(0, RunTool({ "mkdir", "/disk" }).status);
	MountGuard guard(root.Path() + "/disk");
	ToolResult run = RunTool({ "mount", "/boot/home/disk.img", "/disk" });
	if (run.status != 0) {
		EXPECT_EQ("mount: cannot mount /boot/home/disk.img on /disk\n",
			run.errors);
		GTEST_SKIP() << "Linux allows this program no loop mounts (they "
			"need root or CAP_SYS_ADMIN); the mount options go unchecked";
	}
	EXPECT_EQ("", run.errors);
	std::ifstream mounted(root.Path() + "/disk/hello.txt");
	std::stringstream text;
	text << mounted.rdbuf();
	EXPECT_EQ("hello from the image", text.str());

	struct statvfs volume;
	ASSERT_EQ(0, statvfs((root.Path() + "/disk").c_str(), &volume));
	EXPECT_NE(0u, volume.f_flag & ST_NOSUID);
	EXPECT_NE(0u, volume.f_flag & ST_NODEV);
	struct stat program;
	ASSERT_EQ(0, stat((root.Path() + "/disk/setuid").c_str(), &program));
	EXPECT_NE(0u, program.st_mode & S_ISUID);
	if (device) {
		int fd = open((root.Path() + "/disk/null").c_str(), O_RDWR);
		EXPECT_EQ(-1, fd);
		EXPECT_EQ(EACCES, errno);
		if (fd >= 0)
			close(fd);
	}
}


// Another program of the root swaps the mount folder's parent for a link
// to a host folder, over and over, while mount runs: the image is mounted
// in the root or not at all, never over the host folder.
TEST(Mount, AFolderSwappedForALinkNeverMountsOutside)
{
	const char* const mkfs = "/usr/sbin/mke2fs";
	if (access(mkfs, X_OK) != 0)
		GTEST_SKIP() << "no mke2fs to make an image";

	vxtest::TempRoot root;
	std::string content = root.Path() + "/content";
	ASSERT_EQ(0, mkdir(content.c_str(), 0755));
	std::ofstream(content + "/hello.txt") << "hello from the image";
	ASSERT_EQ(0, RunHost({ mkfs, "-q", "-t", "ext2", "-d", content,
		root.HostPath("/boot/home/disk.img"), "1024" }));

	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	ASSERT_EQ(0, mkdir((outside + "/mnt").c_str(), 0755));
	const std::string home = root.HostPath("/boot/home");
	ASSERT_EQ(0, mkdir((home + "/race").c_str(), 0755));
	ASSERT_EQ(0, mkdir((home + "/race/mnt").c_str(), 0755));
	ASSERT_EQ(0, symlink(outside.c_str(), (home + "/absolute").c_str()));
	// Read inside the root, the link's text names a folder there too, so
	// that the tool's checks pass whichever state they meet.
	const std::string decoy = root.Path() + "/boot/var" + outside + "/mnt";
	ASSERT_EQ(0, RunHost({ "/usr/bin/mkdir", "-p", decoy }));

	const std::vector<std::string> places = { home + "/race/mnt",
		outside + "/mnt", decoy };
	auto unmountAll = [&] {
		for (const std::string& place : places) {
			for (int i = 0; i < 8 && umount2(place.c_str(), MNT_DETACH) == 0;
				i++) {
			}
		}
	};
	MountGuard guard(home + "/race/mnt");

	ToolResult first = RunTool({ "mount", "/boot/home/disk.img",
		"/boot/home/race/mnt" });
	if (first.status != 0) {
		rmdir((outside + "/mnt").c_str());
		rmdir(outside.c_str());
		GTEST_SKIP() << "Linux allows this program no loop mounts (they "
			"need root or CAP_SYS_ADMIN)";
	}
	EXPECT_EQ(0, access((home + "/race/mnt/hello.txt").c_str(), F_OK));
	unmountAll();

	// Each state held a little: long enough for the tool's checks to pass
	// in one, short against the start of what mounts.
	vxtest::LinkSwapper swapper(home, { "absolute" }, "race", 2000);
	ASSERT_TRUE(swapper.IsRunning());
	const int kAtOnce = 4;
	int tries = 0;
	std::atomic<int> mounted(0);
	bool outsideReached = vxtest::RaceRounds([&] {
		std::vector<std::thread> runs;
		for (int i = 0; i < kAtOnce; i++) {
			runs.emplace_back([&mounted] {
				if (RunTool({ "mount", "/boot/home/disk.img",
						"/boot/home/race/mnt" }).status == 0)
					mounted++;
			});
		}
		for (std::thread& run : runs)
			run.join();
		tries += kAtOnce;
		EXPECT_TRUE(swapper.Pause());
		bool reached = access((outside + "/mnt/hello.txt").c_str(), F_OK)
			== 0;
		unmountAll();
		swapper.Resume();
		return reached;
	}, [&] { return mounted.load() > 0; }, std::chrono::seconds(4));
	swapper.Stop();
	unmountAll();

	EXPECT_FALSE(outsideReached) << "after " << tries << " tries";
	EXPECT_GT(mounted.load(), 0) << "of " << tries << " tries";
	EXPECT_EQ(0, CountEntries(outside + "/mnt"));
	rmdir((outside + "/mnt").c_str());
	rmdir(outside.c_str());
}
