// A file's own icon, system icons, applications found by signature and
// icons redrawn to a size.
#include "IconManager.h"
#include "IconRoster.h"
#include "LauncherTestSupport.h"

#include <Directory.h>
#include <Entry.h>
#include <Node.h>
#include <Screen.h>

#include <string.h>

#include <memory>
#include <string>

using namespace wqltest;

namespace {

// Palette indices of the legacy icons.
const uint8 kLargeIndex = 0x2a;
const uint8 kMiniIndex = 0x63;


std::string
Legacy(int32 side, uint8 index)
{
	return std::string(side * side, (char)index);
}


entry_ref
Ref(const char* path)
{
	entry_ref ref;
	EXPECT_EQ(B_OK, get_ref_for_path(path, &ref)) << path;
	return ref;
}


BBitmap*
Read(const char* path, bool use32, uint32 size, bool imageOnly = false)
{
	entry_ref ref = Ref(path);
	return __priv__read__(&ref, use32, size, imageOnly);
}


class IconManagerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fLarge = BScreen().ColorForIndex(kLargeIndex);
		fMini = BScreen().ColorForIndex(kMiniIndex);
	}

	void GiveLegacy(const char* path, bool large = true, bool mini = false)
	{
		if (large)
			WriteAttr(path, kLargeIconAttribute, 'ICON', Legacy(32, kLargeIndex));
		if (mini)
			WriteAttr(path, kMiniIconAttribute, 'MICN', Legacy(16, kMiniIndex));
	}

	void GiveVornIcon(const char* path, rgb_color color, int32 side = 20)
	{
		WriteAttr(path, kVornIconAttribute, 'ICON', PNGBytes(side, side, color));
	}

	vxtest::TempRoot fRoot;
	rgb_color fLarge;
	rgb_color fMini;
};


TEST_F(IconManagerTest, OwnIconOrder)
{
	PutFile("/boot/home/both", "text");
	GiveVornIcon("/boot/home/both", kRed);
	GiveLegacy("/boot/home/both", true, true);
	WritePNG("/boot/home/picture.png", 12, 12, kBlue);
	GiveLegacy("/boot/home/picture.png");
	PutFile("/boot/home/legacy", "text");
	GiveLegacy("/boot/home/legacy");
	PutFile("/boot/home/plain", "text");
	ASSERT_EQ(B_OK, create_directory("/boot/home/folder", 0755));

	// The 32-bit icon first...
	std::unique_ptr<BBitmap> icon(PIconManager::FileIcon("/boot/home/both"));
	EXPECT_TRUE(CenterIs(icon.get(), kRed));
	EXPECT_EQ(BRect(0, 0, 19, 19), icon->Bounds());
	// ...unless 32-bit icons are not asked for: the legacy one by size.
	icon.reset(Read("/boot/home/both", false, 32));
	ASSERT_TRUE(CenterIs(icon.get(), fLarge));
	EXPECT_EQ(B_CMAP8, icon->ColorSpace());
	EXPECT_EQ(BRect(0, 0, 31, 31), icon->Bounds());
	icon.reset(Read("/boot/home/both", false, 16));
	ASSERT_TRUE(CenterIs(icon.get(), fMini));
	EXPECT_EQ(BRect(0, 0, 15, 15), icon->Bounds());

	// A picture wins over its legacy icon when 32-bit icons are asked for.
	icon.reset(PIconManager::FileIcon("/boot/home/picture.png"));
	EXPECT_TRUE(CenterIs(icon.get(), kBlue));
	icon.reset(Read("/boot/home/picture.png", false, 32));
	EXPECT_TRUE(CenterIs(icon.get(), fLarge));
	// Size 16 looks for the mini icon, which it lacks: its own picture.
	icon.reset(Read("/boot/home/picture.png", false, 16));
	EXPECT_TRUE(CenterIs(icon.get(), kBlue));
	icon.reset(Read("/boot/home/legacy", true, 16));
	EXPECT_EQ(NULL, icon.get());
	icon.reset(Read("/boot/home/both", true, 32, true));
	EXPECT_EQ(NULL, icon.get());
	icon.reset(Read("/boot/home/picture.png", true, 32, true));
	EXPECT_TRUE(CenterIs(icon.get(), kBlue));

	icon.reset(PIconManager::FileIcon("/boot/home/legacy"));
	EXPECT_TRUE(CenterIs(icon.get(), fLarge));
	EXPECT_EQ(NULL, PIconManager::FileIcon("/boot/home/plain"));
	EXPECT_EQ(NULL, PIconManager::FileIcon("/boot/home/folder"));
	EXPECT_EQ(NULL, PIconManager::FileIcon("/boot/home/missing"));
	EXPECT_EQ(NULL, PIconManager::FileIcon(NULL));

	// A link gives its target's icon.
	MakeLink("/boot/home/link", "both");
	icon.reset(PIconManager::FileIcon("/boot/home/link"));
	EXPECT_TRUE(CenterIs(icon.get(), kRed));
	MakeLink("/boot/home/picture-link", "picture.png");
	icon.reset(PIconManager::FileIcon("/boot/home/picture-link"));
	EXPECT_TRUE(CenterIs(icon.get(), kBlue));
}


