// Volumes, the roster, fs_stat_dev and the well-known folders.
#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Path.h>
#include <Volume.h>
#include <VolumeRoster.h>
#include <fs_info.h>

#include "StorageTestSupport.h"

#include <sys/stat.h>

using namespace storagetest;

namespace {

// Checks what the storage kit reports about mounted volumes, against a temporary root that each
// test fills for itself. The fixture is built anew for each test, so a volume added in one is not
// there in the next. The kit is given paths inside the root, such as "/Data/x", while WriteHost()
// and stat() need the Linux path, from AddVolume() or HostPath(). Device numbers link the parts:
// an entry_ref yields one, from which a BVolume is made or fs_stat_dev() answers.
class VolumeTest : public ::testing::Test {
protected:
	vxtest::TempRoot fRoot;
};


TEST_F(VolumeTest, BootVolumeAndRoster)
{
	// Data is added before CD, yet CD has to come first in the listing below, so mounting order
	// would fail the test.
	fRoot.AddVolume("Data");
	fRoot.AddVolume("CD", true);

	BVolumeRoster roster;
	BVolume boot;
	ASSERT_EQ(B_OK, roster.GetBootVolume(&boot));
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(B_OK, boot.GetName(name));
	EXPECT_STREQ("boot", name);
	EXPECT_FALSE(boot.IsReadOnly());
	EXPECT_TRUE(boot.KnowsAttr());
	EXPECT_TRUE(boot.KnowsMime());
	EXPECT_TRUE(boot.KnowsQuery());
	EXPECT_TRUE(boot.IsPersistent());
	EXPECT_FALSE(boot.IsShared());
	EXPECT_GT(boot.Capacity(), 0);

	BDirectory root;
	ASSERT_EQ(B_OK, boot.GetRootDirectory(&root));
	BEntry rootEntry;
	root.GetEntry(&rootEntry);
	BPath rootPath(&rootEntry);
	// A mount point's path holds one "/".
	EXPECT_STREQ("/boot", rootPath.Path());

	// Boot first, then the others by name; each once.
	std::vector<std::string> names;
	std::vector<bool> readOnly;
	BVolume volume;
	// Both vectors grow in step, so index 1 is CD in each, the one volume added with true and
	// expected to be read-only.
	while (roster.GetNextVolume(&volume) == B_OK) {
		volume.GetName(name);
		names.push_back(name);
		readOnly.push_back(volume.IsReadOnly());
	}
	EXPECT_EQ((std::vector<std::string>{ "boot", "CD", "Data" }), names);
	EXPECT_EQ((std::vector<bool>{ false, true, false }), readOnly);
	// The loop already used up one failing call; the roster stays at its end until Rewind().
	EXPECT_EQ(B_BAD_VALUE, roster.GetNextVolume(&volume));
	roster.Rewind();
	ASSERT_EQ(B_OK, roster.GetNextVolume(&volume));
	EXPECT_EQ(boot, volume);
}


TEST_F(VolumeTest, DevicesOfEntriesAndNodes)
{
	std::string data = fRoot.AddVolume("Data");
	WriteHost(data + "/x", "x");

	entry_ref inBoot, inData, dataRoot;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home", &inBoot));
	ASSERT_EQ(B_OK, get_ref_for_path("/Data/x", &inData));
	ASSERT_EQ(B_OK, get_ref_for_path("/Data", &dataRoot));
	EXPECT_NE(inBoot.device, inData.device);

	BVolume bootVolume(inBoot.device);
	BVolume dataVolume(inData.device);
	ASSERT_EQ(B_OK, bootVolume.InitCheck());
	ASSERT_EQ(B_OK, dataVolume.InitCheck());
	char name[B_FILE_NAME_LENGTH];
	dataVolume.GetName(name);
	EXPECT_STREQ("Data", name);

	// The folder a volume is mounted on belongs to that volume; its entry
	// to the root file system.
	node_ref mount;
	ASSERT_EQ(B_OK, BNode("/Data").GetNodeRef(&mount));
	EXPECT_EQ(inData.device, mount.device);
	EXPECT_NE(inData.device, dataRoot.device);

	// Devices are stable: the same in a later lookup.
	EXPECT_EQ(inData.device, BVolume(inData.device).Device());
	// A constructor returns no status, so an unknown device shows only in InitCheck().
	EXPECT_EQ(B_BAD_VALUE, BVolume(123).InitCheck());
}


TEST_F(VolumeTest, StatDev)
{
	fRoot.AddVolume("CD", true);
	BVolume boot;
	BVolumeRoster().GetBootVolume(&boot);
	fs_info info;
	ASSERT_EQ(B_OK, fs_stat_dev(boot.Device(), &info));
	EXPECT_EQ(boot.Device(), info.dev);
	EXPECT_STREQ("boot", info.volume_name);
	// 17 is the length of the prefix, so whatever follows it in the device name passes.
	EXPECT_EQ(0, strncmp(info.device_name, "/dev/disk/virtual", 17))
		<< info.device_name;
	EXPECT_NE(0u, info.flags & B_FS_HAS_ATTR);
	EXPECT_NE(0u, info.flags & B_FS_HAS_QUERY);
	EXPECT_EQ(0u, info.flags & B_FS_IS_READONLY);
	EXPECT_GT(info.block_size, 0);
	struct stat st;
	// The root's inode number must be the one Linux gives the host folder.
	ASSERT_EQ(0, stat(fRoot.HostPath("/boot").c_str(), &st));
	EXPECT_EQ(st.st_ino, info.root);

	entry_ref ref;
	// No "x" exists on CD: the reference is wanted for its device alone. "/CD" itself would give
	// the device of the root file system.
	ASSERT_EQ(B_OK, get_ref_for_path("/CD/x", &ref));
	ASSERT_EQ(B_OK, fs_stat_dev(ref.device, &info));
	EXPECT_NE(0u, info.flags & B_FS_IS_READONLY);
	EXPECT_EQ(B_BAD_VALUE, fs_stat_dev(99, &info));
}


struct FolderCase {
	directory_which	which;
	const char*		path;
};


TEST_F(VolumeTest, FindDirectory)
{
	const FolderCase cases[] = {
		{ B_DESKTOP_DIRECTORY, "/boot/home/Desktop" },
		{ B_TRASH_DIRECTORY, "/boot/home/Desktop/Trash" },
		{ B_BEOS_ETC_DIRECTORY, "/boot/beos/etc" },
		{ B_BEOS_SYSTEM_DIRECTORY, "/boot/beos/system" },
		{ B_BEOS_BIN_DIRECTORY, "/boot/beos/bin" },
		{ B_USER_DIRECTORY, "/boot/home" },
		{ B_USER_CONFIG_DIRECTORY, "/boot/home/config" },
		{ B_USER_SETTINGS_DIRECTORY, "/boot/home/config/settings" },
		{ B_USER_ADDONS_DIRECTORY, "/boot/home/config/add-ons" },
		{ B_COMMON_TEMP_DIRECTORY, "/boot/var/tmp" },
	};
	// The table would still pass if the constants were renumbered, so their values are pinned
	// here.
	EXPECT_EQ(1009, B_BEOS_ETC_DIRECTORY);
	EXPECT_EQ(3001, B_USER_CONFIG_DIRECTORY);
	EXPECT_EQ(3006, B_USER_SETTINGS_DIRECTORY);
	for (const FolderCase& test : cases) {
		BPath path;
		ASSERT_EQ(B_OK, find_directory(test.which, &path)) << test.path;
		EXPECT_STREQ(test.path, path.Path());
		char text[B_PATH_NAME_LENGTH];
		// The overload for a plain buffer must agree with the BPath one; -1 names no particular
		// volume and gives the boot paths.
		ASSERT_EQ(B_OK, find_directory(test.which, (dev_t)-1, false, text,
			sizeof(text)));
		EXPECT_STREQ(test.path, text);
	}

	// Made on request, with the folders above.
	BPath fonts;
	struct stat st;
	ASSERT_EQ(B_OK, find_directory(B_USER_FONTS_DIRECTORY, &fonts, false));
	// B_OK promises a path, not that the folder exists.
	EXPECT_NE(0, stat(fRoot.HostPath(fonts.Path()).c_str(), &st));
	ASSERT_EQ(B_OK, find_directory(B_USER_FONTS_DIRECTORY, &fonts, true));
	EXPECT_EQ(0, stat(fRoot.HostPath(fonts.Path()).c_str(), &st));

	// "/boot/home/config/settings" needs 26 characters and a terminator, far more than 8 bytes.
	char small[8];
	EXPECT_EQ(B_NAME_TOO_LONG, find_directory(B_USER_SETTINGS_DIRECTORY,
		(dev_t)-1, false, small, sizeof(small)));
	BPath path;
	EXPECT_EQ(B_BAD_VALUE, find_directory((directory_which)12345, &path));
	fRoot.AddVolume("Data");
	entry_ref data;
	get_ref_for_path("/Data/x", &data);
	BVolume other(data.device);
	// The constant that gave "/boot/home/Desktop" above is refused once another volume is named.
	EXPECT_EQ(B_BAD_VALUE, find_directory(B_DESKTOP_DIRECTORY, &path, false,
		&other));
}

}	// namespace
