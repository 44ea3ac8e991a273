// The icon roster on disk: registering, finding and the log.
#include "IconRoster.h"
#include "LauncherTestSupport.h"

#include <Directory.h>
#include <Entry.h>
#include <FileOperations.h>
#include <Message.h>
#include <Node.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

using namespace wqltest;

namespace {

// A field that is absent becomes the text "(missing)", so a failed comparison prints something
// readable, and no std::string is built from a null pointer. The value is copied, so the result
// may outlive the message, as it does for callers that pass a temporary roster.
std::string
StringField(const BMessage& message, const char* name)
{
	const char* value = NULL;
	if (message.FindString(name, &value) != B_OK)
		return "(missing)";
	return value;
}


class IconRosterTest : public ::testing::Test {
protected:
	// Tests that register icons call this first, because the roster's writers fail where these
	// folders are absent. create_directory also makes the missing parents. The ASSERT leaves only
	// this helper, not the test that called it.
	void MakeFolders()
	{
		for (const char* folder : { kTypeIconFolder, kSigIconFolder,
				kPathIconFolder })
			ASSERT_EQ(B_OK, create_directory(folder, 0755));
	}

	// Reads the file anew on each call, so a message fetched before a write doesn't show that
	// write. The caller owns the message and dereferences it unchecked.
	std::unique_ptr<BMessage> Roster(const char* path)
	{
		return std::unique_ptr<BMessage>(UnflattenMessage(path));
	}

	// The log holds its entries as repeated strings under one field name. The index runs until
	// FindString fails, which gives them in stored order. Each string belongs to the message and
	// is copied before the message is deleted.
	std::vector<std::string> LogEntries()
	{
		std::vector<std::string> entries;
		std::unique_ptr<BMessage> log(UnflattenMessage(kIconRosterLogPath));
		const char* entry;
		for (int32 i = 0; log->FindString(kIconEventField, i, &entry) == B_OK;
				i++)
			entries.push_back(entry);
		return entries;
	}

	// Lets a test tell a file replaced by a rename, which gets another inode, from one rewritten
	// in place, which keeps its own. A failed stat gives 0.
	ino_t Inode(const char* path)
	{
		struct stat st;
		if (stat(fRoot.HostPath(path).c_str(), &st) != 0)
			return 0;
		return st.st_ino;
	}

