// Entries, refs and paths.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <Volume.h>

#include "StorageTestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

using namespace storagetest;

namespace {

// Each test starts from a home folder with one file, one folder and three links: a relative one to
// the file, an absolute one to the folder and one to nothing. The absolute text is a path inside
// the root, not on the host. Tests prepare and disturb things with host calls under fHome and then
// ask the kit's entries, refs, paths and nodes what they see.
class EntryTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fHome = fRoot.HostPath("/boot/home");
		WriteHost(fHome + "/file", "data");
		ASSERT_EQ(0, mkdir((fHome + "/folder").c_str(), 0755));
		ASSERT_EQ(0, symlink("file", (fHome + "/link").c_str()));
		ASSERT_EQ(0, symlink("/boot/home/folder", (fHome + "/folderlink").c_str()));
		ASSERT_EQ(0, symlink("missing", (fHome + "/broken").c_str()));
	}

	// Turns a missing path into "" so that a failure shows up as a plain mismatch; building a
	// std::string from null would be undefined. It uses EXPECT because the fatal ASSERT macros
	// need a function returning void.
	std::string PathOf(const BEntry& entry)
	{
		BPath path;
		EXPECT_EQ(B_OK, entry.GetPath(&path));
		return path.Path() != nullptr ? path.Path() : "";
	}

	vxtest::TempRoot fRoot;
	std::string fHome;
};


// One row for the path table. When status is not B_OK, the fields after it are not looked at.
struct EntryCase {
	const char*	path;
	bool		traverse;
	status_t	status;
	bool		exists;
	const char*	resolved;	// the entry's path
	const char*	kind;		// "file", "dir", "link" or ""
};


TEST_F(EntryTest, PathsWithAndWithoutTraversal)
{
	// A missing last name still makes a good entry that does not exist, as for "/boot/home/none",
	// while a missing folder before it fails. A broken link fails only when it is followed. In
	// "folderlink/../file" the link is followed first: it leads to /boot/home/folder, ".." goes up
	// to /boot/home, and "file" is found there.
	const EntryCase cases[] = {
		{ "/boot/home/file", false, B_OK, true, "/boot/home/file", "file" },
		{ "/boot/home/link", false, B_OK, true, "/boot/home/link", "link" },
		{ "/boot/home/link", true, B_OK, true, "/boot/home/file", "file" },
		{ "/boot/home/folderlink", true, B_OK, true, "/boot/home/folder", "dir" },
		{ "/boot/home/broken", false, B_OK, true, "/boot/home/broken", "link" },
		{ "/boot/home/broken", true, B_ENTRY_NOT_FOUND, false, "", "" },
		{ "/boot/home/none", false, B_OK, false, "/boot/home/none", "" },
		{ "/boot/home/none", true, B_OK, false, "/boot/home/none", "" },
		{ "/boot/none/x", false, B_ENTRY_NOT_FOUND, false, "", "" },
		{ "/boot/home/file/x", false, B_NOT_A_DIRECTORY, false, "", "" },
		{ "/etc", false, B_OK, true, "/boot/beos/etc", "dir" },
		{ "/boot/home/folderlink/../file", false, B_OK, true, "/boot/home/file",
			"file" },
		{ "/", false, B_OK, true, "/", "dir" },
	};
	for (const EntryCase& test : cases) {
		SCOPED_TRACE(std::string(test.path) + (test.traverse ? " (traverse)" : ""));
		BEntry entry(test.path, test.traverse);
		ASSERT_EQ(test.status, entry.InitCheck());
		if (test.status != B_OK)
			continue;
		EXPECT_EQ(test.exists, entry.Exists());
		EXPECT_EQ(test.resolved, PathOf(entry));
		// A link is reported as a link only when it was not traversed; after traversal the kind is
		// that of the target.
		std::string kind = entry.IsFile() ? "file" : entry.IsDirectory() ? "dir"
			: entry.IsSymLink() ? "link" : "";
		EXPECT_EQ(test.kind, kind);
	}
}


