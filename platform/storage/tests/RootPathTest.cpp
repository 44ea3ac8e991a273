// The system root: platform paths resolve inside it, whatever the path,
// its aliases or its links say.
#include <File.h>
#include <Path.h>
#include <private/RootPath.h>

#include "StorageTestSupport.h"

#include <Command.h>
#include <InstalledBuild.h>

#include <stdlib.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

using namespace storagetest;
using BPrivate::ToHostPath;
using BPrivate::ToPlatformPath;

namespace {

class RootPathTest : public ::testing::Test {
protected:
	std::string Host(const char* platformPath, bool traverse = true)
	{
		std::string host;
		status_t status = ToHostPath(platformPath, host, traverse);
		EXPECT_EQ(B_OK, status) << platformPath;
		return host;
	}

	vxtest::TempRoot fRoot;
};


struct MappingCase {
	const char*	platform;
	const char*	host;	// below the root
};


TEST_F(RootPathTest, AliasesAndPlainPathsMapBelowTheRoot)
{
	const MappingCase cases[] = {
		{ "/", "" },
		{ "/boot", "/boot" },
		{ "/boot/home/config", "/boot/home/config" },
		{ "/etc", "/boot/beos/etc" },
		{ "/etc/WMUS", "/boot/beos/etc/WMUS" },
		{ "/tmp/a", "/boot/var/tmp/a" },
		{ "/bin/unzip", "/boot/beos/bin/unzip" },
		{ "/system/lib/libbae.so", "/boot/beos/system/lib/libbae.so" },
		{ "/var/tmp", "/boot/var/tmp" },
		{ "/dev/net", "/dev/net" },
		{ "//boot///home/./", "/boot/home" },
		{ "/boot/home/../beos/etc", "/boot/beos/etc" },
		// Going up from an alias goes up from the folder it names.
		{ "/etc/../system", "/boot/beos/system" },
		{ "/etc/..", "/boot/beos" },
	};
	for (const MappingCase& test : cases)
		EXPECT_EQ(fRoot.Path() + test.host, Host(test.platform)) << test.platform;
}


TEST_F(RootPathTest, DotDotStopsAtTheRoot)
{
	EXPECT_EQ(fRoot.Path(), Host("/.."));
	EXPECT_EQ(fRoot.Path(), Host("/boot/../../../.."));
	EXPECT_EQ(fRoot.Path() + "/boot/home", Host("/../../boot/home"));
}


TEST_F(RootPathTest, LinksResolveInsideTheRoot)
{
	// An absolute target is a platform path; a relative one climbs no
	// higher than the root.
	std::string home = fRoot.HostPath("/boot/home");
	ASSERT_EQ(0, symlink("/etc/passwd", (home + "/abs").c_str()));
	ASSERT_EQ(0, symlink("../../../../../../../etc", (home + "/rel").c_str()));
	ASSERT_EQ(0, symlink("/", (home + "/top").c_str()));
	ASSERT_EQ(0, symlink("config", (home + "/cfg").c_str()));

	EXPECT_EQ(fRoot.Path() + "/boot/beos/etc/passwd", Host("/boot/home/abs"));
	EXPECT_EQ(fRoot.Path() + "/boot/beos/etc/x", Host("/boot/home/rel/x"));
	EXPECT_EQ(fRoot.Path() + "/boot", Host("/boot/home/top/../boot"));
	EXPECT_EQ(fRoot.Path() + "/boot/home/config/settings",
		Host("/boot/home/cfg/settings"));
	// Without traversal the leaf link itself is named.
	EXPECT_EQ(home + "/abs", Host("/boot/home/abs", false));
	// ".." after a link leaves the link's target, not the link's folder.
	EXPECT_EQ(fRoot.Path() + "/boot/home", Host("/boot/home/cfg/.."));
}


TEST_F(RootPathTest, ResolutionFailures)
{
	std::string home = fRoot.HostPath("/boot/home");
	ASSERT_EQ(0, symlink("loop", (home + "/loop").c_str()));
	WriteHost(home + "/file", "x");

	std::string host;
	EXPECT_EQ(B_LINK_LIMIT, ToHostPath("/boot/home/loop", host, true));
	EXPECT_EQ(B_NOT_A_DIRECTORY, ToHostPath("/boot/home/file/x", host, true));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, ToHostPath("/boot/none/../x", host, true));
	EXPECT_EQ(B_BAD_VALUE, ToHostPath("", host, true));
	EXPECT_EQ(B_BAD_VALUE, ToHostPath(nullptr, host, true));
	// The stand-in's own folder has no platform path.
	EXPECT_EQ(B_NOT_ALLOWED, ToHostPath("/.vornix/attributes", host, true));
	// A missing folder still maps, for callers about to make it.
	EXPECT_EQ(B_OK, ToHostPath("/boot/new/folder", host, true));
	EXPECT_EQ(fRoot.Path() + "/boot/new/folder", host);
}