	// GoogleTest builds a new fixture for each test, so what one test registers isn't there for
	// the next.
	vxtest::TempRoot fRoot;
};


TEST_F(IconRosterTest, NothingRegistered)
{
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home", &ref));
	EXPECT_EQ(NULL, PIconRoster::FindByType("text/plain"));
	EXPECT_EQ(NULL, PIconRoster::FindBySig("application/x-vnd.test"));
	EXPECT_EQ(NULL, PIconRoster::FindByPath("/boot/home"));
	EXPECT_EQ(NULL, PIconRoster::FindByPath(&ref));

	// Raw readers leave their out-parameters alone when nothing is found.
	void* data = (void*)0x1;
	// Values that a reader clearing its outputs could not leave: 0x1 and 7 show untouched
	// variables, where NULL and 0 would show a reset.
	uint32 size = 7;
	EXPECT_FALSE(PIconRoster::FindByType("text/plain", &data, &size));
	EXPECT_FALSE(PIconRoster::FindBySig("x", &data, &size));
	EXPECT_FALSE(PIconRoster::FindByPath("/boot/home", &data, &size));
	EXPECT_FALSE(PIconRoster::FindByPath(&ref, &data, &size));
	EXPECT_EQ((void*)0x1, data);
	EXPECT_EQ(7u, size);

	// No folder is made: without the roster's folders a writer fails.
	std::unique_ptr<BBitmap> icon = SolidBitmap(16, 16, kRed);
	EXPECT_NE(B_OK, PIconRoster::SetBySig("application/x-vnd.test",
		icon.get()));
	EXPECT_FALSE(Exists(kIconRosterFolder));
}


TEST_F(IconRosterTest, RegisterAndFindByEachKey)
{
	MakeFolders();
	std::unique_ptr<BBitmap> red = SolidBitmap(32, 32, kRed);
	std::unique_ptr<BBitmap> green = SolidBitmap(24, 24, kGreen);
	std::unique_ptr<BBitmap> blue = SolidBitmap(16, 16, kBlue);
	PutFile("/boot/home/file", "");

	// The first write makes the roster with its marker.
	ASSERT_EQ(B_OK, PIconRoster::SetBySig("application/x-vnd.test-app",
		red.get()));
	std::unique_ptr<BMessage> roster = Roster(kSigRosterPath);
	// From here the stored form is pinned down: a message whose what is 0, with one string field
	// per key that holds the icon file's path.
	EXPECT_EQ(0u, roster->what);
	// The marker and the one signature.
	EXPECT_EQ(2, roster->CountNames(B_ANY_TYPE));
	EXPECT_EQ(kSigRosterPath, StringField(*roster, kIconRosterMarker));
	EXPECT_EQ("/boot/beos/etc/vornix/icon_roster/sig_icons/"
		"applicationx-vnd.test-app",
		StringField(*roster, "application/x-vnd.test-app"));
	// The caller keeps the icon.
	EXPECT_TRUE(red->IsValid());

	ASSERT_EQ(B_OK, PIconRoster::SetByType("text/plain", green.get()));
	ASSERT_EQ(B_OK, PIconRoster::SetByPath("/boot/home/file", blue.get()));
	// Each kind of key has its own roster file and icon folder. The field keeps the key as given,
	// while the file name drops its slashes: "/boot/home/file" becomes "boothomefile".
	EXPECT_EQ("/boot/beos/etc/vornix/icon_roster/type_icons/textplain",
		StringField(*Roster(kTypeRosterPath), "text/plain"));
	EXPECT_EQ("/boot/beos/etc/vornix/icon_roster/path_icons/boothomefile",
		StringField(*Roster(kPathRosterPath), "/boot/home/file"));
	EXPECT_EQ(kPathRosterPath,
		StringField(*Roster(kPathRosterPath), kIconRosterMarker));

	// Icon files are PNG pictures, typed as such.
	std::string bytes = GetFile(
		"/boot/beos/etc/vornix/icon_roster/type_icons/textplain");
	EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), bytes.substr(0, 8));
	BNode iconNode("/boot/beos/etc/vornix/icon_roster/type_icons/textplain");
	BString mime;
	iconNode.ReadAttrString("BEOS:TYPE", &mime);
	EXPECT_TRUE(mime == "image/png" || mime == "image/x-png") << mime.String();

	std::unique_ptr<BBitmap> found(PIconRoster::FindBySig(
		"application/x-vnd.test-app"));
	EXPECT_TRUE(CenterIs(found.get(), kRed));
	// BRect edges are inclusive, so 32 pixels span 0 to 31.
	EXPECT_EQ(BRect(0, 0, 31, 31), found->Bounds());
	found.reset(PIconRoster::FindByType("text/plain"));
	EXPECT_TRUE(CenterIs(found.get(), kGreen));
	found.reset(PIconRoster::FindByPath("/boot/home/file"));
	EXPECT_TRUE(CenterIs(found.get(), kBlue));
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/file", &ref));
	found.reset(PIconRoster::FindByPath(&ref));
	EXPECT_TRUE(CenterIs(found.get(), kBlue));
	// Keys compare exactly.
	EXPECT_EQ(NULL, PIconRoster::FindByType("text/Plain"));

	// The raw readers hand out the icon file's bytes.
	void* data = NULL;
	uint32 size = 0;
	ASSERT_TRUE(PIconRoster::FindByType("text/plain", &data, &size));
	// The bytes now belong to the caller and are released as an array.
	std::unique_ptr<uint8[]> owned((uint8*)data);
	EXPECT_EQ(bytes, std::string((const char*)data, size));

	// No temporary file stays behind.
	EXPECT_EQ((std::vector<std::string>{ "appsig_roster", "path_icons",
			"path_roster", "sig_icons", "type_icons", "type_roster" }),
		FolderNames(kIconRosterFolder));
	EXPECT_EQ((std::vector<std::string>{ "textplain" }),
		FolderNames(kTypeIconFolder));
}