TEST_F(EntryTest, RefsNameTheirEntry)
{
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/link", &ref));
	EXPECT_STREQ("link", ref.name);
	struct stat folder;
	ASSERT_EQ(0, stat(fHome.c_str(), &folder));
	// The directory field is the inode number of the folder that holds the entry, not of the entry
	// itself.
	EXPECT_EQ(folder.st_ino, ref.directory);

	// Equal refs from different spellings; different refs otherwise.
	entry_ref same;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/folder/../link", &same));
	EXPECT_EQ(ref, same);
	entry_ref copy(ref);
	EXPECT_EQ(ref, copy);
	entry_ref other;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/file", &other));
	EXPECT_NE(ref, other);
	// Unequal refs must be ordered one way or the other, but which comes first is left open.
	EXPECT_TRUE(other < ref || ref < other);
	entry_ref plain(ref.device, ref.directory, "link");
	EXPECT_EQ(ref, plain);

	// A default ref is unset.
	entry_ref empty;
	EXPECT_EQ((dev_t)-1, empty.device);
	EXPECT_EQ((ino_t)-1, empty.directory);
	EXPECT_EQ(nullptr, empty.name);

	// The root folder is "." in itself; a volume's folder is an entry of
	// the root on a device of its own.
	entry_ref root;
	ASSERT_EQ(B_OK, get_ref_for_path("/", &root));
	EXPECT_STREQ(".", root.name);
	entry_ref boot;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot", &boot));
	EXPECT_STREQ("boot", boot.name);
	EXPECT_EQ(root.device, boot.device);
	EXPECT_NE(root.device, ref.device);
	BPath rootPath(&root);
	EXPECT_STREQ("/", rootPath.Path());

	// BPath of a ref does not follow the link.
	BPath path(&ref);
	EXPECT_STREQ("/boot/home/link", path.Path());
	// A node of a ref follows it.
	BNode node(&ref);
	node_ref target, nodeOfRef;
	BNode("/boot/home/file").GetNodeRef(&target);
	node.GetNodeRef(&nodeOfRef);
	// So the same ref leads to two places: the path above is the link's, while the node is that of
	// its target, "file".
	EXPECT_EQ(target, nodeOfRef);
}


TEST_F(EntryTest, RefsSurviveTheirFolderMoving)
{
	ASSERT_EQ(0, mkdir((fHome + "/folder/deep").c_str(), 0755));
	WriteHost(fHome + "/folder/deep/x", "x");
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/folder/deep/x", &ref));
	// Moved behind the kit's back: the folder is found by its node.
	ASSERT_EQ(0, rename((fHome + "/folder").c_str(),
		(fHome + "/Desktop/moved").c_str()));
	// The ref holds the node of "deep", which the rename of its parent "folder" leaves unchanged.
	// The new path is worked out from that node, and the old text would lead nowhere.
	BPath path(&ref);
	ASSERT_EQ(B_OK, path.InitCheck());
	EXPECT_STREQ("/boot/home/Desktop/moved/deep/x", path.Path());
	// Also for a ref that carries only device, folder and name.
	entry_ref bare(ref.device, ref.directory, ref.name);
	BEntry entry(&bare);
	EXPECT_TRUE(entry.Exists());
	EXPECT_EQ("/boot/home/Desktop/moved/deep/x", PathOf(entry));
	// Gone: the ref no longer resolves.
	ASSERT_EQ(0, unlink((fHome + "/Desktop/moved/deep/x").c_str()));
	// The file has to go first because rmdir() takes only empty folders. With the folder itself
	// gone the entry cannot be set up at all; a missing file alone would still give B_OK.
	ASSERT_EQ(0, rmdir((fHome + "/Desktop/moved/deep").c_str()));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BEntry(&bare).InitCheck());
}