TEST_F(RootPathTest, HostPathsMapBack)
{
	std::string platform;
	EXPECT_EQ(B_OK, ToPlatformPath(fRoot.Path().c_str(), platform));
	EXPECT_EQ("/", platform);
	EXPECT_EQ(B_OK, ToPlatformPath((fRoot.Path() + "/boot/beos/etc/x").c_str(),
		platform));
	EXPECT_EQ("/boot/beos/etc/x", platform);
	EXPECT_EQ(B_OK, ToPlatformPath((fRoot.Path() + "/boot/./home/../x/").c_str(),
		platform));
	EXPECT_EQ("/boot/x", platform);

	EXPECT_EQ(B_BAD_VALUE, ToPlatformPath("/usr/bin", platform));
	EXPECT_EQ(B_BAD_VALUE, ToPlatformPath((fRoot.Path() + "/..").c_str(),
		platform));
	EXPECT_EQ(B_BAD_VALUE, ToPlatformPath(
		(fRoot.Path() + "/.vornix/attributes").c_str(), platform));
}


TEST_F(RootPathTest, RelativePathsStartAtTheCurrentFolder)
{
	char* previous = getcwd(nullptr, 0);
	ASSERT_NE(nullptr, previous);
	ASSERT_EQ(0, chdir(fRoot.HostPath("/boot/home").c_str()));
	std::string host;
	status_t status = ToHostPath("config/../x", host, true);
	// Outside the root, a relative path has no meaning.
	ASSERT_EQ(0, chdir("/"));
	std::string outside;
	status_t outsideStatus = ToHostPath("x", outside, true);
	ASSERT_EQ(0, chdir(previous));
	free(previous);

	EXPECT_EQ(B_OK, status);
	EXPECT_EQ(fRoot.Path() + "/boot/home/x", host);
	EXPECT_EQ(B_BAD_VALUE, outsideStatus);
}


TEST_F(RootPathTest, DefaultRootIsPerUser)
{
	std::string saved = getenv("VORNIX_ROOT");
	const char* data = getenv("XDG_DATA_HOME");
	std::string savedData = data != nullptr ? data : "";

	unsetenv("VORNIX_ROOT");
	setenv("XDG_DATA_HOME", (fRoot.Path() + "/data").c_str(), 1);
	std::string withData = BPrivate::RootFolder();
	unsetenv("XDG_DATA_HOME");
	std::string withHome = BPrivate::RootFolder();

	setenv("VORNIX_ROOT", saved.c_str(), 1);
	if (data != nullptr)
		setenv("XDG_DATA_HOME", savedData.c_str(), 1);

	EXPECT_EQ(fRoot.Path() + "/data/vornix/root", withData);
	EXPECT_NE(std::string::npos, withHome.find("/.local/share/vornix/root"));
}


// Nothing outside the root is read or written through a link that names a
// host path, whichever way the link is written.
TEST_F(RootPathTest, KitCallsNeverLeaveTheRoot)
{
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	std::string outside = pattern;
	WriteHost(outside + "/secret", "host data");

	std::string home = fRoot.HostPath("/boot/home");
	std::string relative = "../../../../../../../../.." + outside + "/secret";
	const std::string targets[] = { outside + "/secret", relative,
		outside, "/../../.." + outside + "/secret" };
	int index = 0;
	for (const std::string& target : targets) {
		std::string name = "/boot/home/escape" + std::to_string(index++);
		ASSERT_EQ(0, symlink(target.c_str(), fRoot.HostPath(name).c_str()));

		BFile reader(name.c_str(), B_READ_ONLY);
		EXPECT_NE(B_OK, reader.InitCheck()) << target;

		BFile writer(name.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		if (writer.InitCheck() == B_OK)
			writer.Write("root data", 9);

		BPath resolved((name + "/secret").c_str(), nullptr, true);
		if (resolved.InitCheck() == B_OK) {
			std::string host = fRoot.HostPath(resolved.Path());
			EXPECT_EQ(0u, host.rfind(fRoot.Path(), 0)) << host;
		}
	}
	EXPECT_EQ("host data", ReadHost(outside + "/secret"));
	std::filesystem::remove_all(outside);
}


// The root-making script lays out the same folders as the tests' roots,
// and the aliases lead to folders that exist there.
TEST_F(RootPathTest, MakeRootScriptLaysOutTheRoot)
{
	const char* source = VX_SOURCE_DIR;
	char pattern[] = "/tmp/vornix-made-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	std::string made = std::string(pattern) + "/root";
	std::string script = std::string(source) + "/scripts/make-root";

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		freopen("/dev/null", "w", stdout);
		execl("/bin/bash", "bash", script.c_str(), made.c_str(), (char*)nullptr);
		_exit(127);
	}
	int status;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

	const char* folders[] = { "/etc", "/tmp", "/bin", "/system", "/var",
		"/dev", "/boot/home/config/settings", "/boot/home/config/add-ons",
		"/boot/home/config/bin", "/boot/home/Desktop/Trash",
		"/boot/beos/system/boot", "/boot/beos/system/users",
		"/boot/beos/system/add-ons", "/boot/beos/apps",
		"/boot/beos/preferences" };
	for (const char* folder : folders) {
		std::string host;
		ASSERT_EQ(B_OK, ToHostPath(folder, host, true));
		std::string inMade = made + host.substr(fRoot.Path().size());
		struct stat st;
		EXPECT_EQ(0, stat(inMade.c_str(), &st)) << folder;
		EXPECT_EQ(0, stat(host.c_str(), &st)) << folder << " (test root)";
	}
	std::filesystem::remove_all(pattern);
}


