// The icon loader and the icon path: icons of nodes in the desktop's
// order, emblem lists, MIME-type, volume and device icons, and links that
// loop or fan out.
#include <Icon.h>
#include <IconLoader.h>
#include <RealIcon.h>

#include "IconTestSupport.h"
#include "icon/IconAttributes.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <NodeInfo.h>
#include <Path.h>
#include <Screen.h>
#include <TempRoot.h>
#include <Volume.h>
#include <fs_info.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <memory>
#include <string>

using namespace pictortest;
using BPrivate::Bitmap8RealIcon;
using BPrivate::BitmapRealIcon;
using BPrivate::LinkRealIcon;

namespace {

// The count includes the descriptor opendir itself uses, so a figure means something only next to
// another one taken the same way. It gives -1 where /proc/self/fd cannot be opened.
int
OpenFileCount()
{
	int count = 0;
	DIR* dir = opendir("/proc/self/fd");
	if (dir == NULL)
		return -1;
	while (struct dirent* entry = readdir(dir)) {
		if (entry->d_name[0] != '.')
			count++;
	}
	closedir(dir);
	return count;
}


// An index of link records, one per name, in slots from 0.
std::vector<uint8>
LinkIndex(std::initializer_list<const char*> names)
{
	// A record is the slot, 'L', the length of the name with its NUL, then the name. The list {
	// "b" } makes I D X Z, 0, 'L', 2, 'b', 0. One byte of length limits a name to 254 characters.
	std::vector<uint8> index = { 'I', 'D', 'X', 'Z' };
	uint8 slot = 0;
	for (const char* name : names) {
		index.push_back(slot++);
		index.push_back('L');
		index.push_back((uint8)(strlen(name) + 1));
		index.insert(index.end(), name, name + strlen(name) + 1);
	}
	return index;
}


// Pictures of 8 bits hold palette indices while the tests compare the blue byte of a drawn pixel,
// so an expected value has to go through the screen's palette.
uint8
BlueOfIndex(uint8 index)
{
	return BScreen(B_MAIN_SCREEN_ID).ColorForIndex(index).blue;
}


class IconLoaderTest : public ::testing::Test {
protected:
	vxtest::TempRoot fRoot;
};

}	// namespace