// An entry made from a path keeps to its node when its folder moves away
// afterwards and another takes its place, and so does a copy of it.
TEST_F(EntryTest, AnEntryKeepsToItsFolderAfterItWasMade)
{
	ASSERT_EQ(0, mkdir((fHome + "/folder/deep").c_str(), 0755));
	WriteHost(fHome + "/folder/deep/x", "x");
	BEntry entry("/boot/home/folder/deep/x");
	ASSERT_EQ(B_OK, entry.InitCheck());
	// Device and inode from before the move identify the file, since its path is about to change
	// and its old path will name another file.
	struct stat before;
	ASSERT_EQ(B_OK, entry.GetStat(&before));
	ASSERT_EQ(0, rename((fHome + "/folder").c_str(),
		(fHome + "/Desktop/moved").c_str()));
	// The old path is filled again with the same names. An entry that looked up its text anew
	// would find "another" here, and the inode checks below would catch it.
	ASSERT_EQ(0, mkdir((fHome + "/folder").c_str(), 0755));
	ASSERT_EQ(0, mkdir((fHome + "/folder/deep").c_str(), 0755));
	WriteHost(fHome + "/folder/deep/x", "another");

	// Copied after the move, so the copy has to take over the folder the entry holds and not look
	// the path up again.
	BEntry copy(entry);
	for (const BEntry* each : { &entry, &copy }) {
		struct stat st;
		ASSERT_EQ(B_OK, each->GetStat(&st));
		EXPECT_EQ(before.st_ino, st.st_ino);
		EXPECT_EQ(before.st_dev, st.st_dev);
		EXPECT_TRUE(each->Exists());
		EXPECT_EQ("/boot/home/Desktop/moved/deep/x", PathOf(*each));
	}
	ASSERT_EQ(0, unlink((fHome + "/Desktop/moved/deep/x").c_str()));
	struct stat st;
	// A file still stands at the old path, so B_ENTRY_NOT_FOUND shows that the entry does not fall
	// back on it.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, entry.GetStat(&st));
	EXPECT_FALSE(copy.Exists());
}


// An entry made from a plain path asks its folder for the ref only when
// one is wanted: the ref is the one the long way makes (a path through a
// link or ".." takes it), and entries of either way compare equal.
TEST_F(EntryTest, PlainPathsMakeTheRefsTheLongWayMakes)
{
	// Each pair names one entry in two ways, the second through a link or "..". Some last names
	// are missing on purpose, as a ref needs only the folder. Doubled slashes and "." still count
	// as plain, so "/boot/home//folder/./x" belongs on the left.
	const struct {
		const char*	plain;
		const char*	longWay;
	} cases[] = {
		{ "/boot/home/file", "/boot/home/folder/../file" },
		{ "/boot/home/link", "/boot/home/folder/../link" },
		{ "/boot/home/folder/missing", "/boot/home/folderlink/missing" },
		{ "/boot/home", "/boot/home/folder/.." },
		{ "/etc/missing", "/boot/beos/etc/../etc/missing" },
		{ "/boot/home//folder/./x", "/boot/home/folderlink/x" },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.plain);
		BEntry plain(test.plain);
		BEntry longWay(test.longWay);
		ASSERT_EQ(B_OK, plain.InitCheck());
		ASSERT_EQ(B_OK, longWay.InitCheck());
		entry_ref plainRef, longRef;
		ASSERT_EQ(B_OK, plain.GetRef(&plainRef));
		ASSERT_EQ(B_OK, longWay.GetRef(&longRef));
		EXPECT_EQ(longRef, plainRef);
		EXPECT_EQ(longRef.device, plainRef.device);
		EXPECT_TRUE(plain == longWay);
		EXPECT_TRUE(BEntry(plain) == longWay);
		EXPECT_EQ(PathOf(longWay), PathOf(plain));
		struct stat a, b;
		// For missing names both ways have to fail with the same error, not merely fail.
		EXPECT_EQ(longWay.GetStat(&b), plain.GetStat(&a));
		// Inode and device are compared only if both calls filled their struct.
		if (plain.GetStat(&a) == B_OK && longWay.GetStat(&b) == B_OK) {
			EXPECT_EQ(b.st_ino, a.st_ino);
			EXPECT_EQ(b.st_dev, a.st_dev);
		}
	}
	BEntry file("/boot/home/file");
	// Both the name and the folder matter: first the folder is the same and the name differs, then
	// the other way round.
	EXPECT_FALSE(file == BEntry("/boot/home/link"));
	EXPECT_TRUE(file != BEntry("/boot/home/folder/file"));
}


