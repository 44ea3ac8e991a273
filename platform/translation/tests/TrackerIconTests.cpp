// The icon the desktop shows for a node, in its lookup order.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Directory.h>
#include <File.h>
#include <GraphicsDefs.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <fs_info.h>
#include <fs_attr.h>

#include <TempRoot.h>

#include <string.h>

#include <filesystem>
#include <memory>

namespace {

// A negative seed gives a bitmap of zeros, used as a target to draw into. Any other seed gives a
// pattern that tells icons apart: with seed 10, the pixel at x 3, y 2 is 10 + 3 + 4 = 17.
std::unique_ptr<BBitmap>
NewIcon(icon_size size, int seed = -1)
{
	std::unique_ptr<BBitmap> icon(new BBitmap(BRect(0, 0, size - 1, size - 1),
		B_CMAP8));
	uint8* bits = (uint8*)icon->Bits();
	for (int y = 0; y < size; y++) {
		for (int x = 0; x < size; x++) {
			bits[y * icon->BytesPerRow() + x] = seed < 0 ? 0
				: (uint8)(seed + x + y * 2);
		}
	}
	return icon;
}


// Copies row by row, since BytesPerRow() may be more than the width; the result is size × size
// bytes without padding. The icon is taken to be square.
std::vector<uint8>
IconBytes(const BBitmap* icon)
{
	int size = icon->Bounds().IntegerWidth() + 1;
	std::vector<uint8> bytes;
	for (int y = 0; y < size; y++) {
		const uint8* row = (const uint8*)icon->Bits() + y * icon->BytesPerRow();
		bytes.insert(bytes.end(), row, row + size);
	}
	return bytes;
}


// Failures are recorded with EXPECT, so the bytes come back even then and the caller's comparison
// still runs.
std::vector<uint8>
TrackerIcon(const char* path, icon_size size = B_LARGE_ICON)
{
	BNode node(path);
	EXPECT_EQ(node.InitCheck(), B_OK) << path;
	BNodeInfo info(&node);
	std::unique_ptr<BBitmap> icon = NewIcon(size);
	EXPECT_EQ(info.GetTrackerIcon(icon.get(), size), B_OK) << path;
	return IconBytes(icon.get());
}


class TrackerIconTest : public ::testing::Test {
protected:
	// The files start out empty and without a type; each test adds just the attributes it needs.
	// Their names say which step of the lookup they are used for.
	void SetUp() override
	{
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/docs/folder"));
		for (const char* name : { "own", "typed", "byapp", "bysuper", "plain" }) {
			BFile file((std::string("/boot/home/docs/") + name).c_str(),
				B_WRITE_ONLY | B_CREATE_FILE);
			ASSERT_EQ(file.InitCheck(), B_OK);
		}
	}

	void SetType(const char* path, const char* type)
	{
		BNode node(path);
		// A failed ASSERT here leaves only this helper; the calling test goes on.
		ASSERT_EQ(BNodeInfo(&node).SetType(type), B_OK);
	}

	vxtest::TempRoot fRoot;
};

}