// Each slot gets its own value, so the value drawn tells which slot was chosen. The icon is
// written through one loader and read through a new one, so it must come from the node's
// attributes.
TEST_F(IconLoaderTest, EveryRepresentationAndSizeClass)
{
	// 32-bit pictures in the five size classes and a link as default.
	auto named = MakeFile("/boot/home/config/icons/named");
	WriteSolidIcon(*named, 200);
	auto file = MakeFile("/boot/home/file");
	{
		BIcon icon;
		PutSolid(icon, 0, 16, 10);
		PutSolid(icon, 1, 32, 20);
		PutSolid(icon, 2, 48, 30);
		PutSolid(icon, 3, 64, 40);
		PutSolid(icon, 4, 128, 50);
		icon.Map()->SetById(5, new LinkRealIcon(&icon, "named"));
		BIconLoader loader(*file, NULL);
		ASSERT_EQ(B_OK, loader.SetIcon(&icon, NULL));
	}
	BIconLoader loader(*file, NULL);
	EXPECT_TRUE(loader.HasIcons());
	std::unique_ptr<BIcon> icon(loader.GetIcon(NULL, true));
	ASSERT_NE(nullptr, icon);
	// The table walks through the size classes: up to 16 pixels slot 0 is used, 24 and 32 take
	// slot 1, 40 takes slot 2, 64 and 80 slot 3, and from 96 slot 4, even for 200, which is past
	// the largest picture.
	struct Case {
		uint32 size;
		int value;
	} cases[] = {
		{ 8, 10 }, { 16, 10 }, { 24, 20 }, { 32, 20 }, { 40, 30 },
		{ 64, 40 }, { 80, 40 }, { 96, 50 }, { 128, 50 }, { 200, 50 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.size);
		EXPECT_EQ(c.value, CentreAt(icon.get(), c.size));
	}
	// Only the default slot left: the link draws every size.
	for (uint32 slot = 0; slot < 5; slot++)
		icon->Map()->SetById(slot, NULL);
	EXPECT_EQ(200, CentreAt(icon.get(), 16));
	EXPECT_EQ(200, CentreAt(icon.get(), 128));

	// Legacy pictures alone: 16 pixels from M, every other size from L.
	auto legacy = MakeFile("/boot/home/legacy");
	WriteAttr(*legacy, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 3));
	WriteAttr(*legacy, "BEOS:L:STD_ICON", 'ICON', Legacy(32, 40));
	BIconLoader legacyLoader(*legacy, NULL);
	EXPECT_TRUE(legacyLoader.HasIcons());
	std::unique_ptr<BIcon> old(legacyLoader.GetIcon(NULL, false));
	ASSERT_NE(nullptr, old);
	EXPECT_EQ(BlueOfIndex(3), CentreAt(old.get(), 16));
	EXPECT_EQ(BlueOfIndex(40), CentreAt(old.get(), 32));
	EXPECT_EQ(BlueOfIndex(40), CentreAt(old.get(), 64));

	// Another prefix and name reach other attributes.
	auto other = MakeFile("/boot/home/other");
	// The prefix takes the place of BEOS and the name that of STD_ICON, so slot 5 ends up in
	// META:D:text/x-note.
	BIconLoader metaLoader(*other, "META");
	BIcon small;
	PutSolid(small, 5, 16, 77);
	ASSERT_EQ(B_OK, metaLoader.SetIcon(&small, "text/x-note"));
	attr_info info;
	EXPECT_EQ(B_OK, other->GetAttrInfo("META:D:text/x-note", &info));
	// The icon just stored does not count here, as it is kept under a name of its own; asking for
	// that name below finds it.
	EXPECT_FALSE(metaLoader.HasIcons());
	std::unique_ptr<BIcon> meta(metaLoader.GetIcon("text/x-note", false));
	EXPECT_EQ(77, CentreAt(meta.get(), 16));
}


TEST_F(IconLoaderTest, RemoveIcon)
{
	auto file = MakeFile("/boot/home/file");
	WriteSolidIcon(*file, 9);
	file->WriteAttr("BEOS:TYPE", 'MIMS', 0, "text/plain", 11);
	BIconLoader loader(*file, NULL);
	ASSERT_TRUE(loader.HasIcons());
	EXPECT_EQ(B_OK, loader.RemoveIcon(NULL));
	EXPECT_FALSE(loader.HasIcons());
	attr_info info;
	EXPECT_NE(B_OK, file->GetAttrInfo("BEOS:L32:STD_ICON", &info));
	EXPECT_EQ(B_OK, file->GetAttrInfo("BEOS:TYPE", &info));
	// Nothing is left to remove, and that is reported as an error, not as success.
	EXPECT_EQ(B_ERROR, loader.RemoveIcon(NULL));
}