// The folder of an entry made from a path is renamed, swapped for a link to
// a host folder, moved out of the root or removed before the entry is asked
// for its ref. The ref still names the folder the entry was made in, as the
// one made at once did; whoever then looks for that folder finds it where
// it went in the root, or fails: never the host's folder that took its
// place.
TEST_F(EntryTest, ARefNamesTheFolderItsEntryWasMadeIn)
{
	// Cutting the root's path at its last slash gives the folder beside it, for example "/tmp/r"
	// gives "/tmp". The host folder is then outside the root but still near enough for rename(),
	// which cannot cross file systems.
	const std::string outsideParent = fRoot.Path().substr(0,
		fRoot.Path().rfind('/'));
	std::string pattern = outsideParent + "/vornix-outside-XXXXXX";
	// mkdtemp() writes the chosen name over the X characters, so it needs a writable buffer; the
	// finished name is copied only afterwards.
	ASSERT_NE(nullptr, mkdtemp(pattern.data()));
	const std::string outside = pattern;
	ASSERT_EQ(0, mkdir((outside + "/host").c_str(), 0755));
	ASSERT_EQ(0, mkdir((outside + "/host/deep").c_str(), 0755));
	WriteHost(outside + "/host/deep/x", "host data");
	struct stat hostFolder, hostFile;
	// These two inodes stand for what must never be reached: the host's own "deep" and the "x"
	// inside it, laid out with the same names as in the root.
	ASSERT_EQ(0, stat((outside + "/host/deep").c_str(), &hostFolder));
	ASSERT_EQ(0, stat((outside + "/host/deep/x").c_str(), &hostFile));

	const std::string folder = fHome + "/folder";
	const std::string moved = fHome + "/Desktop/moved";
	// Each change runs after the entry is made and before it is asked for its ref. foundAt is
	// where the folder's file can be reached in the root afterwards.
	const struct {
		const char*				what;
		std::function<void()>	change;
		const char*				foundAt;	// nullptr: not found
	} cases[] = {
		{ "unchanged", [] {}, "/boot/home/folder/deep/x" },
		{ "renamed", [&] {
			ASSERT_EQ(0, rename(folder.c_str(), moved.c_str()));
		}, "/boot/home/Desktop/moved/deep/x" },
		{ "swapped for a link to the host", [&] {
			ASSERT_EQ(0, rename(folder.c_str(), moved.c_str()));
			ASSERT_EQ(0, symlink((outside + "/host").c_str(),
				folder.c_str()));
		}, "/boot/home/Desktop/moved/deep/x" },
		{ "moved out of the root, a link to the host in its place", [&] {
			ASSERT_EQ(0, rename(folder.c_str(),
				(outside + "/gone").c_str()));
			ASSERT_EQ(0, symlink((outside + "/host").c_str(),
				folder.c_str()));
		}, nullptr },
		{ "removed", [&] {
			ASSERT_EQ(0, unlink((folder + "/deep/x").c_str()));
			ASSERT_EQ(0, rmdir((folder + "/deep").c_str()));
		}, nullptr },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.what);
		// Clears what the case before left behind, in whatever state that was. remove_all()
		// accepts a missing path, and it deletes a link without following it, so the host folder
		// behind a swapped link stays for the next case.
		std::filesystem::remove_all(folder);
		std::filesystem::remove_all(moved);
		std::filesystem::remove_all(outside + "/gone");
		ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
		ASSERT_EQ(0, mkdir((folder + "/deep").c_str(), 0755));
		WriteHost(folder + "/deep/x", "root data");
		struct stat made;
		// The inode of "deep" as it was when the entry was made; the ref has to carry this number
		// in every case.
		ASSERT_EQ(0, stat((folder + "/deep").c_str(), &made));

		BEntry entry("/boot/home/folder/deep/x");
		ASSERT_EQ(B_OK, entry.InitCheck());
		// The copy is taken before the change, so it too has to hold on to the original folder
		// through it.
		BEntry copy(entry);
		entry_ref atOnce;
		// The path with ".." gives a ref settled before anything is changed, to compare with the
		// one asked for later.
		ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/folder/../folder/deep/x",
			&atOnce));
		test.change();
		// A failed ASSERT inside the change only leaves that lambda, so the test has to stop here
		// itself.
		if (HasFatalFailure())
			return;

		for (const BEntry* each : { &entry, &copy }) {
			entry_ref ref;
			ASSERT_EQ(B_OK, each->GetRef(&ref));
			// This holds even where the folder is gone or outside the root: getting the ref
			// succeeds, and only looking up what it names can fail.
			EXPECT_EQ(atOnce, ref);
			EXPECT_EQ(made.st_ino, ref.directory);
			EXPECT_NE(hostFolder.st_ino, ref.directory);

			BEntry byRef(&ref);
			BPath path;
			struct stat st;
			if (test.foundAt != nullptr) {
				ASSERT_EQ(B_OK, byRef.InitCheck());
				EXPECT_EQ(test.foundAt, PathOf(byRef));
				EXPECT_EQ(test.foundAt, PathOf(*each));
				ASSERT_EQ(B_OK, byRef.GetStat(&st));
				// The contents tell the two files apart as well: the host's "x" holds "host data".
				EXPECT_EQ("root data", ReadHost(fRoot.HostPath(
					test.foundAt)));
			} else {
				EXPECT_EQ(B_ENTRY_NOT_FOUND, byRef.InitCheck());
				EXPECT_EQ(B_ENTRY_NOT_FOUND, each->GetPath(&path));
				EXPECT_NE(B_OK, BNode(each).InitCheck());
			}
			// Whether the stat still works is left open when the folder cannot be found by path.
			// If it does, it must not have reached the host's file.
			if (each->GetStat(&st) == B_OK) {
				EXPECT_NE(hostFile.st_ino, st.st_ino);
			}
		}
	}
	std::filesystem::remove_all(outside);
}


