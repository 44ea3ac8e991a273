// Folders: listing order, making entries, links.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <SymLink.h>
#include <TypeConstants.h>

#include "StorageTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace storagetest;

namespace {

// Each test gets its own temporary root with one folder of eight entries: five files, an empty
// folder, a link to "a" and a link to nothing. Tests change it from the host side through fFolder
// and look at it through the kit under /boot/home/list, so the two views check each other. The
// counts of 8 and the name lists below depend on this exact set.
class DirectoryTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fFolder = fRoot.HostPath("/boot/home/list");
		ASSERT_EQ(0, mkdir(fFolder.c_str(), 0755));
		// Made out of order; listed by name.
		for (const char* name : { "b", "C", "a", "aa", "z" })
			WriteHost(fFolder + "/" + name, name);
		ASSERT_EQ(0, mkdir((fFolder + "/dir").c_str(), 0755));
		ASSERT_EQ(0, symlink("a", (fFolder + "/link").c_str()));
		ASSERT_EQ(0, symlink("gone", (fFolder + "/broken").c_str()));
	}

	// Reads on from wherever the listing stands and does not rewind first, so a second call
	// without Rewind() returns nothing. Any result other than B_OK ends the loop, an error just as
	// the end of the folder.
	std::vector<std::string> Names(BDirectory& dir)
	{
		std::vector<std::string> names;
		entry_ref ref;
		while (dir.GetNextRef(&ref) == B_OK)
			names.push_back(ref.name);
		return names;
	}

	vxtest::TempRoot fRoot;
	std::string fFolder;
};


TEST_F(DirectoryTest, EntriesInAStableOrderWithRewind)
{
	BDirectory dir("/boot/home/list");
	ASSERT_EQ(B_OK, dir.InitCheck());
	// The order is by byte value, not by alphabet or by creation: "C" (0x43) comes before "a"
	// (0x61), and "a" before the longer "aa".
	const std::vector<std::string> expected = { "C", "a", "aa", "b", "broken",
		"dir", "link", "z" };
	EXPECT_EQ(expected, Names(dir));
	entry_ref ref;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, dir.GetNextRef(&ref));
	// The count covers the whole folder even though the listing has reached its end.
	EXPECT_EQ(8, dir.CountEntries());

	ASSERT_EQ(B_OK, dir.Rewind());
	EXPECT_EQ(expected, Names(dir));

	// Part way: removed entries are passed over, new ones wait for a
	// rewind.
	ASSERT_EQ(B_OK, dir.Rewind());
	ASSERT_EQ(B_OK, dir.GetNextRef(&ref));
	EXPECT_STREQ("C", ref.name);
	// "C" is already handed out and "a" would be next. Removing it and adding "new", which sorts
	// between "link" and "z", leaves six names for the rest of this pass.
	ASSERT_EQ(0, unlink((fFolder + "/a").c_str()));
	WriteHost(fFolder + "/new", "n");
	std::vector<std::string> rest = Names(dir);
	EXPECT_EQ((std::vector<std::string>{ "aa", "b", "broken", "dir", "link",
		"z" }), rest);
	ASSERT_EQ(B_OK, dir.Rewind());
	// One entry removed and one added makes eight again, now with "new" seen.
	EXPECT_EQ(8, (int)Names(dir).size());
}


TEST_F(DirectoryTest, NextEntryFollowsLinksWhenAsked)
{
	BDirectory dir("/boot/home/list");
	BEntry entry;
	std::vector<std::string> plain, followed;
	while (dir.GetNextEntry(&entry) == B_OK) {
		BPath path;
		entry.GetPath(&path);
		plain.push_back(path.Leaf());
	}
	EXPECT_EQ(B_ENTRY_NOT_FOUND, dir.GetNextEntry(&entry));
	dir.Rewind();
	// Traversal changes the entry handed out, not its place: the target of "link" turns up between
	// "dir" and "z", so "a" occurs twice.
	while (dir.GetNextEntry(&entry, true) == B_OK) {
		BPath path;
		entry.GetPath(&path);
		followed.push_back(path.Leaf());
	}
	EXPECT_EQ((std::vector<std::string>{ "C", "a", "aa", "b", "broken", "dir",
		"link", "z" }), plain);
	// "link" becomes its target; the broken link stays itself.
	EXPECT_EQ((std::vector<std::string>{ "C", "a", "aa", "b", "broken", "dir",
		"a", "z" }), followed);
}


