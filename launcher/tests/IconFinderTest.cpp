// The icon finder's fixed order, the kinds of entries and the lookups by
// code, type, signature and path.
#include "IconFinder.h"
#include "IconManager.h"
#include "IconRoster.h"
#include "LauncherTestSupport.h"

#include <DataDecoders.h>
#include <Directory.h>
#include <Entry.h>
#include <Path.h>
#include <Screen.h>

#include <functional>
#include <memory>
#include <string>

using namespace wqltest;

namespace {

// Each source has a colour of its own, so the centre pixel of a found bitmap shows which source
// supplied it.
const rgb_color kPathColour = { 200, 0, 0, 255 };
const rgb_color kVornColour = { 0, 200, 0, 255 };
const rgb_color kImageColour = { 0, 0, 200, 255 };
const rgb_color kTypeColour = { 200, 200, 0, 255 };
const rgb_color kSigColour = { 0, 200, 200, 255 };
const rgb_color kUnknownColour = { 200, 0, 200, 255 };
const rgb_color kFolderColour = { 100, 50, 0, 255 };
const rgb_color kVolumeColour = { 0, 100, 50, 255 };
const rgb_color kCDColour = { 50, 0, 100, 255 };
const rgb_color kBrokenColour = { 100, 100, 100, 255 };
// A palette index rather than a colour; the expected colour is looked up on the screen when the
// test runs.
const uint8 kLegacyIndex = 0x2a;

const char* const kType = "text/x-finder";
const char* const kSignature = "application/x-vnd.finder-test";


// Succeeds for an entry that does not exist if its folder does, and keeps a link as the link
// itself. After a failure the test goes on with an unset ref.
entry_ref
Ref(const char* path)
{
	entry_ref ref;
	EXPECT_EQ(B_OK, get_ref_for_path(path, &ref)) << path;
	return ref;
}


// Gives each test its own root with the three roster folders in place, and helpers to fill the
// type roster and to read stored icons back as raw bytes.
class IconFinderTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		for (const char* folder : { kTypeIconFolder, kSigIconFolder,
				kPathIconFolder })
			ASSERT_EQ(B_OK, create_directory(folder, 0755));
	}

	void Register(const char* type, rgb_color color)
	{
		// The bitmap stays owned here and is freed on return. A failed ASSERT leaves only this
		// helper, not the test that called it.
		std::unique_ptr<BBitmap> icon = SolidBitmap(16, 16, color);
		ASSERT_EQ(B_OK, PIconRoster::SetByType(type, icon.get()));
	}

	// P_DISKS_ICON is left out on purpose of the set: KindsOfEntries expects the root to have a
	// name but no bitmap until it registers that icon itself.
	void RegisterSystemIcons()
	{
		Register("P_UNKNOWN_FILE", kUnknownColour);
		Register("P_FOLDER", kFolderColour);
		Register("P_VOLUME", kVolumeColour);
		Register("P_CD_VOLUME", kCDColour);
		Register("P_BROKEN_SYMLINK", kBrokenColour);
	}

	// Reads the stored file as it is, for comparison with what the byte lookup returns.
	std::string RosterBytes(const char* folder, const char* key)
	{
		return GetFile(__store__as__(folder, key).String());
	}

	vxtest::TempRoot fRoot;
};