// The root's own private folder is no entry, whatever spelling reaches it
// without "..".
TEST_F(EntryTest, ThePrivateFolderIsNoEntry)
{
	// Made by hand so that the refusals below are due to the name and not to a missing folder.
	ASSERT_EQ(0, mkdir((fRoot.Path() + "/.vornix").c_str(), 0700));
	WriteHost(fRoot.Path() + "/.vornix/f", "private");
	for (const char* path : { "/.vornix", "/./.vornix", "//.vornix",
			"/./.vornix/f", "//.vornix/f", "/.vornix/f" }) {
		SCOPED_TRACE(path);
		// Both ways of opening are tried, so following links is no way in either.
		for (bool traverse : { false, true }) {
			BEntry entry(path, traverse);
			struct stat st;
			EXPECT_NE(B_OK, entry.InitCheck());
			EXPECT_FALSE(entry.Exists());
			EXPECT_NE(B_OK, entry.GetStat(&st));
		}
		EXPECT_NE(B_OK, BNode(path).InitCheck());
	}
}


// Entries keep a descriptor of their folder only up to a bound: a program
// holding entries in many folders still has descriptors for its files.
TEST_F(EntryTest, EntriesInManyFoldersLeaveDescriptorsToSpare)
{
	struct rlimit limit;
	ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
	struct rlimit lowered = limit;
	// Lowers only the soft limit and leaves the hard one alone, so the old value can be set again
	// at the end. min() keeps a limit that is already under 256.
	lowered.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
	ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &lowered));
	std::vector<BEntry> entries;
	// With 400 entries in 400 different folders, one descriptor each would not fit under a limit
	// of 256.
	for (int i = 0; i < 400 && !HasFatalFailure(); i++) {
		std::string name = "/boot/home/many" + std::to_string(i);
		ASSERT_EQ(0, mkdir(fRoot.HostPath(name).c_str(), 0755));
		WriteHost(fRoot.HostPath(name + "/f"), "x");
		entries.emplace_back((name + "/f").c_str());
		EXPECT_EQ(B_OK, entries.back().InitCheck()) << name;
	}
	// Runs while all the entries are alive, so each one has to work whether or not it still holds
	// a descriptor.
	for (const BEntry& entry : entries) {
		struct stat st;
		EXPECT_EQ(B_OK, entry.GetStat(&st));
		EXPECT_TRUE(S_ISREG(st.st_mode));
	}
	// The kit's file and a plain open() each need a free descriptor now, with every entry still
	// held.
	BFile file("/boot/home/file", B_READ_ONLY);
	EXPECT_EQ(B_OK, file.InitCheck());
	int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
	EXPECT_GE(fd, 0);
	if (fd >= 0)
		close(fd);
	entries.clear();
	// The limit belongs to the whole process and would otherwise carry over to the tests that run
	// after this one.
	EXPECT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
}


TEST_F(EntryTest, NamesAndParents)
{
	BEntry entry("/boot/home/file");
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(B_OK, entry.GetName(name));
	EXPECT_STREQ("file", name);

	std::vector<std::string> chain;
	BEntry current = entry;
	BEntry parent;
	// Walks up one folder at a time, across the volume's top folder "/boot" into the root, and
	// ends because "/" has no parent.
	while (current.GetParent(&parent) == B_OK) {
		chain.push_back(PathOf(parent));
		current = parent;
	}
	EXPECT_EQ((std::vector<std::string>{ "/boot/home", "/boot", "/" }), chain);
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BEntry("/").GetParent(&parent));

	BDirectory folder;
	// The other form of GetParent() opens the folder itself, so its contents can be asked for
	// directly.
	ASSERT_EQ(B_OK, entry.GetParent(&folder));
	EXPECT_EQ(B_OK, folder.InitCheck());
	EXPECT_TRUE(folder.Contains("file"));
}