TEST_F(DirectoryTest, RootListingHidesTheStandInsOwnFolder)
{
	BNode node("/boot/home/list/a");
	std::string big = Pattern(10 * 1024, 1);
	// After this large attribute is written the private folder exists in the root, which the
	// stat() below confirms. Without that check the listing could lack the folder simply because
	// it was never made.
	ASSERT_GE(node.WriteAttr("big", B_RAW_TYPE, 0, big.data(), big.size()), 0);
	struct stat st;
	ASSERT_EQ(0, stat((fRoot.Path() + "/.vornix").c_str(), &st));

	BDirectory root("/");
	std::vector<std::string> names = Names(root);
	EXPECT_EQ((std::vector<std::string>{ "boot", "dev" }), names);
	EXPECT_EQ(2, root.CountEntries());
	EXPECT_TRUE(root.IsRootDirectory());
	// The top folder of a volume counts as a root directory too, not just "/".
	EXPECT_TRUE(BDirectory("/boot").IsRootDirectory());
	EXPECT_FALSE(BDirectory("/boot/home").IsRootDirectory());
	EXPECT_NE(B_OK, BDirectory("/.vornix").InitCheck());
	EXPECT_FALSE(root.Contains(".vornix"));
}


TEST_F(DirectoryTest, CreatingEntries)
{
	BDirectory dir("/boot/home/list");
	BDirectory sub;
	ASSERT_EQ(B_OK, dir.CreateDirectory("sub", &sub));
	EXPECT_EQ(B_OK, sub.InitCheck());
	EXPECT_EQ(B_FILE_EXISTS, dir.CreateDirectory("sub", nullptr));
	// A file holding the name blocks a new folder just as a folder does.
	EXPECT_EQ(B_FILE_EXISTS, dir.CreateDirectory("a", nullptr));

	BFile file;
	ASSERT_EQ(B_OK, sub.CreateFile("f", &file));
	EXPECT_EQ(2, file.Write("hi", 2));
	EXPECT_EQ(B_FILE_EXISTS, sub.CreateFile("f", nullptr, true));
	// Without failIfExists an existing file is emptied.
	EXPECT_EQ(B_OK, sub.CreateFile("f", nullptr));
	EXPECT_EQ("", ReadHost(fFolder + "/sub/f"));

	// Links hold the text given and never replace an entry.
	BSymLink link;
	ASSERT_EQ(B_OK, dir.CreateSymLink("dev", "/boot/beos/Development/vorn", &link));
	char text[B_PATH_NAME_LENGTH];
	// The result is the length of the text without its terminator.
	EXPECT_EQ(27, link.ReadLink(text, sizeof(text)));
	EXPECT_STREQ("/boot/beos/Development/vorn", text);
	EXPECT_TRUE(link.IsAbsolute());
	EXPECT_EQ(B_FILE_EXISTS, dir.CreateSymLink("dev", "/elsewhere", nullptr));
	// This link's target is missing, but the name is still taken. The check has to look at the
	// entry itself, since following it would find nothing there.
	EXPECT_EQ(B_FILE_EXISTS, dir.CreateSymLink("broken", "/elsewhere", nullptr));
	EXPECT_EQ(B_FILE_EXISTS, dir.CreateSymLink("a", "/elsewhere", nullptr));
	EXPECT_EQ("a", ReadHost(fFolder + "/a"));
	char hostText[64] = {};
	// readlink() writes no terminator; the zeroed buffer and the limit of 63 leave room for one.
	ASSERT_GT(readlink((fFolder + "/broken").c_str(), hostText, 63), 0);
	EXPECT_STREQ("gone", hostText);

	// A short buffer gets the start of the text.
	char small[5];
	// Five bytes hold four characters and the terminator, and the result counts what was copied,
	// not the full 27.
	EXPECT_EQ(4, link.ReadLink(small, sizeof(small)));
	EXPECT_STREQ("/boo", small);
	BSymLink notALink("/boot/home/list/a");
	EXPECT_EQ(B_BAD_VALUE, notALink.ReadLink(text, sizeof(text)));
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/list/link", &ref));
	// Opening by ref stays on the link itself; its text "a" has length 1.
	BSymLink byRef(&ref);
	EXPECT_EQ(1, byRef.ReadLink(text, sizeof(text)));
}