// Walks down the finder's order of sources. Each row's file lacks the source that won the row
// before it but still carries some of lower rank, so a wrong order shows up as a wrong name or
// colour. Bitmap and byte lookups are checked side by side because they do not use the same
// sources: the byte lookup passes over the legacy icon and the file's own picture.
TEST_F(IconFinderTest, EachSourceInTurnIsFirst)
{
	RegisterSystemIcons();
	Register(kType, kTypeColour);
	std::unique_ptr<BBitmap> sigIcon = SolidBitmap(16, 16, kSigColour);
	ASSERT_EQ(B_OK, PIconRoster::SetBySig(kSignature, sigIcon.get()));
	const rgb_color legacyColour = BScreen().ColorForIndex(kLegacyIndex);
	// One byte for each pixel of a 32 by 32 icon, 1024 in all, each holding the same index.
	const std::string legacy(1024, (char)kLegacyIndex);

	// Sets type and signature together, so a row that ends at the type icon also shows that the
	// type is asked before the signature.
	auto typed = [](const char* path) {
		WriteTextAttr(path, "BEOS:TYPE", kType);
		WriteTextAttr(path, "BEOS:APP_SIG", kSignature);
	};
	auto vorn = [](const char* path) {
		WriteAttr(path, kVornIconAttribute, 'ICON',
			PNGBytes(20, 20, kVornColour));
	};

	// The functions capture the locals above by reference, so the rows must not outlive this test
	// body.
	const struct Row {
		const char*					what;
		const char*					path;
		std::function<void()>		make;
		const char*					name;
		rgb_color					color;
		// What the byte lookup finds: the name and where its bytes are.
		const char*					rawName;
		// A function and not a string, because the first row's roster file is written only when
		// make runs.
		std::function<std::string()> rawBytes;
	} rows[] = {
		{ "path roster", "/boot/home/one.png", [&] {
				WritePNG("/boot/home/one.png", 12, 12, kImageColour);
				typed("/boot/home/one.png");
				vorn("/boot/home/one.png");
				WriteAttr("/boot/home/one.png", kLargeIconAttribute, 'ICON',
					legacy);
				// The path icon is stored last, on a file that already has a 32-bit icon, a legacy
				// icon, a type and a signature, and must win over all of them.
				std::unique_ptr<BBitmap> icon = SolidBitmap(16, 16,
					kPathColour);
				ASSERT_EQ(B_OK, PIconRoster::SetByPath("/boot/home/one.png",
					icon.get()));
			}, "/boot/home/one.png", kPathColour, "/boot/home/one.png", [&] {
				return RosterBytes(kPathIconFolder, "/boot/home/one.png");
			} },
		{ "32-bit icon", "/boot/home/two.png", [&] {
				WritePNG("/boot/home/two.png", 12, 12, kImageColour);
				typed("/boot/home/two.png");
				vorn("/boot/home/two.png");
				WriteAttr("/boot/home/two.png", kLargeIconAttribute, 'ICON',
					legacy);
			}, "/boot/home/two.png", kVornColour, "/boot/home/two.png", [&] {
				// The attribute's content comes back unchanged, so it equals a freshly encoded
				// picture of the same size and colour.
				return PNGBytes(20, 20, kVornColour);
			} },
		{ "legacy icon", "/boot/home/three", [&] {
				// The bitmap comes from the legacy icon under the file's path, while the byte
				// lookup goes on to the type roster; hence the two names differ.
				PutFile("/boot/home/three", "text");
				typed("/boot/home/three");
				WriteAttr("/boot/home/three", kLargeIconAttribute, 'ICON',
					legacy);
			}, "/boot/home/three", legacyColour, kType, [&] {
				return RosterBytes(kTypeIconFolder, kType);
			} },
		{ "own picture", "/boot/home/four.png", [&] {
				// With neither icon attribute, the picture in the file itself is used for the
				// bitmap; the bytes again come from the type roster.
				WritePNG("/boot/home/four.png", 12, 12, kImageColour);
				typed("/boot/home/four.png");
			}, "/boot/home/four.png", kImageColour, kType, [&] {
				return RosterBytes(kTypeIconFolder, kType);
			} },
		{ "type roster", "/boot/home/five", [&] {
				PutFile("/boot/home/five", "text");
				typed("/boot/home/five");
			}, kType, kTypeColour, kType, [&] {
				return RosterBytes(kTypeIconFolder, kType);
			} },
		{ "signature roster", "/boot/home/six", [&] {
				PutFile("/boot/home/six", "text");
				// A type the roster does not know moves on.
				WriteTextAttr("/boot/home/six", "BEOS:TYPE", "text/x-other");
				// The signature is reached only because text/x-other has no icon in the roster.
				WriteTextAttr("/boot/home/six", "BEOS:APP_SIG", kSignature);
			}, kSignature, kSigColour, kSignature, [&] {
				return RosterBytes(kSigIconFolder, kSignature);
			} },
		{ "system icon", "/boot/home/seven", [&] {
				// No attributes at all leave only the generic file icon.
				PutFile("/boot/home/seven", "text");
			}, "P_UNKNOWN_FILE", kUnknownColour, "P_UNKNOWN_FILE", [&] {
				return RosterBytes(kTypeIconFolder, "P_UNKNOWN_FILE");
			} },
	};

	for (const Row& row : rows) {
		SCOPED_TRACE(row.what);
		// Must run before the lookups and before rawBytes, since it creates the file and, in the
		// first row, the roster icon.
		row.make();

		found_icon byPath = PIconFinder::FindTrackerIcon(row.path);
		EXPECT_STREQ(row.name, byPath.name.String());
		EXPECT_TRUE(CenterIs(byPath.bitmap.get(), row.color));

		// The same entry through a ref and then a BPath must give the same name as the plain path.
		entry_ref ref = Ref(row.path);
		found_icon byRef = PIconFinder::FindTrackerIcon(&ref);
		EXPECT_STREQ(row.name, byRef.name.String());
		EXPECT_TRUE(CenterIs(byRef.bitmap.get(), row.color));

		BPath path(row.path);
		found_icon byBPath = PIconFinder::FindTrackerIcon(&path);
		EXPECT_STREQ(row.name, byBPath.name.String());

		found_icon_data raw = PIconFinder::FindTrackerIcon(row.path, true);
		EXPECT_STREQ(row.rawName, raw.name.String());
		std::string expected = row.rawBytes();
		// Without this stop, two empty results would compare as equal and the row would prove
		// nothing.
		ASSERT_FALSE(expected.empty());
		EXPECT_EQ(expected.size(), raw.size);
		// Built with an explicit size because image data can contain zero bytes, which would end a
		// plain C string early.
		EXPECT_EQ(expected, std::string((const char*)raw.data.get(),
			raw.size));
		found_icon_data rawRef = PIconFinder::FindTrackerIcon(&ref, true);
		EXPECT_STREQ(row.rawName, rawRef.name.String());
	}
}