// The sources are the node's own icon, its type's icon and the icon its preferred application has
// for the type. Each has its own value, 99, index 12 and index 33, so the centre pixel names the
// source.
TEST_F(IconLoaderTest, TrackerOrder)
{
	// A type with an icon, and an application with an icon for another
	// type.
	BMimeType typed("text/x-typed");
	ASSERT_EQ(B_OK, typed.Install());
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	memset(large.Bits(), 12, large.BitsLength());
	ASSERT_EQ(B_OK, typed.SetIcon(&large, B_LARGE_ICON));
	BMimeType plain("text/x-bare");
	ASSERT_EQ(B_OK, plain.Install());
	BMimeType app("application/x-vnd.test-app");
	ASSERT_EQ(B_OK, app.Install());
	// The same bitmap is refilled for the application. The first type still has to draw index 12
	// below, so its icon must have been stored by SetIcon and not tied to this bitmap.
	memset(large.Bits(), 33, large.BitsLength());
	ASSERT_EQ(B_OK, app.SetIconForType("text/x-bare", &large, B_LARGE_ICON));
	// An emblem on the icon path.
	auto badge = MakeFile("/boot/beos/etc/icons/emblems/badge");
	WriteSolidIcon(*badge, 44);

	struct Case {
		const char* what;
		const char* type;
		const char* preferredApp;
		int ownIcon;		// -1: none, -2: an unusable index only
		int value;			// centre at 32 pixels, -1 no icon
	} cases[] = {
		{ "own icon first", "text/x-typed", NULL, 99, 99 },
		{ "unusable own icon does not fall through", "text/x-typed", NULL,
			-2, -1 },
		{ "the type's icon", "text/x-typed", NULL, -1, BlueOfIndex(12) },
		{ "the application's icon for the type", "text/x-bare",
			"application/x-vnd.test-app", -1, BlueOfIndex(33) },
		{ "the type without icon and no application", "text/x-bare", NULL,
			-1, -1 },
		{ "no type", NULL, NULL, -1, -1 },
	};
	int n = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BString path("/boot/home/t");
		path << n++;
		auto file = MakeFile(path.String());
		BNodeInfo info(file.get());
		if (c.type != NULL) {
			ASSERT_EQ(B_OK, info.SetType(c.type));
		}
		if (c.preferredApp != NULL) {
			ASSERT_EQ(B_OK, info.SetPreferredApp(c.preferredApp));
		}
		if (c.ownIcon >= 0)
			WriteSolidIcon(*file, (uint8)c.ownIcon);
		else if (c.ownIcon == -2) {
			// The attribute is there but yields no icon. The search must stop at it: going on to
			// the type text/x-typed would draw index 12, and the case expects no icon.
			WriteAttr(*file, "BEOS:D:STD_ICON", 'iICO',
				{ 'I', 'D', 'X', 'Z', 5, '8', 0, 32, 0, 0, 0 });
		}

		BIconLoader loader(*file, NULL);
		std::unique_ptr<BIcon> icon(loader.GetTrackerIcon(false));
		EXPECT_EQ(c.value, CentreAt(icon.get(), 32));
		auto target = MakeBitmap(32, 32);
		EXPECT_EQ(c.value >= 0 ? B_OK : B_ERROR,
			loader.RenderTrackerIcon(target.get(), true));
		if (c.value >= 0) {
			// With emblems asked for, each emblem's icon is looked up: an
			// installed type's, or the one under "emblems/" on the icon
			// path. They change nothing that is drawn.
			BMessage emblems;
			emblems.AddString("emblem:name", "text/x-typed");
			emblems.AddString("emblem:name", "badge");
			emblems.AddString("emblem:name", "nowhere");
			ASSERT_EQ(B_OK, loader.WriteEmblems(&emblems));
			// Static, because a lambda without captures can use a static variable but not an
			// automatic one. It also keeps its contents from case to case, so it has to be cleared
			// before use.
			static std::vector<std::string> sFound;
			sFound.clear();
			BPrivate::gEmblemLookupHook = [](const char* name,
					const BIcon* found) {
				sFound.push_back(std::string(name) + (found != NULL
					? " found" : " missing"));
			};
			auto with = MakeBitmap(32, 32);
			auto without = MakeBitmap(32, 32);
			EXPECT_EQ(B_OK, loader.RenderTrackerIcon(with.get(), true));
			EXPECT_EQ((std::vector<std::string>{ "text/x-typed found",
				"badge found", "nowhere missing" }), sFound);
			sFound.clear();
			EXPECT_EQ(B_OK, loader.RenderTrackerIcon(without.get(), false));
			EXPECT_TRUE(sFound.empty());
			// The hook is global and would go on recording the renderings of later cases and
			// tests.
			BPrivate::gEmblemLookupHook = NULL;
			EXPECT_EQ(0, memcmp(with->Bits(), without->Bits(),
				with->BitsLength()));
		}
	}
	// Unfit targets are refused.
	auto file = MakeFile("/boot/home/own");
	WriteSolidIcon(*file, 5);
	BIconLoader loader(*file, NULL);
	// The file has an icon of its own, so the refusal comes from the 8-bit target and not from a
	// missing icon.
	auto cmap = MakeBitmap(32, 32, B_CMAP8);
	EXPECT_EQ(B_ERROR, loader.RenderTrackerIcon(cmap.get(), false));
}


