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

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

using namespace storagetest;
namespace fs = std::filesystem;

namespace {

const char kHostData[] = "host data";

// Swaps "race" with each link in turn, atomically, until killed; counts
// the swaps in shared memory.
class Swapper {
public:
	Swapper(const std::string& folder, const std::vector<std::string>& links)
	{
		fCount = static_cast<std::atomic<long>*>(mmap(nullptr,
			sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
			MAP_SHARED | MAP_ANONYMOUS, -1, 0));
		if (fCount == MAP_FAILED) {
			fCount = nullptr;
			return;
		}
		new (fCount) std::atomic<long>(0);
		fChild = fork();
		if (fChild != 0)
			return;
		std::string race = folder + "/race";
		while (true) {
			for (const std::string& link : links) {
				std::string other = folder + "/" + link;
				renameat2(AT_FDCWD, race.c_str(), AT_FDCWD, other.c_str(),
					RENAME_EXCHANGE);
				renameat2(AT_FDCWD, race.c_str(), AT_FDCWD, other.c_str(),
					RENAME_EXCHANGE);
				fCount->fetch_add(1);
			}
		}
	}

	~Swapper()
	{
		Stop();
		if (fCount != nullptr)
			munmap(fCount, sizeof(std::atomic<long>));
	}

	void Stop()
	{
		if (fChild > 0) {
			kill(fChild, SIGKILL);
			waitpid(fChild, nullptr, 0);
			fChild = -1;
		}
	}

	long Swaps() const { return fCount != nullptr ? fCount->load() : 0; }

private:
	pid_t				fChild = -1;
	std::atomic<long>*	fCount = nullptr;
};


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

	// What the kit does in the folder, each call on its own.
	bool readHostData = false;
	const std::vector<std::function<void()>> calls = {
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

	Swapper swapper(home, { "absolute", "relative" });
	// The swapping has begun before the calls start.
	auto start = std::chrono::steady_clock::now();
	while (swapper.Swaps() == 0
		&& std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	ASSERT_GT(swapper.Swaps(), 0);

	const auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::seconds(3);
	long rounds = 0;
	while (std::chrono::steady_clock::now() < deadline && !readHostData) {
		for (const auto& call : calls)
			call();
		rounds++;
	}
	swapper.Stop();

	EXPECT_FALSE(readHostData);
	EXPECT_EQ(kHostData, ReadHost(outside + "/f"));
	EXPECT_EQ(std::set<std::string>({ "/f" }), HostContents(outside));
	EXPECT_GT(rounds, 0);
	fs::remove_all(outside);
}

}	// namespace