// Checks which system icon stands for volumes, folders, missing files, links and the root. The
// bitmap and byte lookups are expected to disagree in two cases: a folder on a read-only volume,
// and a broken link.
TEST_F(IconFinderTest, KindsOfEntries)
{
	RegisterSystemIcons();
	fRoot.AddVolume("CD");
	ASSERT_EQ(B_OK, create_directory("/CD/folder", 0755));
	// Made read-only only after the folder exists, since nothing could be created on it
	// afterwards. The read-only state is what this test uses to get P_CD_VOLUME.
	fRoot.SetVolumeReadOnly("CD", true);

	// name belongs to the bitmap lookup and rawName to the byte lookup; only /CD/folder has
	// different ones.
	const struct {
		const char*	path;
		const char*	name;
		rgb_color	color;
		const char*	rawName;
	} table[] = {
		{ "/boot", "P_VOLUME", kVolumeColour, "P_VOLUME" },
		{ "/boot/home", "P_FOLDER", kFolderColour, "P_FOLDER" },
		{ "/CD", "P_CD_VOLUME", kCDColour, "P_CD_VOLUME" },
		// Inside a read-only volume the byte lookup names the volume.
		{ "/CD/folder", "P_FOLDER", kFolderColour, "P_CD_VOLUME" },
		{ "/boot/home/missing", "P_UNKNOWN_FILE", kUnknownColour,
			"P_UNKNOWN_FILE" },
	};
	for (const auto& row : table) {
		found_icon found = PIconFinder::FindTrackerIcon(row.path);
		EXPECT_STREQ(row.name, found.name.String()) << row.path;
		EXPECT_TRUE(CenterIs(found.bitmap.get(), row.color)) << row.path;
		found_icon_data raw = PIconFinder::FindTrackerIcon(row.path, true);
		EXPECT_STREQ(row.rawName, raw.name.String()) << row.path;
		EXPECT_GT(raw.size, 0u) << row.path;
	}

	// A link in the launcher folder: under its target's path, or broken.
	PutFile("/boot/home/target", "text");
	WriteTextAttr("/boot/home/target", "BEOS:TYPE", kType);
	Register(kType, kTypeColour);
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/QuickLaunch", 0755));
	// Two steps up from the launcher folder lead to /boot/home, so this link ends at
	// /boot/home/target.
	MakeLink("/boot/home/config/QuickLaunch/Target", "../../target");
	MakeLink("/boot/home/config/QuickLaunch/Home", "/boot/home");
	MakeLink("/boot/home/config/QuickLaunch/Gone", "/boot/home/removed");

	// The link is followed: the icon is that of the target's type.
	entry_ref link = Ref("/boot/home/config/QuickLaunch/Target");
	found_icon found = PIconFinder::FindTrackerIcon(&link);
	EXPECT_STREQ(kType, found.name.String());
	entry_ref folderLink = Ref("/boot/home/config/QuickLaunch/Home");
	found = PIconFinder::FindTrackerIcon(&folderLink);
	EXPECT_STREQ("P_FOLDER", found.name.String());
	entry_ref gone = Ref("/boot/home/config/QuickLaunch/Gone");
	found = PIconFinder::FindTrackerIcon(&gone);
	EXPECT_STREQ("P_BROKEN_SYMLINK", found.name.String());
	EXPECT_TRUE(CenterIs(found.bitmap.get(), kBrokenColour));
	// The byte lookup takes the link's own path: no icon of its own, no
	// type; not a folder.
	found_icon_data raw = PIconFinder::FindTrackerIcon(&link, true);
	EXPECT_STREQ(kType, raw.name.String());
	// The bitmap lookup named this same link P_BROKEN_SYMLINK; the byte lookup treats it as an
	// ordinary file.
	raw = PIconFinder::FindTrackerIcon(&gone, true);
	EXPECT_STREQ("P_UNKNOWN_FILE", raw.name.String());

	// The root folder's entry is named ".".
	entry_ref root = Ref("/");
	// Stops the test if the name differs, because the root checks that follow depend on it.
	ASSERT_STREQ(".", root.name);
	found = PIconFinder::FindTrackerIcon(&root);
	EXPECT_STREQ("P_DISKS_ICON", found.name.String());
	// The name is given even though no such icon is registered yet.
	EXPECT_EQ(NULL, found.bitmap.get());
	// Redrawn, it falls back to the path lookup.
	found = PIconFinder::FindTrackerIcon(BRect(0, 0, 47, 47), &root);
	// Compared with the path lookup's own answer, so the check holds whichever icon that lookup
	// picks for the root.
	EXPECT_STREQ(PIconFinder::FindTrackerIcon(decode_ref(root).String())
		.name.String(), found.name.String());
	EXPECT_STRNE("P_DISKS_ICON", found.name.String());
	ASSERT_NE(nullptr, found.bitmap.get());
	EXPECT_EQ(BRect(0, 0, 47, 47), found.bitmap->Bounds());
	// Once the icon is in the type roster, the same ref lookup delivers its bitmap too.
	Register("P_DISKS_ICON", kWhite);
	found = PIconFinder::FindTrackerIcon(&root);
	EXPECT_TRUE(CenterIs(found.bitmap.get(), kWhite));
}