TEST_F(IconLoaderTest, EmblemListBytes)
{
	auto file = MakeFile("/boot/home/file");
	BIconLoader loader(*file, NULL);
	BMessage emblems;
	emblems.AddString("emblem:name", "a");
	emblems.AddInt32("emblem:slot", 2);
	emblems.AddFloat("emblem:size", 16);
	emblems.AddString("emblem:name", "b");
	// Here -1 in both fields stands for not set: the record is written without them, and reading
	// gives -1 back.
	emblems.AddInt32("emblem:slot", -1);
	emblems.AddFloat("emblem:size", -1);
	ASSERT_EQ(B_OK, loader.WriteEmblems(&emblems));

	std::vector<uint8> data;
	type_code type;
	ASSERT_TRUE(ReadAttr(*file, "BEOS:EMBLEMS", &type, &data));
	EXPECT_EQ((type_code)'EmbL', type);
	// After the header each emblem has a flag byte, a length byte and the payload. For "a" the
	// flags are 0x30 and the length is 2 for the name with NUL, 4 for the slot and 4 for the size,
	// 10 in all; 0x41800000 is 16.0 as a float. For "b" no flag is set and the payload is 2 bytes.
	EXPECT_EQ(Concat({ { 'L', 'b', 'm', 'E', 0x30, 10, 'a', 0 }, LE32(2),
		LE32(0x41800000), { 0x00, 2, 'b', 0 } }), data);

	BMessage read;
	ASSERT_EQ(B_OK, loader.GetEmblems(&read));
	const char* name[2] = { NULL, NULL };
	int32 slot[2] = { 0, 0 };
	float size[2] = { 0, 0 };
	for (int32 i = 0; i < 2; i++) {
		EXPECT_EQ(B_OK, read.FindString("emblem:name", i, &name[i]));
		EXPECT_EQ(B_OK, read.FindInt32("emblem:slot", i, &slot[i]));
		EXPECT_EQ(B_OK, read.FindFloat("emblem:size", i, &size[i]));
	}
	EXPECT_STREQ("a", name[0]);
	EXPECT_STREQ("b", name[1]);
	EXPECT_EQ(2, slot[0]);
	EXPECT_EQ(-1, slot[1]);
	EXPECT_EQ(16.0f, size[0]);
	EXPECT_EQ(-1.0f, size[1]);

	// Lists that leave the stored one alone.
	BMessage none;
	EXPECT_EQ(B_ERROR, loader.WriteEmblems(&none));
	BMessage emptyName;
	emptyName.AddString("emblem:name", "");
	// Unlike a message without names, an empty name is accepted but dropped: what is stored
	// afterwards is the bare four-byte header, so the two emblems written before are gone.
	EXPECT_EQ(B_OK, loader.WriteEmblems(&emptyName));
	ASSERT_TRUE(ReadAttr(*file, "BEOS:EMBLEMS", NULL, &data));
	EXPECT_EQ((std::vector<uint8>{ 'L', 'b', 'm', 'E' }), data);
	ASSERT_EQ(B_OK, loader.WriteEmblems(&emblems));
	// 246 bytes of name fit the length byte with both fields, 247 not.
	BMessage longest;
	// The length byte counts name, NUL and both fields: 246 + 1 + 4 + 4 = 255, the most a byte can
	// hold. One more character makes 256.
	longest.AddString("emblem:name", std::string(246, 'x').c_str());
	longest.AddInt32("emblem:slot", 1);
	longest.AddFloat("emblem:size", 2);
	EXPECT_EQ(B_OK, loader.WriteEmblems(&longest));
	BMessage readLongest;
	ASSERT_EQ(B_OK, loader.GetEmblems(&readLongest));
	const char* longName = NULL;
	ASSERT_EQ(B_OK, readLongest.FindString("emblem:name", 0, &longName));
	EXPECT_EQ(std::string(246, 'x'), longName);
	// The known list is stored again and its bytes are kept, so that the refused write below can
	// be shown to change nothing.
	ASSERT_EQ(B_OK, loader.WriteEmblems(&emblems));
	ASSERT_TRUE(ReadAttr(*file, "BEOS:EMBLEMS", NULL, &data));
	BMessage tooLong;
	tooLong.AddString("emblem:name", std::string(247, 'x').c_str());
	tooLong.AddInt32("emblem:slot", 1);
	tooLong.AddFloat("emblem:size", 2);
	tooLong.AddInt32("emblem:slot", 1);
	EXPECT_NE(B_OK, loader.WriteEmblems(&tooLong));
	std::vector<uint8> after;
	ASSERT_TRUE(ReadAttr(*file, "BEOS:EMBLEMS", NULL, &after));
	EXPECT_EQ(data, after);
}