TEST_F(IconManagerTest, DamagedIcons)
{
	// A 32-bit icon no translator reads ends the search.
	PutFile("/boot/home/bad", "text");
	WriteAttr("/boot/home/bad", kVornIconAttribute, 'ICON', "not a picture");
	GiveLegacy("/boot/home/bad");
	EXPECT_EQ(NULL, PIconManager::FileIcon("/boot/home/bad"));

	// A short legacy icon: what it lacks stays transparent.
	PutFile("/boot/home/short", "text");
	WriteAttr("/boot/home/short", kLargeIconAttribute, 'ICON',
		Legacy(4, kLargeIndex));
	std::unique_ptr<BBitmap> icon(PIconManager::FileIcon("/boot/home/short"));
	ASSERT_NE(nullptr, icon.get());
	const uint8* bits = (const uint8*)icon->Bits();
	EXPECT_EQ(kLargeIndex, bits[15]);
	EXPECT_EQ(B_TRANSPARENT_MAGIC_CMAP8, bits[16]);
	EXPECT_EQ(B_TRANSPARENT_MAGIC_CMAP8, bits[1023]);

	// A longer one is cut at the bitmap's size.
	PutFile("/boot/home/long", "text");
	WriteAttr("/boot/home/long", kLargeIconAttribute, 'ICON',
		Legacy(40, kLargeIndex));
	icon.reset(PIconManager::FileIcon("/boot/home/long"));
	EXPECT_TRUE(CenterIs(icon.get(), fLarge));
}


TEST_F(IconManagerTest, NodeReaderAndRawIcon)
{
	WritePNG("/boot/home/picture.png", 8, 8, kBlue);
	PutFile("/boot/home/both", "text");
	GiveVornIcon("/boot/home/both", kRed);
	GiveLegacy("/boot/home/both");

	// A node has no picture of its own to fall back on.
	BNode picture("/boot/home/picture.png");
	EXPECT_EQ(NULL, PIconManager::Icon(&picture, true, 32));
	std::unique_ptr<BBitmap> icon(PIconManager::Icon(Ref(
		"/boot/home/picture.png"), true, 32));
	EXPECT_TRUE(CenterIs(icon.get(), kBlue));
	BNode both("/boot/home/both");
	icon.reset(PIconManager::Icon(&both, true, 32));
	EXPECT_TRUE(CenterIs(icon.get(), kRed));
	icon.reset(PIconManager::Icon(&both, false, 32));
	EXPECT_TRUE(CenterIs(icon.get(), fLarge));
	EXPECT_EQ(NULL, __priv__read__(&both, true, 32, true));
	EXPECT_EQ(B_OK, both.InitCheck());
	BNode unset;
	EXPECT_EQ(NULL, PIconManager::Icon(&unset, true, 32));

	// The raw form hands out the 32-bit icon's bytes alone.
	MakeLink("/boot/home/link", "both");
	void* data = NULL;
	uint32 size = 0;
	ASSERT_TRUE(PIconManager::FileIcon("/boot/home/link", &data, &size));
	std::unique_ptr<uint8[]> owned((uint8*)data);
	EXPECT_EQ(PNGBytes(20, 20, kRed), std::string((const char*)data, size));
	data = (void*)0x1;
	EXPECT_FALSE(PIconManager::FileIcon("/boot/home/picture.png", &data,
		&size));
	EXPECT_EQ((void*)0x1, data);
}