// Fresh roots made through the root cache of a small build tree of our
// own: a copy is what the install makes (files, attributes, a link to a
// file from elsewhere), the install runs again once something it reads
// changed, and a root that holds files already is installed into as
// without the cache.
TEST_F(RootPathTest, MakeRootCopiesTheCachedInstallUntilItsInputsChange)
{
	char pattern[] = "/tmp/vornix-cache-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	std::string work = pattern;
	std::string project = work + "/project";
	std::filesystem::create_directories(project);
	vxtest::WriteHostFile(work + "/outside.bin", "from elsewhere");
	vxtest::WriteHostFile(project + "/data.txt", "first");
	vxtest::WriteHostFile(project + "/CMakeLists.txt",
		"cmake_minimum_required(VERSION 3.25)\n"
		"project(Tiny NONE)\n"
		"install(FILES data.txt DESTINATION boot/beos/etc)\n"
		"install(CODE \"\n"
		"  set(etc \\${CMAKE_INSTALL_PREFIX}/boot/beos/etc)\n"
		"  execute_process(COMMAND setfattr -n user.made -v yes\n"
		"    \\${etc}/data.txt)\n"
		"  file(CREATE_LINK " + work + "/outside.bin \\${etc}/linked.bin)\n"
		"  file(APPEND " + work + "/installs \\\"install\\n\\\")\n"
		"\")\n");
	std::string output;
	ASSERT_TRUE(vxtest::RunCommand({"cmake", "-S", project, "-B",
		work + "/build"}, {}, &output)) << output;

	auto make = [&](const std::string& root) {
		std::string output;
		EXPECT_TRUE(vxtest::RunCommand({"bash", std::string(VX_SOURCE_DIR)
			+ "/scripts/make-root", "--build", work + "/build", root},
			{"VORNIX_ROOT_CACHE=" + work + "/cache"}, &output)) << output;
	};
	auto installs = [&] {
		std::string log = ReadHost(work + "/installs");
		return std::count(log.begin(), log.end(), '\n');
	};
	auto check = [&](const std::string& root, const char* data) {
		std::string etc = root + "/boot/beos/etc";
		EXPECT_EQ(data, ReadHost(etc + "/data.txt"));
		char value[8] = {};
		EXPECT_EQ(3, getxattr((etc + "/data.txt").c_str(), "user.made",
			value, sizeof(value)));
		EXPECT_STREQ("yes", value);
		struct stat linked, outside;
		ASSERT_EQ(0, stat((etc + "/linked.bin").c_str(), &linked));
		ASSERT_EQ(0, stat((work + "/outside.bin").c_str(), &outside));
		EXPECT_EQ(outside.st_ino, linked.st_ino);
		struct stat folder;
		EXPECT_EQ(0, stat((root + "/boot/home/config/settings").c_str(),
			&folder));
	};

	make(work + "/one");
	EXPECT_EQ(1, installs());
	check(work + "/one", "first");
	// Copied: the install does not run again.
	make(work + "/two");
	EXPECT_EQ(1, installs());
	check(work + "/two", "first");

	// A file the install reads changed (its size and time).
	vxtest::WriteHostFile(project + "/data.txt", "second one");
	make(work + "/three");
	EXPECT_EQ(2, installs());
	check(work + "/three", "second one");
	check(work + "/two", "first");

	// A root with a file in it is installed into.
	std::filesystem::create_directories(work + "/four/boot/var/tmp");
	vxtest::WriteHostFile(work + "/four/boot/var/tmp/note", "mine");
	make(work + "/four");
	EXPECT_EQ(3, installs());
	check(work + "/four", "second one");
	EXPECT_EQ("mine", ReadHost(work + "/four/boot/var/tmp/note"));

	std::filesystem::remove_all(work);
}

}	// namespace
