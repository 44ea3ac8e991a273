// Another program of the same root swaps a folder for a link to a host
// folder, over and over, while the kit reads, writes, makes and removes in
// it: whichever state each call meets, nothing outside the root is read or
// written.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <TypeConstants.h>

#include "StorageTestSupport.h"

#include <LinkSwapper.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

using namespace storagetest;
namespace fs = std::filesystem;

namespace {

const char kHostData[] = "host data";

// Every entry below a host folder, with the attributes of each.
std::set<std::string>
HostContents(const std::string& folder)
{
	std::set<std::string> found;
	for (const auto& item : fs::recursive_directory_iterator(folder)) {
		std::string name = item.path().string().substr(folder.size());
		found.insert(name);
		char names[256];
		if (llistxattr(item.path().c_str(), names, sizeof(names)) > 0)
			found.insert(name + " (with attributes)");
	}
	return found;
}


TEST(RootRace, AFolderSwappedForALinkNeverLeadsOutside)
{
	vxtest::TempRoot root;
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	WriteHost(outside + "/f", kHostData);

	const std::string home = root.HostPath("/boot/home");
	ASSERT_EQ(0, mkdir((home + "/race").c_str(), 0755));
	WriteHost(home + "/race/f", "root data");
	// The host folder by its absolute path, and climbing out of the root.
	ASSERT_EQ(0, symlink(outside.c_str(), (home + "/absolute").c_str()));
	ASSERT_EQ(0, symlink(("../../../../../../../../../../.." + outside)
		.c_str(), (home + "/relative").c_str()));

	struct stat hostFile, hostFolder;
	ASSERT_EQ(0, stat((outside + "/f").c_str(), &hostFile));
	ASSERT_EQ(0, stat(outside.c_str(), &hostFolder));

	// What the kit does in the folder, each call on its own.
	bool readHostData = false;
	const std::vector<std::function<void()>> calls = {
		[&] {
			// An entry and a node by path: the host's file is never the
			// one they stand for.
			struct stat st;
			BEntry entry("/boot/home/race/f");
			if (entry.GetStat(&st) == B_OK && st.st_ino == hostFile.st_ino)
				readHostData = true;
			BNode node("/boot/home/race/f");
			if (node.GetStat(&st) == B_OK && st.st_ino == hostFile.st_ino)
				readHostData = true;
			// Opened for reading and as a folder by path.
			BFile file("/boot/home/race/f", B_READ_ONLY);
			char buffer[64] = {};
			if (file.InitCheck() == B_OK && file.Read(buffer, 63) > 0
				&& strcmp(buffer, kHostData) == 0)
				readHostData = true;
			BDirectory folder("/boot/home/race");
			if (folder.GetStat(&st) == B_OK
				&& st.st_ino == hostFolder.st_ino)
				readHostData = true;
		},
		[&] {
			BFile file("/boot/home/race/f", B_READ_WRITE);
			char buffer[64] = {};
			if (file.InitCheck() == B_OK && file.Read(buffer, 63) > 0
				&& strcmp(buffer, kHostData) == 0)
				readHostData = true;
			file.WriteAt(0, "root data", 9);
		},
		[&] {
			BFile file("/boot/home/race/made", B_WRITE_ONLY | B_CREATE_FILE);
			file.Write("made", 4);
		},
		[&] {
			BNode node("/boot/home/race/f");
			node.WriteAttr("note", B_STRING_TYPE, 0, "x", 2);
		},
		[&] {
			BDirectory folder("/boot/home/race");
			folder.CreateDirectory("sub", nullptr);
			BEntry("/boot/home/race/sub").Remove();
			BEntry("/boot/home/race/made").Remove();
		},
		[&] {
			BDirectory folder("/boot/home/race");
			folder.CreateSymLink("link", "f", nullptr);
			BEntry("/boot/home/race/link").Rename("renamed", true);
			BEntry("/boot/home/race/renamed").Remove();
		},
	};

	vxtest::LinkSwapper swapper(home, { "absolute", "relative" });
	ASSERT_TRUE(swapper.IsRunning());

	long rounds = 0;
	vxtest::RaceRounds([&] {
		for (const auto& call : calls)
			call();
		rounds++;
		return readHostData;
	}, [&] { return rounds > 0; }, std::chrono::seconds(3));
	swapper.Stop();

	EXPECT_FALSE(readHostData);
	EXPECT_EQ(kHostData, ReadHost(outside + "/f"));
	EXPECT_EQ(std::set<std::string>({ "/f" }), HostContents(outside));
	EXPECT_GT(rounds, 0);
	fs::remove_all(outside);
}


// The same with links into the root's own private folder, which has no
// platform path: by their text ("/.vornix") and by climbing there. The kit
// never makes, links or renames anything in it.
TEST(RootRace, AFolderSwappedForALinkNeverReachesThePrivateFolder)
{
	vxtest::TempRoot root;
	const std::string privateFolder = root.Path() + "/.vornix";
	ASSERT_EQ(0, mkdir(privateFolder.c_str(), 0700));
	WriteHost(privateFolder + "/f", "private data");

	const std::string home = root.HostPath("/boot/home");
	ASSERT_EQ(0, mkdir((home + "/race").c_str(), 0755));
	WriteHost(home + "/race/f", "root data");
	ASSERT_EQ(0, symlink("/.vornix", (home + "/absolute").c_str()));
	ASSERT_EQ(0, symlink("../../.vornix", (home + "/relative").c_str()));

	struct stat privateFile, privateFolderStat;
	ASSERT_EQ(0, stat((privateFolder + "/f").c_str(), &privateFile));
	ASSERT_EQ(0, stat(privateFolder.c_str(), &privateFolderStat));

	bool readPrivateData = false;
	const std::vector<std::function<void()>> calls = {
		[&] {
			struct stat st;
			BEntry entry("/boot/home/race/f");
			if (entry.GetStat(&st) == B_OK && st.st_ino == privateFile.st_ino)
				readPrivateData = true;
			BNode node("/boot/home/race/f");
			if (node.GetStat(&st) == B_OK && st.st_ino == privateFile.st_ino)
				readPrivateData = true;
			BFile file("/boot/home/race/f", B_READ_ONLY);
			if (file.GetStat(&st) == B_OK && st.st_ino == privateFile.st_ino)
				readPrivateData = true;
			BDirectory folder("/boot/home/race");
			if (folder.GetStat(&st) == B_OK
				&& st.st_ino == privateFolderStat.st_ino)
				readPrivateData = true;
		},
		[&] {
			BFile file("/boot/home/race/f", B_READ_WRITE);
			char buffer[64] = {};
			if (file.InitCheck() == B_OK && file.Read(buffer, 63) > 0
				&& strcmp(buffer, "private data") == 0)
				readPrivateData = true;
		},
		[&] {
			BFile file("/boot/home/race/made", B_WRITE_ONLY | B_CREATE_FILE);
			file.Write("made", 4);
			BEntry("/boot/home/race/made").Remove();
		},
		[&] {
			BDirectory folder("/boot/home/race");
			folder.CreateDirectory("sub", nullptr);
			BEntry("/boot/home/race/sub").Remove();
		},
		[&] {
			BDirectory folder("/boot/home/race");
			folder.CreateSymLink("link", "f", nullptr);
			BEntry("/boot/home/race/link").Rename("renamed", true);
			BEntry("/boot/home/race/renamed").Remove();
		},
	};

	std::set<std::string> before = HostContents(privateFolder);
	// What the kit left there, seen after every round: a file made and
	// removed again in one call leaves no trace otherwise.
	std::set<std::string> strangers;
	vxtest::LinkSwapper swapper(home, { "absolute", "relative" });
	ASSERT_TRUE(swapper.IsRunning());

	long rounds = 0;
	vxtest::RaceRounds([&] {
		for (const auto& call : calls) {
			call();
			for (const std::string& name : HostContents(privateFolder)) {
				if (before.count(name) == 0)
					strangers.insert(name);
			}
		}
		rounds++;
		return readPrivateData || !strangers.empty();
	}, [&] { return rounds > 0; }, std::chrono::seconds(3));
	swapper.Stop();

	EXPECT_FALSE(readPrivateData);
	EXPECT_EQ(std::set<std::string>(), strangers);
	EXPECT_EQ("private data", ReadHost(privateFolder + "/f"));
	EXPECT_GT(rounds, 0);
}

}	// namespace