TEST_F(TrackerIconTest, FollowsTheLookupOrder)
{
	// Four seeds give four different patterns, so the bytes alone tell which source an icon came
	// from.
	std::unique_ptr<BBitmap> typeIcon = NewIcon(B_LARGE_ICON, 10);
	std::unique_ptr<BBitmap> appIcon = NewIcon(B_LARGE_ICON, 20);
	std::unique_ptr<BBitmap> superIcon = NewIcon(B_LARGE_ICON, 30);
	std::unique_ptr<BBitmap> ownIcon = NewIcon(B_LARGE_ICON, 40);

	BMimeType withIcon("text/x-with-icon");
	ASSERT_EQ(withIcon.SetIcon(typeIcon.get(), B_LARGE_ICON), B_OK);
	BMimeType byApp("text/x-by-app");
	ASSERT_EQ(byApp.SetPreferredApp("application/x-vnd.Vornix-Viewer"), B_OK);
	// The application holds this icon for the one type, and text/x-by-app itself gets no icon, so
	// the lookup has to go through the preferred application.
	ASSERT_EQ(BMimeType("application/x-vnd.Vornix-Viewer").SetIconForType(
		"text/x-by-app", appIcon.get(), B_LARGE_ICON), B_OK);
	ASSERT_EQ(BMimeType("image").SetIcon(superIcon.get(), B_LARGE_ICON), B_OK);

	// The own icon wins over the type's.
	SetType("/boot/home/docs/own", "text/x-with-icon");
	{
		BNode node("/boot/home/docs/own");
		ASSERT_EQ(BNodeInfo(&node).SetIcon(ownIcon.get(), B_LARGE_ICON), B_OK);
		attr_info info;
		ASSERT_EQ(node.GetAttrInfo("BEOS:L:STD_ICON", &info), B_OK);
		EXPECT_EQ(info.type, (uint32)'ICON');
		// 32 × 32 pixels of one byte each.
		EXPECT_EQ(info.size, 1024);
	}
	EXPECT_EQ(TrackerIcon("/boot/home/docs/own"), IconBytes(ownIcon.get()));

	SetType("/boot/home/docs/typed", "text/x-with-icon");
	EXPECT_EQ(TrackerIcon("/boot/home/docs/typed"), IconBytes(typeIcon.get()));

	SetType("/boot/home/docs/byapp", "text/x-by-app");
	EXPECT_EQ(TrackerIcon("/boot/home/docs/byapp"), IconBytes(appIcon.get()));

	// This subtype is given no icon and no preferred application, which leaves the icon of the
	// supertype "image".
	SetType("/boot/home/docs/bysuper", "image/x-unknown-kind");
	EXPECT_EQ(TrackerIcon("/boot/home/docs/bysuper"), IconBytes(superIcon.get()));

	// Removing the own icon falls back to the type's.
	{
		BNode node("/boot/home/docs/own");
		ASSERT_EQ(BNodeInfo(&node).SetIcon(NULL, B_LARGE_ICON), B_OK);
	}
	EXPECT_EQ(TrackerIcon("/boot/home/docs/own"), IconBytes(typeIcon.get()));
}


TEST_F(TrackerIconTest, GenericIconsForEachKind)
{
	// Nothing in the MIME database at all: still an icon, one per kind.
	std::vector<uint8> file = TrackerIcon("/boot/home/docs/plain");
	std::vector<uint8> folder = TrackerIcon("/boot/home/docs/folder");
	{
		BNode node("/boot/home/docs/plain");
		// The 30 bytes are the 29 characters of the signature and its terminating null. The
		// signature alone makes the same file count as an application.
		ASSERT_EQ(node.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
			"application/x-vnd.Vornix-Tool", 30), 30);
	}
	std::vector<uint8> application = TrackerIcon("/boot/home/docs/plain");
	for (const std::vector<uint8>* icon : { &file, &folder, &application }) {
		size_t drawn = 0;
		for (uint8 index : *icon)
			drawn += index != B_TRANSPARENT_MAGIC_CMAP8;
		// An icon must draw a fair part of its 1024 pixels but leave some transparent, so neither
		// a blank nor a completely filled square passes.
		EXPECT_GT(drawn, 200u);
		EXPECT_LT(drawn, 1024u);
	}
	EXPECT_NE(file, folder);
	EXPECT_NE(file, application);
	EXPECT_NE(folder, application);

	std::vector<uint8> mini = TrackerIcon("/boot/home/docs/folder", B_MINI_ICON);
	EXPECT_EQ(mini.size(), 256u);
}


TEST_F(TrackerIconTest, OtherSizeIsScaled)
{
	// Only a mini icon stored: the large one is that icon, doubled.
	std::unique_ptr<BBitmap> mini = NewIcon(B_MINI_ICON, 50);
	{
		BNode node("/boot/home/docs/own");
		ASSERT_EQ(BNodeInfo(&node).SetIcon(mini.get(), B_MINI_ICON), B_OK);
	}
	std::vector<uint8> large = TrackerIcon("/boot/home/docs/own");
	std::vector<uint8> small = IconBytes(mini.get());
	// Each stored pixel covers a 2 × 2 block: the large pixel at x 5, y 3 (index 101) must equal
	// the small one at x 2, y 1 (index 18).
	for (int y = 0; y < 32; y++) {
		for (int x = 0; x < 32; x++)
			ASSERT_EQ(large[y * 32 + x], small[(y / 2) * 16 + x / 2]);
	}
}