// Only the folder icon is registered, while /boot is a volume. Both lookups must come back empty,
// with no name, no picture and a size of 0, instead of borrowing the folder's icon.
TEST_F(IconFinderTest, KindWithoutItsSystemIcon)
{
	// No other system icon stands in for a missing one.
	Register("P_FOLDER", kFolderColour);
	found_icon found = PIconFinder::FindTrackerIcon("/boot");
	EXPECT_STREQ("", found.name.String());
	EXPECT_EQ(NULL, found.bitmap.get());
	found_icon_data raw = PIconFinder::FindTrackerIcon("/boot", true);
	EXPECT_STREQ("", raw.name.String());
	EXPECT_EQ(NULL, raw.data.get());
	EXPECT_EQ(0u, raw.size);
}


// Covers the lookups that do not start from an entry's full chain of sources: by system icon code,
// by type, by signature and by path. The order of the steps matters, since icons are registered
// partway through and the same lookup is repeated to see its answer change.
TEST_F(IconFinderTest, ByCodeTypeSignatureAndPath)
{
	RegisterSystemIcons();
	// The bitmap lookup builds its name from the number, here 6 for the volume icon, and keeps
	// that name even when there is no bitmap, as for 18 and -1.
	found_icon found = PIconFinder::FindTrackerIcon((int32)6);
	EXPECT_STREQ("system_icon_id:6", found.name.String());
	EXPECT_TRUE(CenterIs(found.bitmap.get(), kVolumeColour));
	found = PIconFinder::FindTrackerIcon((int32)18);
	EXPECT_STREQ("system_icon_id:18", found.name.String());
	EXPECT_EQ(NULL, found.bitmap.get());
	found = PIconFinder::FindTrackerIcon((int32)-1);
	EXPECT_STREQ("system_icon_id:-1", found.name.String());
	EXPECT_EQ(NULL, found.bitmap.get());

	// Unlike the bitmap lookup, the byte lookup answers these codes with the generic file icon and
	// its roster name.
	for (int32 code : { 2, 18, -1 }) {
		found_icon_data raw = PIconFinder::FindTrackerIcon(code, true);
		EXPECT_STREQ("P_UNKNOWN_FILE", raw.name.String()) << code;
		EXPECT_EQ(RosterBytes(kTypeIconFolder, "P_UNKNOWN_FILE"),
			std::string((const char*)raw.data.get(), raw.size)) << code;
	}
	found_icon_data raw = PIconFinder::FindTrackerIcon((int32)0, true);
	EXPECT_STREQ("P_FOLDER", raw.name.String());
	// Code 3 gets no such replacement: the name is empty and there is no data.
	raw = PIconFinder::FindTrackerIcon((int32)3, true);
	EXPECT_STREQ("", raw.name.String());
	EXPECT_EQ(NULL, raw.data.get());

	// A type's icon comes from the type roster alone.
	EXPECT_EQ(NULL, PIconFinder::FindTypeIcon("text/plain"));
	Register("text/plain", kTypeColour);
	// The caller owns the returned bitmap, so a smart pointer takes it at once.
	std::unique_ptr<BBitmap> icon(PIconFinder::FindTypeIcon("text/plain"));
	EXPECT_TRUE(CenterIs(icon.get(), kTypeColour));

	// A signature's: the roster, else the application found by a query.
	ASSERT_EQ(B_OK, create_directory("/boot/apps", 0755));
	PutFile("/boot/apps/Tool", "");
	WriteTextAttr("/boot/apps/Tool", "BEOS:APP_SIG", kSignature);
	WriteAttr("/boot/apps/Tool", kVornIconAttribute, 'ICON',
		PNGBytes(8, 8, kVornColour));
	// The roster has no icon for the signature yet, so the answer is the 32-bit icon stored on
	// Tool. This has to be checked before SetBySig below.
	icon.reset(PIconFinder::FindAppIcon(kSignature));
	EXPECT_TRUE(CenterIs(icon.get(), kVornColour));
	std::unique_ptr<BBitmap> sigIcon = SolidBitmap(16, 16, kSigColour);
	// From here the roster has an icon as well, and it takes precedence over the application's
	// own.
	ASSERT_EQ(B_OK, PIconRoster::SetBySig(kSignature, sigIcon.get()));
	icon.reset(PIconFinder::FindAppIcon(kSignature));
	EXPECT_TRUE(CenterIs(icon.get(), kSigColour));
	EXPECT_EQ(NULL, PIconFinder::FindAppIcon("application/x-vnd.none"));

	// A path's, from the path roster only.
	EXPECT_EQ(NULL, PIconFinder::FindPathIcon("/boot/apps/Tool"));
	std::unique_ptr<BBitmap> pathIcon = SolidBitmap(16, 16, kPathColour);
	// Before this call the lookup found nothing, although Tool carries an icon attribute of its
	// own.
	ASSERT_EQ(B_OK, PIconRoster::SetByPath("/boot/apps/Tool", pathIcon.get()));
	icon.reset(PIconFinder::FindPathIcon("/boot/apps/Tool"));
	EXPECT_TRUE(CenterIs(icon.get(), kPathColour));
	entry_ref ref = Ref("/boot/apps/Tool");
	icon.reset(PIconFinder::FindPathIcon(&ref));
	EXPECT_TRUE(CenterIs(icon.get(), kPathColour));
	BPath path("/boot/apps/Tool");
	icon.reset(PIconFinder::FindPathIcon(&path));
	EXPECT_TRUE(CenterIs(icon.get(), kPathColour));

	// Marker values: a failed lookup must leave both outputs exactly as they were.
	void* data = (void*)0x1;
	uint32 size = 3;
	EXPECT_FALSE(PIconFinder::FindPathIcon("/boot/apps/Other", &data, &size));
	EXPECT_EQ((void*)0x1, data);
	EXPECT_EQ(3u, size);
	ASSERT_TRUE(PIconFinder::FindPathIcon("/boot/apps/Tool", &data, &size));
	// The bytes belong to the caller as an array, so they need the array form of the smart pointer
	// to be released with delete[].
	std::unique_ptr<uint8[]> owned((uint8*)data);
	EXPECT_EQ(RosterBytes(kPathIconFolder, "/boot/apps/Tool"),
		std::string((const char*)data, size));
}