TEST_F(IconManagerTest, SystemIconsByCode)
{
	for (const char* folder : { kTypeIconFolder, kSigIconFolder,
			kPathIconFolder })
		ASSERT_EQ(B_OK, create_directory(folder, 0755));
	std::unique_ptr<BBitmap> green = SolidBitmap(16, 16, kGreen);
	std::unique_ptr<BBitmap> yellow = SolidBitmap(16, 16, kYellow);
	std::unique_ptr<BBitmap> cyan = SolidBitmap(16, 16, kCyan);
	ASSERT_EQ(B_OK, PIconRoster::SetByType("P_VOLUME", green.get()));
	ASSERT_EQ(B_OK, PIconRoster::SetByType("P_TRASH", yellow.get()));
	ASSERT_EQ(B_OK, PIconRoster::SetByType("text/plain", cyan.get()));

	std::unique_ptr<BBitmap> icon(PIconManager::Icon(6u, ""));
	EXPECT_TRUE(CenterIs(icon.get(), kGreen));
	icon.reset(PIconManager::Icon(3u, NULL));
	EXPECT_TRUE(CenterIs(icon.get(), kYellow));
	// A name wins over the code.
	icon.reset(PIconManager::Icon(3u, "text/plain"));
	EXPECT_TRUE(CenterIs(icon.get(), kCyan));
	EXPECT_EQ(NULL, PIconManager::Icon(18u, ""));
	EXPECT_EQ(NULL, PIconManager::Icon(0u, ""));

	const char* names[] = { "P_FOLDER", "P_BROKEN_SYMLINK", "P_UNKNOWN_FILE",
		"P_TRASH", "P_TRASH_FULL", "P_HOME_FOLDER", "P_VOLUME",
		"P_BOOT_VOLUME", "P_QUERY_FOLDER", "P_CD_VOLUME", "P_FLOPPY_VOLUME",
		"P_PREF_FOLDER", "P_APPS_FOLDER", "P_BEOS_FOLDER", "P_USER_FOLDER",
		"P_USER_ICON", "P_DISKS_ICON", "P_APP_ICON" };
	for (uint32 code = 0; code < 18; code++)
		EXPECT_STREQ(names[code], SystemIconName(code));
	EXPECT_EQ(NULL, SystemIconName(18));
}


TEST_F(IconManagerTest, ApplicationsBySignature)
{
	const char* signature = "application/x-vnd.test-tool";
	std::string data = fRoot.AddVolume("Data");
	ASSERT_EQ(B_OK, create_directory("/boot/apps/Tools", 0755));
	PutFile("/Data/Tool", "");
	WriteTextAttr("/Data/Tool", "BEOS:APP_SIG", signature);
	GiveVornIcon("/Data/Tool", kMagenta);
	PutFile("/Data/Other", "");
	WriteTextAttr("/Data/Other", "BEOS:APP_SIG", "application/x-vnd.other");
	GiveVornIcon("/Data/Other", kCyan);

	// Only on another volume: found there.
	std::unique_ptr<BBitmap> icon(PIconManager::Icon(signature, true, true,
		32));
	EXPECT_TRUE(CenterIs(icon.get(), kMagenta));
	icon.reset(PIconManager::Icon("application/x-vnd.other", true, true, 32));
	EXPECT_TRUE(CenterIs(icon.get(), kCyan));

	// On the boot volume too: the boot volume is asked first.
	PutFile("/boot/apps/Tools/Tool", "");
	WriteTextAttr("/boot/apps/Tools/Tool", "BEOS:APP_SIG", signature);
	GiveVornIcon("/boot/apps/Tools/Tool", kYellow);
	GiveLegacy("/boot/apps/Tools/Tool");
	icon.reset(PIconManager::Icon(signature, true, true, 32));
	EXPECT_TRUE(CenterIs(icon.get(), kYellow));
	// The caller's flags reach the reader.
	icon.reset(PIconManager::Icon(signature, true, false, 32));
	EXPECT_TRUE(CenterIs(icon.get(), fLarge));

	// Names that are no signature, and signatures nothing carries.
	EXPECT_EQ(NULL, PIconManager::Icon(signature, false, true, 32));
	EXPECT_EQ(NULL, PIconManager::Icon("application/x-vnd.none", true, true,
		32));
	EXPECT_EQ(NULL, PIconManager::Icon("application/x-vnd.test-*", true, true,
		32));
	EXPECT_EQ(NULL, PIconManager::Icon("\" || BEOS:APP_SIG != \"", true, true,
		32));
	EXPECT_EQ(NULL, PIconManager::Icon(NULL, true, true, 32));
}