TEST_F(TrackerIconTest, TypeIsWrittenAsMimeString)
{
	SetType("/boot/home/docs/typed", "text/plain");
	BNode node("/boot/home/docs/typed");
	attr_info info;
	ASSERT_EQ(node.GetAttrInfo("BEOS:TYPE", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)'MIMS');
	// The ten characters of "text/plain" and the terminating null, which is stored too.
	EXPECT_EQ(info.size, 11);
	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(BNodeInfo(&node).GetType(type), B_OK);
	EXPECT_STREQ(type, "text/plain");
	EXPECT_EQ(BNodeInfo(&node).SetType("bad type"), B_BAD_VALUE);
	// NULL removes the type, so the GetType() that follows finds no entry.
	ASSERT_EQ(BNodeInfo(&node).SetType(NULL), B_OK);
	EXPECT_EQ(BNodeInfo(&node).GetType(type), B_ENTRY_NOT_FOUND);

	// A bitmap that cannot hold the icon is refused.
	std::unique_ptr<BBitmap> wrong = NewIcon(B_MINI_ICON);
	EXPECT_EQ(BNodeInfo(&node).GetTrackerIcon(wrong.get(), B_LARGE_ICON),
		B_BAD_VALUE);
}


// Devices and volumes have the disk icon: the devices of the root and the
// devices that mounted volumes name, nothing else.
TEST_F(TrackerIconTest, DeviceAndVolumeIcons)
{
	fRoot.AddVolume("Data");
	BVolume volume;
	{
		// The volume is reached through the device number of its top directory, since BVolume is
		// set by number and not by path.
		BNode top("/Data");
		struct stat st;
		ASSERT_EQ(top.GetStat(&st), B_OK);
		ASSERT_EQ(volume.SetTo(st.st_dev), B_OK);
	}
	fs_info info;
	ASSERT_EQ(fs_stat_dev(volume.Device(), &info), B_OK);
	// The device is an ordinary file in the test's root; its path is what makes it count as a
	// disk.
	std::filesystem::create_directories(fRoot.HostPath("/dev/disk/floppy"));
	{
		BFile raw("/dev/disk/floppy/raw", B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(raw.InitCheck(), B_OK);
	}

	std::unique_ptr<BBitmap> large = NewIcon(B_LARGE_ICON);
	ASSERT_EQ(volume.GetIcon(large.get(), B_LARGE_ICON), B_OK);
	// The volume's large icon is the reference for the device icons below.
	std::vector<uint8> disk = IconBytes(large.get());
	size_t drawn = 0;
	for (uint8 index : disk)
		drawn += index != B_TRANSPARENT_MAGIC_CMAP8;
	EXPECT_GT(drawn, 200u);
	EXPECT_NE(disk, TrackerIcon("/boot/home/docs/plain"));

	// The good cases are the volume's own device in both sizes and the floppy under /dev/disk. The
	// rest are a device that does not exist, a directory that is no device, a size other than 16
	// or 32, and no name.
	struct Case {
		const char* device;
		int32 size;
		status_t status;
	} cases[] = {
		{ info.device_name, 32, B_OK },
		{ info.device_name, 16, B_OK },
		{ "/dev/disk/floppy/raw", 32, B_OK },
		{ "/dev/disk/ide/ata/0/master/raw", 32, B_ENTRY_NOT_FOUND },
		{ "/boot/home", 32, B_ENTRY_NOT_FOUND },
		{ info.device_name, 24, B_BAD_VALUE },
		{ NULL, 32, B_BAD_VALUE },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.device != NULL ? c.device : "(null)");
		// Filled with 7 beforehand, so that a refused call can be shown to leave the buffer
		// untouched.
		std::vector<uint8> bits(32 * 32, 7);
		EXPECT_EQ(get_device_icon(c.device, bits.data(), c.size), c.status);
		// The 16-pixel case is checked by status alone, as the reference is 32 pixels wide.
		if (c.status == B_OK && c.size == 32) {
			EXPECT_EQ(bits, disk);
		}
		if (c.status != B_OK) {
			EXPECT_EQ(bits, std::vector<uint8>(32 * 32, 7));
		}
	}

	BVolume unset;
	EXPECT_EQ(unset.GetIcon(large.get(), B_LARGE_ICON), B_NO_INIT);
	// A 16-pixel bitmap cannot take the 32-pixel icon asked for.
	std::unique_ptr<BBitmap> wrong = NewIcon(B_MINI_ICON);
	EXPECT_EQ(volume.GetIcon(wrong.get(), B_LARGE_ICON), B_BAD_VALUE);
}