// The overloads taking a rectangle return the icon redrawn at that size. The name is the same as
// without a target, and a source without an icon still gives NULL.
TEST_F(IconFinderTest, RedrawnToATarget)
{
	RegisterSystemIcons();
	Register("text/plain", kTypeColour);
	PutFile("/boot/home/file", "");
	// Rectangle edges are inclusive, so 0 to 47 means 48 pixels a side, three times the registered
	// 16.
	BRect target(0, 0, 47, 47);

	found_icon found = PIconFinder::FindTrackerIcon(target, "/boot/home/file");
	EXPECT_STREQ("P_UNKNOWN_FILE", found.name.String());
	ASSERT_NE(nullptr, found.bitmap.get());
	EXPECT_EQ(target, found.bitmap->Bounds());
	EXPECT_TRUE(CenterIs(found.bitmap.get(), kUnknownColour));

	entry_ref ref = Ref("/boot/home/file");
	// Only the size of the target counts: 5 to 20 is 16 pixels, and the bitmap's bounds start
	// again at 0, giving 0 to 15.
	found = PIconFinder::FindTrackerIcon(BRect(5, 5, 20, 20), &ref);
	EXPECT_EQ(BRect(0, 0, 15, 15), found.bitmap->Bounds());
	found = PIconFinder::FindTrackerIcon(target, (int32)0);
	EXPECT_STREQ("system_icon_id:0", found.name.String());
	EXPECT_TRUE(CenterIs(found.bitmap.get(), kFolderColour));

	std::unique_ptr<BBitmap> icon(PIconFinder::FindTypeIcon(target,
		"text/plain"));
	ASSERT_NE(nullptr, icon.get());
	EXPECT_EQ(target, icon->Bounds());
	// The file has no icon in the path roster, so even a valid target yields nothing.
	EXPECT_EQ(NULL, PIconFinder::FindPathIcon(target, "/boot/home/file"));

	// An invalid target: the message (always, for the full lookups) and no
	// bitmap; the name stays.
	testing::internal::CaptureStderr();
	// The right edge of -1 lies left of the left edge 0, which makes the rectangle invalid.
	found = PIconFinder::FindTrackerIcon(BRect(0, 0, -1, 5), "/boot/home/file");
	EXPECT_STREQ("P_UNKNOWN_FILE", found.name.String());
	EXPECT_EQ(NULL, found.bitmap.get());
	// Code 18 has no bitmap to redraw, yet the message is still printed.
	found = PIconFinder::FindTrackerIcon(BRect(0, 0, -1, 5), (int32)18);
	EXPECT_EQ(NULL, PIconFinder::FindTypeIcon(BRect(0, 0, -1, 5),
		"text/unknown"));
	std::string message = testing::internal::GetCapturedStderr();
	// Three lookups but two messages: one each from the path and the code lookup, none from
	// FindTypeIcon, which found no icon for text/unknown.
	EXPECT_EQ("PIconManager :: THE HORROR!  Passed rect invalid!\n"
		"PIconManager :: THE HORROR!  Passed rect invalid!\n", message);
}