// One attempted move. A null name keeps the entry's own name, and after is where the entry must be
// found whether the move worked or not.
struct MoveCase {
	const char*	source;
	const char*	folder;
	const char*	name;
	bool		clobber;
	status_t	status;
	const char*	after;		// where the entry is then
};


// Moves within a volume, with and without clobbering; a failed move
// changes nothing.
TEST_F(EntryTest, MoveToAndRename)
{
	WriteHost(fHome + "/Desktop/file", "old");
	WriteHost(fHome + "/Desktop/Trash/other", "o");
	ASSERT_EQ(0, mkdir((fHome + "/Desktop/Trash/full").c_str(), 0755));
	WriteHost(fHome + "/Desktop/Trash/full/x", "x");

	// The rows share one root and run in order, so later ones build on earlier ones: "folder"
	// reaches the Trash in the third row and is moved from there in the seventh. Clobbering
	// replaces a file, but neither a link nor a folder can replace "full", which holds "x"; the
	// two attempts fail with different errors.
	const MoveCase cases[] = {
		{ "/boot/home/file", "/boot/home/Desktop", nullptr, false,
			B_FILE_EXISTS, "/boot/home/file" },
		{ "/boot/home/file", "/boot/home/Desktop", nullptr, true, B_OK,
			"/boot/home/Desktop/file" },
		{ "/boot/home/folder", "/boot/home/Desktop/Trash", nullptr, false, B_OK,
			"/boot/home/Desktop/Trash/folder" },
		{ "/boot/home/link", "/boot/home/Desktop/Trash", "other", false,
			B_FILE_EXISTS, "/boot/home/link" },
		{ "/boot/home/link", "/boot/home/Desktop/Trash", "other", true, B_OK,
			"/boot/home/Desktop/Trash/other" },
		{ "/boot/home/broken", "/boot/home/Desktop/Trash", "full", true,
			B_IS_A_DIRECTORY, "/boot/home/broken" },
		{ "/boot/home/Desktop/Trash/folder", "/boot/home/Desktop/Trash", "full",
			true, B_DIRECTORY_NOT_EMPTY, "/boot/home/Desktop/Trash/folder" },
		{ "/boot/home/broken", "/boot/home/none", nullptr, false,
			B_ENTRY_NOT_FOUND, "/boot/home/broken" },
		{ "/boot/home/broken", "/boot/home/Desktop", "sub/x", false,
			B_ENTRY_NOT_FOUND, "/boot/home/broken" },
	};
	for (const MoveCase& test : cases) {
		SCOPED_TRACE(std::string(test.source) + " -> " + test.folder + "/"
			+ (test.name != nullptr ? test.name : "") + (test.clobber ? " clobber" : ""));
		BEntry entry(test.source);
		ASSERT_TRUE(entry.Exists());
		// For the folder "none" this object is not usable, and the move itself has to report that.
		BDirectory folder(test.folder);
		entry_ref before;
		entry.GetRef(&before);
		EXPECT_EQ(test.status, entry.MoveTo(&folder, test.name, test.clobber));
		// The same entry object is asked again: it follows a move that worked and keeps its old
		// place after one that failed.
		EXPECT_EQ(test.after, PathOf(entry));
		EXPECT_TRUE(BEntry(test.after).Exists());
	}
	// The file's own text, not the "old" of the one it replaced.
	EXPECT_EQ("data", ReadHost(fHome + "/Desktop/file"));
	// The link replaced the file, its text unchanged.
	char text[32] = {};
	// The length of "file" is 4; readlink() adds no terminator, which the zeroed buffer supplies.
	EXPECT_EQ(4, readlink((fHome + "/Desktop/Trash/other").c_str(), text,
		sizeof(text)));
	EXPECT_STREQ("file", text);

	// Rename within the folder, or to a path of its own.
	BEntry entry("/boot/home/Desktop/file");
	EXPECT_EQ(B_OK, entry.Rename("renamed"));
	EXPECT_EQ("/boot/home/Desktop/renamed", PathOf(entry));
	// An absolute path moves the entry to another folder. Relative names after this count from
	// /boot/home, so "taken" is the file written there.
	EXPECT_EQ(B_OK, entry.Rename("/boot/home/back"));
	EXPECT_EQ("/boot/home/back", PathOf(entry));
	WriteHost(fHome + "/taken", "t");
	EXPECT_EQ(B_FILE_EXISTS, entry.Rename("taken"));
	EXPECT_EQ(B_OK, entry.Rename("taken", true));
	EXPECT_EQ("data", ReadHost(fHome + "/taken"));
}