// GetEmblems keeps the names read before a bad record, so a caller that gets B_ERROR may still
// find names in the message.
TEST_F(IconLoaderTest, HostileEmblemLists)
{
	// After the header each record is flags, length and payload. Length 9 with 2 bytes left is an
	// error, while two stray bytes at the end are ignored. Flags 0x30 need 8 bytes of fields, so a
	// length of 8 leaves nothing for a name.
	struct Case {
		const char* what;
		std::vector<uint8> data;
		status_t status;
		std::vector<std::string> names;
	} cases[] = {
		{ "short", { 'L', 'b', 'm' }, B_ERROR, {} },
		{ "wrong header", { 'E', 'm', 'b', 'L', 0, 2, 'a', 0 }, B_ERROR, {} },
		{ "empty record skipped", { 'L', 'b', 'm', 'E', 0, 0, 0, 2, 'c', 0 },
			B_OK, { "c" } },
		{ "record past the end", { 'L', 'b', 'm', 'E', 0, 2, 'a', 0, 0, 9,
			'b', 0 }, B_ERROR, { "a" } },
		{ "fields longer than the record", { 'L', 'b', 'm', 'E', 0x30, 8,
			1, 2, 3, 4, 5, 6, 7, 8 }, B_ERROR, {} },
		{ "name without NUL", { 'L', 'b', 'm', 'E', 0, 3, 'x', 'y', 'z' },
			B_OK, { "xyz" } },
		{ "trailing bytes", { 'L', 'b', 'm', 'E', 0, 2, 'a', 0, 7, 7 },
			B_OK, { "a" } },
	};
	auto file = MakeFile("/boot/home/file");
	BIconLoader loader(*file, NULL);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		WriteAttr(*file, "BEOS:EMBLEMS", 'EmbL', c.data);
		BMessage read;
		EXPECT_EQ(c.status, loader.GetEmblems(&read));
		std::vector<std::string> names;
		const char* name;
		for (int32 i = 0; read.FindString("emblem:name", i, &name) == B_OK;
				i++)
			names.push_back(name);
		EXPECT_EQ(c.names, names);
	}
	file->RemoveAttr("BEOS:EMBLEMS");
	BMessage read;
	EXPECT_EQ(B_ERROR, loader.GetEmblems(&read));
}