TEST_F(IconRosterTest, RewritesReplaceWholeFiles)
{
	MakeFolders();
	std::unique_ptr<BBitmap> red = SolidBitmap(16, 16, kRed);
	std::unique_ptr<BBitmap> blue = SolidBitmap(16, 16, kBlue);

	ASSERT_EQ(B_OK, PIconRoster::SetByType("a/b", red.get()));
	// Taken before the next write, for the comparison further down.
	ino_t rosterBefore = Inode(kTypeRosterPath);
	ino_t iconBefore = Inode("/boot/beos/etc/vornix/icon_roster/type_icons/ab");
	// Another key that differs only in its slash shares the icon file.
	ASSERT_EQ(B_OK, PIconRoster::SetByType("ab", blue.get()));
	// Both keys hold the same path, ending in "ab", so the later blue icon answers for "a/b" as
	// well.
	std::unique_ptr<BBitmap> found(PIconRoster::FindByType("a/b"));
	EXPECT_TRUE(CenterIs(found.get(), kBlue));
	// The marker, "a/b" and "ab".
	EXPECT_EQ(3, Roster(kTypeRosterPath)->CountNames(B_ANY_TYPE));

	// Written anew and renamed over, never erased in place.
	EXPECT_NE(rosterBefore, Inode(kTypeRosterPath));
	EXPECT_NE(iconBefore,
		Inode("/boot/beos/etc/vornix/icon_roster/type_icons/ab"));

	// Setting a key again keeps one field and rewrites the icon.
	ASSERT_EQ(B_OK, PIconRoster::SetByType("a/b", red.get()));
	std::unique_ptr<BMessage> roster = Roster(kTypeRosterPath);
	EXPECT_EQ(3, roster->CountNames(B_ANY_TYPE));
	type_code type;
	int32 count = 0;
	// CountNames counts a name once however many values it has, so only the count from GetInfo
	// would reveal a second value added under "a/b".
	ASSERT_EQ(B_OK, roster->GetInfo("a/b", &type, &count));
	EXPECT_EQ(1, count);
	// Read through the other key to show that the shared file itself was rewritten.
	found.reset(PIconRoster::FindByType("ab"));
	EXPECT_TRUE(CenterIs(found.get(), kRed));

	// A failed icon write leaves the roster and the old icon as they were.
	std::string rosterBytes = GetFile(kTypeRosterPath);
	std::string iconBytes
		= GetFile("/boot/beos/etc/vornix/icon_roster/type_icons/ab");
	// Without a bitmap the save fails. It is tried with a registered key and with a new one, since
	// neither may change the roster: "x/y" must not gain a field that points at no icon.
	EXPECT_EQ(B_FILE_ERROR, PIconRoster::SetByType("a/b", NULL));
	EXPECT_EQ(B_FILE_ERROR, PIconRoster::SetByType("x/y", NULL));
	EXPECT_EQ(rosterBytes, GetFile(kTypeRosterPath));
	EXPECT_EQ(iconBytes,
		GetFile("/boot/beos/etc/vornix/icon_roster/type_icons/ab"));
	// The failed "x/y" leaves no "xy" file behind.
	EXPECT_EQ((std::vector<std::string>{ "ab" }),
		FolderNames(kTypeIconFolder));
	// One entry per failure, in order, naming the icon file's path and not the key.
	EXPECT_EQ((std::vector<std::string>{
		"PNG Save error at: /boot/beos/etc/vornix/icon_roster/type_icons/ab",
		"PNG Save error at: /boot/beos/etc/vornix/icon_roster/type_icons/xy" }),
		LogEntries());
}


TEST_F(IconRosterTest, PathKeysFollowLinks)
{
	MakeFolders();
	PutFile("/boot/home/target", "");
	MakeLink("/boot/home/link", "target");
	std::unique_ptr<BBitmap> cyan = SolidBitmap(16, 16, kCyan);

	// Stored through the link under the target's path.
	ASSERT_EQ(B_OK, PIconRoster::SetByPath("/boot/home/link", cyan.get()));
	std::unique_ptr<BMessage> roster = Roster(kPathRosterPath);
	EXPECT_TRUE(roster->HasString("/boot/home/target"));
	EXPECT_FALSE(roster->HasString("/boot/home/link"));

	entry_ref linkRef;
	entry_ref targetRef;
	// get_ref_for_path doesn't follow a link in the last part of the path, so this ref names the
	// link itself.
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/link", &linkRef));
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/target", &targetRef));

	// The bitmap readers resolve what they are given...
	std::unique_ptr<BBitmap> found(PIconRoster::FindByPath("/boot/home/link"));
	EXPECT_TRUE(CenterIs(found.get(), kCyan));
	found.reset(PIconRoster::FindByPath(&linkRef));
	EXPECT_TRUE(CenterIs(found.get(), kCyan));

	// ...the raw readers take it as it is.
	void* data = NULL;
	uint32 size = 0;
	// The roster has no field for the link's own path, so an unresolved lookup finds nothing.
	EXPECT_FALSE(PIconRoster::FindByPath("/boot/home/link", &data, &size));
	EXPECT_FALSE(PIconRoster::FindByPath(&linkRef, &data, &size));
	for (bool byRef : { false, true }) {
		// The last pass's buffer was freed with its owner, so the old pointer must not be carried
		// over.
		data = NULL;
		ASSERT_TRUE(byRef ? PIconRoster::FindByPath(&targetRef, &data, &size)
			: PIconRoster::FindByPath("/boot/home/target", &data, &size));
		std::unique_ptr<uint8[]> owned((uint8*)data);
		EXPECT_EQ(GetFile(
			"/boot/beos/etc/vornix/icon_roster/path_icons/boothometarget"),
			std::string((const char*)data, size));
	}
}