// Checks IsAFolder and IsBrokeSymlink directly. A volume's top folder and the root do not count as
// folders here, while /boot/home does.
TEST_F(IconFinderTest, FoldersAndBrokenLinks)
{
	entry_ref boot = Ref("/boot");
	entry_ref home = Ref("/boot/home");
	entry_ref root = Ref("/");
	EXPECT_FALSE(IsAFolder(&boot));
	EXPECT_TRUE(IsAFolder(&home));
	EXPECT_FALSE(IsAFolder(&root));

	ASSERT_EQ(B_OK, create_directory("/boot/home/a/b", 0755));
	PutFile("/boot/home/a/file", "");
	// Taken from the link's folder /boot/home/a/b, this is /boot/home/a/file, which exists;
	// "../nothing" below resolves the same way to an entry that does not.
	MakeLink("/boot/home/a/b/up", "../file");
	MakeLink("/boot/home/a/b/folder", "..");
	MakeLink("/boot/home/a/b/dangling", "../nothing");
	// This link's direct target exists, but that target is itself a dangling link, so the whole
	// chain must be followed to see that it is broken.
	MakeLink("/boot/home/a/b/chain", "dangling");
	MakeLink("/boot/home/a/b/absolute", "/boot/home/a/file");

	const struct {
		const char*	path;
		bool		broken;
	} table[] = {
		{ "/boot/home/a/file", false },
		{ "/boot/home/a", false },
		// A relative target is taken from the link's own folder.
		{ "/boot/home/a/b/up", false },
		// A link to a folder is not broken.
		{ "/boot/home/a/b/folder", false },
		{ "/boot/home/a/b/absolute", false },
		{ "/boot/home/a/b/dangling", true },
		{ "/boot/home/a/b/chain", true },
	};
	for (const auto& row : table) {
		entry_ref ref = Ref(row.path);
		EXPECT_EQ(row.broken, IsBrokeSymlink(&ref)) << row.path;
	}
	// A ref that names nothing is not reported as a broken link.
	entry_ref unset;
	EXPECT_FALSE(IsBrokeSymlink(&unset));
}

}	// namespace