TEST_F(IconLoaderTest, IconPath)
{
	auto user = MakeFile("/boot/home/config/icons/general/i-floppy");
	WriteSolidIcon(*user, 1);
	auto system = MakeFile("/boot/beos/etc/icons/general/i-floppy");
	WriteSolidIcon(*system, 2);
	auto systemOnly = MakeFile("/boot/beos/etc/icons/general/i-tape");
	WriteSolidIcon(*systemOnly, 3);
	BMimeType text("text/plain");
	ASSERT_EQ(B_OK, text.Install());
	// A database file of a type that is not installed as a valid type.
	MakeFile("/boot/home/config/settings/beos_mime/odd");

	// The user's icons come before the system's, and installed MIME types are found too, in lower
	// case: "Text/Plain" gives text/plain. Names that climb with ".." or start with "/" are
	// refused even though the files they point to exist.
	struct Case {
		const char* name;
		const char* path;
	} cases[] = {
		{ "general/i-floppy", "/boot/home/config/icons/general/i-floppy" },
		{ "general/i-tape", "/boot/beos/etc/icons/general/i-tape" },
		{ "Text/Plain", "/boot/home/config/settings/beos_mime/text/plain" },
		{ "text/x-missing", NULL },
		{ "general/i-none", NULL },
		{ "../settings/beos_mime/text/plain", NULL },
		{ "/boot/home/config/icons/general/i-floppy", NULL },
		{ "", NULL },
		{ NULL, NULL },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name != NULL ? c.name : "(null)");
		BPath path;
		EXPECT_EQ(c.path != NULL ? B_OK : B_ERROR,
			BIconLoader::GetIconPath(c.name, path));
		// The three entry points must agree on each name: a path, a true answer and a loader come
		// together or not at all.
		EXPECT_EQ(c.path != NULL, BIconLoader::IsInIconPath(c.name));
		if (c.path != NULL) {
			EXPECT_STREQ(c.path, path.Path());
		}
		std::unique_ptr<BIconLoader> loader(
			BIconLoader::GetIconLoader(c.name));
		EXPECT_EQ(c.path != NULL, loader != nullptr);
	}
	std::unique_ptr<BIconLoader> loader(
		BIconLoader::GetIconLoader("general/i-floppy"));
	std::unique_ptr<BIcon> icon(loader->GetIcon(NULL, false));
	EXPECT_EQ(1, CentreAt(icon.get(), 32));
}


TEST_F(IconLoaderTest, MimeTypeIcons)
{
	BMimeType type("image/x-Thing");
	ASSERT_EQ(B_OK, type.Install());
	BPath path("/boot/home/config/settings/beos_mime/image/x-thing");
	BNode node(path.Path());
	ASSERT_EQ(B_OK, node.InitCheck());
	WriteSolidIcon(node, 61, "META", NULL);
	WriteSolidIcon(node, 62, "META", "text/plain");

	std::unique_ptr<BIcon> own(BIconLoader::GetMimeTypeIcon(&type, NULL));
	EXPECT_EQ(61, CentreAt(own.get(), 32));
	std::unique_ptr<BIcon> forType(BIconLoader::GetMimeTypeIcon(&type,
		"text/plain"));
	EXPECT_EQ(62, CentreAt(forType.get(), 32));
	// A type for which the database entry holds no icon gives NULL, not the entry's own icon with
	// value 61.
	EXPECT_EQ(nullptr, BIconLoader::GetMimeTypeIcon(&type, "text/other"));
	BMimeType missing("image/x-missing");
	EXPECT_EQ(nullptr, BIconLoader::GetMimeTypeIcon(&missing, NULL));
	EXPECT_EQ(nullptr, BIconLoader::GetMimeTypeIcon(NULL, NULL));
}


