// Another program of the same root swaps a folder for a link to a host
// folder, over and over, while programs are started and add-ons loaded
// from it: what runs is always the file of the root, never the host's.
#include <image.h>

#include <LinkSwapper.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;


// A folder "race" in the root's home with a file of the root, and a link
// beside it to a host folder holding a file of the same name.
class StartRace : public ::testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/vornix-outside-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fOutside = pattern;
		fHome = fRoot.HostPath("/boot/home");
		ASSERT_EQ(0, mkdir((fHome + "/race").c_str(), 0755));
		ASSERT_EQ(0, symlink(fOutside.c_str(), (fHome + "/absolute").c_str()));
	}

	void TearDown() override
	{
		fs::remove_all(fOutside);
	}

	vxtest::TempRoot	fRoot;
	std::string			fOutside;
	std::string			fHome;
};


bool
MapsHoldFileIn(const std::string& folder)
{
	std::ifstream maps("/proc/self/maps");
	std::string line;
	while (std::getline(maps, line)) {
		if (line.find(folder + "/") != std::string::npos)
			return true;
	}
	return false;
}

}	// namespace


TEST_F(StartRace, AStartedProgramIsTheRootsFile)
{
	fs::copy_file(OS_TEST_PROGRAM, fHome + "/race/program");
	fs::permissions(fHome + "/race/program", fs::perms::owner_all);
	// The host's "program" tells itself apart by its exit status.
	std::ofstream(fOutside + "/program") << "#!/bin/sh\nexit 99\n";
	fs::permissions(fOutside + "/program", fs::perms::owner_all);

	vxtest::LinkSwapper swapper(fHome, { "absolute" });
	ASSERT_TRUE(swapper.IsRunning());
	int started = 0;
	bool hostRan = vxtest::RaceRounds([&] {
		const char* argv[] = { "/boot/home/race/program", "exit", "3" };
		thread_id thread = load_image(3, argv, nullptr);
		if (thread < 0)
			return false;
		started++;
		status_t exitValue = -1;
		EXPECT_EQ(B_OK, resume_thread(thread));
		EXPECT_EQ(B_OK, wait_for_thread(thread, &exitValue));
		EXPECT_TRUE(exitValue == 3 || exitValue == 99) << exitValue;
		return exitValue == 99;
	}, [&] { return started > 0; }, std::chrono::seconds(3));
	swapper.Stop();
	EXPECT_FALSE(hostRan) << "after " << started << " starts";
	EXPECT_GT(started, 0);
}


TEST_F(StartRace, ALoadedAddOnIsTheRootsFile)
{
	fs::copy_file(OS_TEST_ADDON, fHome + "/race/libaddon.so");
	fs::copy_file(OS_TEST_ADDON, fOutside + "/libaddon.so");

	vxtest::LinkSwapper swapper(fHome, { "absolute" });
	ASSERT_TRUE(swapper.IsRunning());
	int loaded = 0;
	bool hostLoaded = vxtest::RaceRounds([&] {
		image_id image = load_add_on("/boot/home/race/libaddon.so");
		if (image < 0)
			return false;
		loaded++;
		bool host = MapsHoldFileIn(fOutside);
		EXPECT_EQ(B_OK, unload_add_on(image));
		return host;
	}, [&] { return loaded > 0; }, std::chrono::seconds(5));
	swapper.Stop();
	EXPECT_FALSE(hostLoaded) << "after " << loaded << " loads";
	EXPECT_GT(loaded, 0);
}