TEST(IconManagerAspect, FitsAsTheSharedFitDoes)
{
	// The fit itself is tested with AspectFit.
	BRect result = PIconManager::Aspect(BRect(0, 0, 99, 49),
		BRect(0, 0, 63, 63), true);
	EXPECT_NEAR(15.909f, result.top, 0.01);
	EXPECT_NEAR(47.091f, result.bottom, 0.01);
}


TEST(IconManagerSize, RedrawsWithTheAspectKept)
{
	vxtest::TempRoot root;

	// The same size: the very same bitmap, wherever the target lies.
	BBitmap* icon = SolidBitmap(32, 32, kRed).release();
	EXPECT_EQ(icon, PIconManager::Size(icon, BRect(0, 0, 31, 31), true, true));
	EXPECT_EQ(icon, PIconManager::Size(icon, BRect(10, 10, 41, 41), true,
		true));

	// Larger: a new bitmap drawn over all of it; the old one deleted.
	std::unique_ptr<BBitmap> large(PIconManager::Size(icon,
		BRect(0, 0, 63, 63), true, true));
	ASSERT_NE(nullptr, large.get());
	EXPECT_EQ(B_RGBA32, large->ColorSpace());
	EXPECT_EQ(BRect(0, 0, 63, 63), large->Bounds());
	for (int32 at : { 0, 31, 63 })
		EXPECT_TRUE(SameColor(kRed, PixelAt(large.get(), at, at))) << at;

	// Wide into square: centred between transparent bands; the source
	// stays when it is not to be deleted.
	std::unique_ptr<BBitmap> wide = SolidBitmap(40, 20, kBlue);
	std::unique_ptr<BBitmap> square(PIconManager::Size(wide.get(),
		BRect(0, 0, 39, 39), false, true));
	ASSERT_NE(nullptr, square.get());
	EXPECT_EQ(0, PixelAt(square.get(), 20, 2).alpha);
	EXPECT_EQ(0, PixelAt(square.get(), 20, 37).alpha);
	EXPECT_TRUE(SameColor(kBlue, PixelAt(square.get(), 20, 20)));
	EXPECT_TRUE(wide->IsValid());
	// Without the aspect kept it fills the target.
	square.reset(PIconManager::Size(wide.get(), BRect(0, 0, 39, 39), false,
		false));
	EXPECT_TRUE(SameColor(kBlue, PixelAt(square.get(), 20, 2)));

	// A legacy icon comes back in 32 bits.
	std::unique_ptr<BBitmap> legacy(new BBitmap(BRect(0, 0, 31, 31), B_CMAP8));
	memset(legacy->Bits(), kLargeIndex, legacy->BitsLength());
	square.reset(PIconManager::Size(legacy.get(), BRect(0, 0, 47, 47), false,
		true));
	EXPECT_TRUE(CenterIs(square.get(), BScreen().ColorForIndex(kLargeIndex)));

	// An invalid target: the message, NULL, and the icon left alone.
	testing::internal::CaptureStderr();
	EXPECT_EQ(NULL, PIconManager::Size(wide.get(), BRect(10, 0, 5, 5), true,
		true));
	EXPECT_EQ(NULL, PIconManager::Size(NULL, BRect(0, 10, 5, 5), true, true));
	EXPECT_EQ("PIconManager :: THE HORROR!  Passed rect invalid!\n"
		"PIconManager :: THE HORROR!  Passed rect invalid!\n",
		testing::internal::GetCapturedStderr());
	EXPECT_TRUE(wide->IsValid());
	EXPECT_EQ(NULL, PIconManager::Size(NULL, BRect(0, 0, 5, 5), true, true));
}

}	// namespace