TEST_F(IconLoaderTest, DeviceNames)
{
	// The name follows from the path alone; the test makes no device or icon file. A path must lie
	// under "/dev/", so "/devices/disk/floppy" gives nothing, and "atapi" and "ata" are told apart
	// although one begins with the other.
	struct Case {
		const char* path;
		const char* name;
	} cases[] = {
		{ "/dev/disk/ide/atapi/0/master/raw", "general/i-cdrom" },
		{ "/dev/disk/ide/ata/0/master/raw", "general/i-harddrive" },
		{ "/dev/disk/floppy/raw", "general/i-floppy" },
		{ "/dev/disk/virtual/Data/raw", "general/i-virtualdrive" },
		{ "/dev/null", NULL },
		{ "/boot", NULL },
		{ "/devices/disk/floppy", NULL },
		{ NULL, NULL },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path != NULL ? c.path : "(null)");
		const char* name = BPrivate::GetNewDeviceIcon(c.path);
		if (c.name == NULL)
			EXPECT_EQ(nullptr, name);
		else
			EXPECT_STREQ(c.name, name);
	}

	// The match is exact: the letters D, L and M with the prefix BEOS and the name STD_ICON. Extra
	// digits, another prefix or a trailing character fail it.
	struct NameCase {
		const char* name;
		bool icon;
		bool emblem;
	} names[] = {
		{ "BEOS:D:STD_ICON", true, false },
		{ "BEOS:L:STD_ICON", true, false },
		{ "BEOS:M:STD_ICON", true, false },
		{ "BEOS:L32:STD_ICON", false, false },
		{ "META:L:STD_ICON", false, false },
		{ "BEOS:L:STD_ICON2", false, false },
		{ "BEOS:EMBLEMS", false, true },
		{ "BEOS:EMBLEMS2", false, false },
		{ NULL, false, false },
	};
	for (const NameCase& c : names) {
		SCOPED_TRACE(c.name != NULL ? c.name : "(null)");
		EXPECT_EQ(c.icon, BIconLoader::IsIconAttributeName(c.name));
		EXPECT_EQ(c.emblem, BIconLoader::IsEmblemAttributeName(c.name));
	}
}


TEST_F(IconLoaderTest, VolumeAndDeviceIcons)
{
	fRoot.AddVolume("Data");
	BNode topNode("/Data");
	struct stat st;
	ASSERT_EQ(B_OK, topNode.GetStat(&st));
	BVolume volume(st.st_dev);
	ASSERT_EQ(B_OK, volume.InitCheck());
	fs_info info;
	ASSERT_EQ(B_OK, fs_stat_dev(volume.Device(), &info));
	// Points into info, which therefore has to live as long as devicePath is used.
	const char* devicePath = info.device_name;

	// Nothing on the icon path: the platform's own 8-bit pictures.
	std::unique_ptr<BIcon> fallback(BIconLoader::GetVolumeIcon(&volume));
	ASSERT_NE(nullptr, fallback);
	EXPECT_NE(nullptr, dynamic_cast<Bitmap8RealIcon*>(
		fallback->Map()->ById(0)));
	EXPECT_NE(nullptr, dynamic_cast<Bitmap8RealIcon*>(
		fallback->Map()->ById(5)));
	EXPECT_NE(-1, CentreAt(fallback.get(), 32));

	// The generic icon of the device on the icon path.
	auto generic = MakeFile("/boot/beos/etc/icons/general/i-virtualdrive");
	WriteSolidIcon(*generic, 71);
	std::unique_ptr<BIcon> byName(BIconLoader::GetVolumeIcon(&volume));
	EXPECT_EQ(71, CentreAt(byName.get(), 32));
	std::unique_ptr<BIcon> device(BIconLoader::GetDeviceIcon(devicePath, -1,
		true));
	EXPECT_EQ(71, CentreAt(device.get(), 32));

	// The root folder's own icon wins, and a mounted volume's device icon
	// is its volume icon.
	BDirectory root;
	ASSERT_EQ(B_OK, volume.GetRootDirectory(&root));
	WriteSolidIcon(root, 72);
	std::unique_ptr<BIcon> own(BIconLoader::GetVolumeIcon(&volume));
	EXPECT_EQ(72, CentreAt(own.get(), 32));
	// The floppy path does not decide here: nothing on the icon path is named i-floppy, so 72 can
	// come only from the mounted volume.
	std::unique_ptr<BIcon> mounted(BIconLoader::GetDeviceIcon(
		"/dev/disk/floppy/raw", volume.Device(), false));
	EXPECT_EQ(72, CentreAt(mounted.get(), 32));

	// A device nobody knows: an icon without pictures, which cannot draw.
	std::unique_ptr<BIcon> unknown(BIconLoader::GetDeviceIcon(
		"/dev/disk/floppy/raw", volume.Device(), true));
	// With the last argument true the mounted volume is passed over: the path decides, and
	// i-floppy is not on the icon path. An icon object is returned all the same.
	ASSERT_NE(nullptr, unknown);
	auto target = MakeBitmap(32, 32);
	EXPECT_EQ(B_BAD_VALUE, unknown->Render(target.get()));
	EXPECT_EQ(nullptr, BIconLoader::GetVolumeIcon(NULL));
}