TEST_F(IconRosterTest, MarkerAndDamagedRosters)
{
	MakeFolders();
	std::unique_ptr<BBitmap> red = SolidBitmap(16, 16, kRed);
	ASSERT_EQ(B_OK, PIconRoster::SetByType("text/plain", red.get()));

	// The marker's value is the roster's own path: raw, its bytes.
	void* data = NULL;
	uint32 size = 0;
	ASSERT_TRUE(PIconRoster::FindByType(kIconRosterMarker, &data, &size));
	std::unique_ptr<uint8[]> owned((uint8*)data);
	EXPECT_EQ(GetFile(kTypeRosterPath), std::string((const char*)data, size));
	// The path is found, but a flattened message is no picture, so there is no bitmap.
	EXPECT_EQ(NULL, PIconRoster::FindByType(kIconRosterMarker));

	// A found key whose icon file is gone: nothing, and no stale data.
	BEntry("/boot/beos/etc/vornix/icon_roster/type_icons/textplain").Remove();
	// Unlike a key that isn't registered, which leaves the outputs alone, a registered key with an
	// unreadable file sets them to NULL and 0.
	data = (void*)0x1;
	size = 7;
	EXPECT_FALSE(PIconRoster::FindByType("text/plain", &data, &size));
	EXPECT_EQ(NULL, data);
	EXPECT_EQ(0u, size);
	EXPECT_EQ(NULL, PIconRoster::FindByType("text/plain"));

	// A roster that does not unflatten reads as empty and is made anew.
	PutFile(kTypeRosterPath, "not a message");
	EXPECT_EQ(NULL, PIconRoster::FindByType("text/plain"));
	ASSERT_EQ(B_OK, PIconRoster::SetByType("image/png", red.get()));
	std::unique_ptr<BMessage> roster = Roster(kTypeRosterPath);
	// The marker and "image/png"; the earlier "text/plain" went with the damaged roster.
	EXPECT_EQ(2, roster->CountNames(B_ANY_TYPE));
	EXPECT_TRUE(roster->HasString("image/png"));
	EXPECT_TRUE(roster->HasString(kIconRosterMarker));
}


TEST_F(IconRosterTest, UnopenableRostersAreLogged)
{
	MakeFolders();
	// A folder where each roster file belongs.
	for (const char* roster : { kTypeRosterPath, kSigRosterPath,
			kPathRosterPath })
		ASSERT_EQ(B_OK, create_directory(roster, 0755));
	std::unique_ptr<BBitmap> red = SolidBitmap(16, 16, kRed);

	// A folder can't be opened as a file for writing, so each setter fails at its roster.
	EXPECT_NE(B_OK, PIconRoster::SetByType("text/plain", red.get()));
	EXPECT_NE(B_OK, PIconRoster::SetBySig("application/x-vnd.a", red.get()));
	EXPECT_NE(B_OK, PIconRoster::SetByPath("/boot/home", red.get()));
	// The type and signature setters log the key, the path setter its roster's path.
	EXPECT_EQ((std::vector<std::string>{
		"File InitCheck failure when setting: text/plain",
		"File InitCheck failure when setting: application/x-vnd.a",
		std::string("File InitCheck failure when setting: ") + kPathRosterPath }),
		LogEntries());
	// The roster is opened before the icon is written, so this failure leaves no icon without a
	// field. A failed icon write, in turn, leaves the roster unchanged.
	EXPECT_TRUE(FolderNames(kTypeIconFolder).empty());
}


// Slashes and colons are dropped from the name alone; the folder keeps its own, and spaces and
// dots stay. So ":a/b: c.d" becomes "ab c.d". A NULL folder or name adds nothing to the result.
TEST(IconRosterNames, StoreAs)
{
	EXPECT_STREQ("/f/textplain", __store__as__("/f/", "text/plain").String());
	EXPECT_STREQ("/f/boothomea", __store__as__("/f/", "/boot/home/a").String());
	EXPECT_STREQ("/f/ab c.d", __store__as__("/f/", ":a/b: c.d").String());
	EXPECT_STREQ("/f/", __store__as__("/f/", NULL).String());
	EXPECT_STREQ("x", __store__as__(NULL, "x").String());
}

}	// namespace