TEST_F(DirectoryTest, CreateDirectoryMakesEveryLevel)
{
	EXPECT_EQ(B_OK, create_directory("/boot/home/x/y/z", 0755));
	struct stat st;
	ASSERT_EQ(0, stat(fRoot.HostPath("/boot/home/x/y/z").c_str(), &st));
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	// An existing folder is fine; a file in the way is not.
	EXPECT_EQ(B_OK, create_directory("/boot/home/x/y", 0755));
	EXPECT_EQ(B_OK, create_directory("/etc/dialer", 0755));
	// The path went through /etc, which leads to /boot/beos/etc, so that is where the host sees
	// the new folder.
	EXPECT_EQ(0, stat(fRoot.HostPath("/boot/beos/etc/dialer").c_str(), &st));
	EXPECT_EQ(B_FILE_EXISTS, create_directory("/boot/home/list/a", 0755));
	// The error depends on where the file stands: as the last name it is B_FILE_EXISTS, as a
	// folder on the way it is B_NOT_A_DIRECTORY.
	EXPECT_EQ(B_NOT_A_DIRECTORY, create_directory("/boot/home/list/a/b", 0755));
}


TEST_F(DirectoryTest, FindEntryAndContains)
{
	BDirectory home("/boot/home");
	BEntry entry;
	EXPECT_EQ(B_OK, home.FindEntry("list/link", &entry));
	EXPECT_TRUE(entry.IsSymLink());
	EXPECT_EQ(B_OK, home.FindEntry("list/link", &entry, true));
	EXPECT_TRUE(entry.IsFile());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, home.FindEntry("list/none", &entry));
	// A failed search leaves the entry unset, although it held a good one from the call before.
	EXPECT_EQ(B_NO_INIT, entry.InitCheck());

	EXPECT_TRUE(home.Contains("list/a"));
	EXPECT_TRUE(home.Contains("list/dir", B_DIRECTORY_NODE));
	EXPECT_FALSE(home.Contains("list/dir", B_FILE_NODE));
	EXPECT_TRUE(home.Contains("list/link", B_SYMLINK_NODE));
	EXPECT_FALSE(home.Contains("list/none"));
	EXPECT_TRUE(home.Contains("/boot/home/list/a"));
	EXPECT_FALSE(home.Contains("/boot/beos"));
	BEntry outside("/boot/beos/etc");
	EXPECT_FALSE(home.Contains(&outside));
	BDirectory list("/boot/home/list");
	BEntry listEntry;
	ASSERT_EQ(B_OK, list.GetEntry(&listEntry));
	// The folder "list" is tested as an entry here, reached from the directory object and not from
	// a path.
	EXPECT_TRUE(home.Contains(&listEntry));
}


TEST_F(DirectoryTest, OpeningFolders)
{
	EXPECT_EQ(B_NOT_A_DIRECTORY, BDirectory("/boot/home/list/a").InitCheck());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BDirectory("/boot/home/none").InitCheck());
	// A link to a folder opens the folder.
	ASSERT_EQ(0, symlink("/boot/home/list", fRoot.HostPath("/boot/home/ql").c_str()));
	BDirectory linked("/boot/home/ql");
	ASSERT_EQ(B_OK, linked.InitCheck());
	EXPECT_EQ(8, linked.CountEntries());

	node_ref nref;
	ASSERT_EQ(B_OK, linked.GetNodeRef(&nref));
	// A node_ref carries no path, so the entry found from it has the folder's real path and not
	// that of the link "ql".
	BDirectory byNode(&nref);
	ASSERT_EQ(B_OK, byNode.InitCheck());
	BEntry entry;
	ASSERT_EQ(B_OK, byNode.GetEntry(&entry));
	BPath path(&entry);
	EXPECT_STREQ("/boot/home/list", path.Path());

	BDirectory relative(&linked, "dir");
	EXPECT_EQ(B_OK, relative.InitCheck());
	// "." and ".." are not counted, so an empty folder has zero entries.
	EXPECT_EQ(0, relative.CountEntries());
}

}	// namespace