// Stored links can loop or fan out: every load ends soon and leaves no
// file open but the icon's own node.
TEST_F(IconLoaderTest, LinkChainsAreBounded)
{
	// Six icons on the icon path, each linking to all six.
	const char* names[] = { "f0", "f1", "f2", "f3", "f4", "f5" };
	// Followed without a bound, the links multiply by six at each level: 6, 36, 216 and over 60
	// million at the tenth.
	for (uint8 i = 0; i < 6; i++) {
		BString path("/boot/home/config/icons/");
		path << names[i];
		auto file = MakeFile(path.String());
		WriteAttr(*file, "BEOS:D:STD_ICON", 'iICO',
			LinkIndex({ "f0", "f1", "f2", "f3", "f4", "f5" }));
		WriteAttr(*file, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 20 + i));
	}
	// Two icons linking to each other.
	auto a = MakeFile("/boot/home/config/icons/a");
	WriteAttr(*a, "BEOS:D:STD_ICON", 'iICO', LinkIndex({ "b" }));
	WriteAttr(*a, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 4));
	auto b = MakeFile("/boot/home/config/icons/b");
	WriteAttr(*b, "BEOS:D:STD_ICON", 'iICO', LinkIndex({ "a" }));
	WriteAttr(*b, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 5));
	auto fan = MakeFile("/boot/home/fan");
	WriteAttr(*fan, "BEOS:D:STD_ICON", 'iICO',
		LinkIndex({ "f0", "f1", "f2", "f3", "f4", "f5" }));
	// Past the load's bound links are not found and the rest of the index
	// is not used: what was read before and the legacy picture decide.
	WriteAttr(*fan, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 6));

	// Taken after the test files are open, so they are part of the baseline and only what the
	// icons add is counted.
	int before = OpenFileCount();
	ASSERT_GT(before, 0);
	auto start = std::chrono::steady_clock::now();

	std::unique_ptr<BIcon> fanned(new BIcon(*fan, NULL, NULL));
	EXPECT_EQ(B_OK, fanned->InitCheck());
	// The icon holds its own node copy and nothing else.
	EXPECT_LE(OpenFileCount(), before + 1);
	// Where the load stops decides which picture is drawn, so the test asks only for some picture
	// and not for a value.
	EXPECT_NE(-1, CentreAt(fanned.get(), 16));

	// a links to b, whose link back to a is on the chain: b is read
	// from its legacy picture, and a draws b's.
	std::unique_ptr<BIcon> cycle(new BIcon(*a, NULL, NULL));
	ASSERT_EQ(B_OK, cycle->InitCheck());
	auto* link = dynamic_cast<LinkRealIcon*>(cycle->Map()->ById(0));
	ASSERT_NE(nullptr, link);
	// Index 5 is b's legacy picture. The legacy picture of a itself, index 4, must not be drawn,
	// since its link in slot 0 could be used.
	EXPECT_EQ(BlueOfIndex(5), CentreAt(cycle.get(), 16));
	EXPECT_LE(OpenFileCount(), before + 2);

	// A bound on the time that only a runaway load exceeds.
	EXPECT_LT(std::chrono::steady_clock::now() - start,
		std::chrono::seconds(60));
	fanned.reset();
	cycle.reset();
	// With both icons gone the count must be exactly the baseline again, so neither the icons nor
	// their links may leave a file open.
	EXPECT_EQ(before, OpenFileCount());
}