TEST_F(EntryTest, MovesStayOnTheirVolume)
{
	// The call returns the volume's host path, while the kit sees the same folder as /data.
	std::string volume = fRoot.AddVolume("data");
	WriteHost(volume + "/x", "x");
	BEntry entry("/data/x");
	BDirectory home("/boot/home");
	EXPECT_EQ(B_CROSS_DEVICE_LINK, entry.MoveTo(&home));
	EXPECT_TRUE(entry.Exists());
	// "/boot" is an entry of the root and not of the volume it leads to, so moving it into another
	// volume crosses devices as well.
	BEntry boot("/boot");
	BDirectory data("/data");
	EXPECT_EQ(B_CROSS_DEVICE_LINK, boot.MoveTo(&data));
}


TEST_F(EntryTest, Remove)
{
	// All four entries are made before anything is removed, so the checks below ask objects that
	// already existed whether they notice.
	BEntry file("/boot/home/file");
	BEntry link("/boot/home/link");
	BEntry folder("/boot/home/folder");
	BEntry home("/boot/home");

	// Removes the link and not the file it points to, which the next checks confirm.
	EXPECT_EQ(B_OK, link.Remove());
	EXPECT_FALSE(link.Exists());
	EXPECT_TRUE(file.Exists());
	EXPECT_EQ(B_OK, file.Remove());
	EXPECT_FALSE(file.Exists());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, file.Remove());
	// Never a folder tree; an empty folder goes.
	EXPECT_EQ(B_DIRECTORY_NOT_EMPTY, home.Remove());
	EXPECT_EQ(B_OK, folder.Remove());
	EXPECT_EQ(B_NOT_ALLOWED, BEntry("/").Remove());
}


// One row for the path text table. A null result means that Path() has to be null too.
struct PathCase {
	const char*	path;
	const char*	leaf;
	bool		normalize;
	status_t	status;
	const char*	result;
};


TEST_F(EntryTest, PathsKeepOrNormaliseTheirText)
{
	// A ".", "..", doubled slash or trailing slash makes the text go through the file system, and
	// then the folders must exist. So "none/deeper" is kept as written, while "none/x/" fails for
	// its last slash. A slash at the end of the first part does not count when a leaf follows, as
	// it only joins the two. The leaf has to be relative.
	const PathCase cases[] = {
		{ "/boot/home/file", nullptr, false, B_OK, "/boot/home/file" },
		// Left as written when nothing needs normalising, links and
		// aliases included; the leaf need not exist.
		{ "/etc/WMUS", nullptr, false, B_OK, "/etc/WMUS" },
		{ "/boot/home/folderlink/x", nullptr, false, B_OK,
			"/boot/home/folderlink/x" },
		{ "/boot/home/none/deeper", nullptr, false, B_OK,
			"/boot/home/none/deeper" },
		{ "/boot/home", "config/settings", false, B_OK,
			"/boot/home/config/settings" },
		{ "/boot/home/", "x", false, B_OK, "/boot/home/x" },
		// Normalised through the file system.
		{ "/boot/home/./file", nullptr, false, B_OK, "/boot/home/file" },
		{ "/boot/home//config/", nullptr, false, B_OK, "/boot/home/config" },
		{ "/boot/home/folderlink/../file", nullptr, false, B_OK,
			"/boot/home/file" },
		{ "/etc/WMUS", nullptr, true, B_OK, "/boot/beos/etc/WMUS" },
		{ "/boot/home/folderlink/x", nullptr, true, B_OK,
			"/boot/home/folder/x" },
		{ "/boot/home/none/../x", nullptr, false, B_ENTRY_NOT_FOUND, nullptr },
		{ "/boot/home/none/x/", nullptr, false, B_ENTRY_NOT_FOUND, nullptr },
		{ "/boot/home", "/abs", false, B_BAD_VALUE, nullptr },
		{ nullptr, nullptr, false, B_BAD_VALUE, nullptr },
	};
	for (const PathCase& test : cases) {
		SCOPED_TRACE(std::string(test.path != nullptr ? test.path : "NULL")
			+ " + " + (test.leaf != nullptr ? test.leaf : ""));
		BPath path(test.path, test.leaf, test.normalize);
		EXPECT_EQ(test.status, path.InitCheck());
		if (test.result != nullptr)
			EXPECT_STREQ(test.result, path.Path());
		else
			EXPECT_EQ(nullptr, path.Path());
	}
}


TEST_F(EntryTest, PathParentsLeavesAndAppending)
{
	BPath path("/boot/home");
	ASSERT_EQ(B_OK, path.Append("config"));
	// Several names can be appended at once; the leaf is then the last of them.
	ASSERT_EQ(B_OK, path.Append("settings/x"));
	EXPECT_STREQ("/boot/home/config/settings/x", path.Path());
	EXPECT_STREQ("x", path.Leaf());

	std::vector<std::string> parents;
	BPath parent;
	BPath current = path;
	while (current.GetParent(&parent) == B_OK) {
		parents.push_back(parent.Path());
		current = parent;
	}
	EXPECT_EQ((std::vector<std::string>{ "/boot/home/config/settings",
		"/boot/home/config", "/boot/home", "/boot", "/" }), parents);
	// The loop stopped at "/", which has no leaf: the result is an empty string, not null.
	EXPECT_STREQ("", current.Leaf());

	EXPECT_TRUE(path == "/boot/home/config/settings/x");
	EXPECT_TRUE(BPath("/boot") != BPath("/boot/home"));
	BDirectory folder("/boot/home/config");
	BPath inFolder(&folder, "settings");
	EXPECT_STREQ("/boot/home/config/settings", inFolder.Path());
}


TEST_F(EntryTest, StatableTimesAndPermissions)
{
	BEntry entry("/boot/home/file");
	ASSERT_EQ(B_OK, entry.SetModificationTime(1000000000));
	time_t mtime;
	ASSERT_EQ(B_OK, entry.GetModificationTime(&mtime));
	EXPECT_EQ(1000000000, mtime);
	struct stat st;
	ASSERT_EQ(0, stat((fHome + "/file").c_str(), &st));
	EXPECT_EQ(1000000000, st.st_mtime);

	// A link's own times, not its target's.
	BEntry link("/boot/home/link");
	// The two times differ so that a mix-up shows: if setting the link's time followed the link,
	// the file would read 2000000000 next.
	ASSERT_EQ(B_OK, link.SetModificationTime(2000000000));
	ASSERT_EQ(B_OK, entry.GetModificationTime(&mtime));
	EXPECT_EQ(1000000000, mtime);
	ASSERT_EQ(B_OK, link.GetModificationTime(&mtime));
	EXPECT_EQ(2000000000, mtime);

	BNode node("/boot/home/file");
	ASSERT_EQ(B_OK, node.SetPermissions(0640));
	mode_t permissions;
	ASSERT_EQ(B_OK, node.GetPermissions(&permissions));
	// Only the permission bits come back; the file type bits of a stat mode would make this
	// comparison fail.
	EXPECT_EQ(0640u, permissions);
	uid_t owner;
	ASSERT_EQ(B_OK, node.GetOwner(&owner));
	EXPECT_EQ(getuid(), owner);
	// Sets the owner it already has, which works without special rights.
	EXPECT_EQ(B_OK, node.SetOwner(owner));
	off_t size;
	ASSERT_EQ(B_OK, entry.GetSize(&size));
	// The size of "data", written during set-up.
	EXPECT_EQ(4, size);

	// The stat's device is the volume's.
	ASSERT_EQ(B_OK, entry.GetStat(&st));
	entry_ref ref;
	entry.GetRef(&ref);
	EXPECT_EQ(ref.device, st.st_dev);
	BVolume volume;
	ASSERT_EQ(B_OK, entry.GetVolume(&volume));
	EXPECT_EQ(ref.device, volume.Device());
}

}	// namespace
