// Files: open modes, data, erasing, and the aliases seen through files.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <TypeConstants.h>

#include "StorageTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace storagetest;

namespace {

// gtest builds a new fixture object for each test, so each one gets a root of its own, and files
// made or erased in one test do not reach the next. Tests act through the kit with platform paths,
// then check the outcome on the host, below fHome or a volume's folder.
class FileTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fHome = fRoot.HostPath("/boot/home");
		// Each digit equals its own offset, so the bytes a read returns show where it began.
		WriteHost(fHome + "/file", "0123456789");
	}

	vxtest::TempRoot fRoot;
	std::string fHome;
};


// One attempt to open a path below /boot/home, with what the BFile must report and what must be on
// the host afterwards.
struct ModeCase {
	const char*	path;
	uint32		mode;
	status_t	status;
	bool		readable;
	bool		writable;
	const char*	contentAfter;	// of the file, NULL when it should not exist
};


TEST_F(FileTest, OpenModes)
{
	// Row order matters for "new": nothing removes it between rows, so the failed read-only open
	// must leave nothing behind, or the later row with B_FAIL_IF_EXISTS could not make it.
	const ModeCase cases[] = {
		{ "file", B_READ_ONLY, B_OK, true, false, "0123456789" },
		{ "file", B_WRITE_ONLY, B_OK, false, true, "0123456789" },
		{ "file", B_READ_WRITE, B_OK, true, true, "0123456789" },
		{ "file", B_WRITE_ONLY | B_CREATE_FILE, B_OK, false, true, "0123456789" },
		{ "file", 0x601, B_OK, false, true, "" },
		{ "file", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS,
			false, false, "0123456789" },
		{ "new", B_READ_ONLY, B_ENTRY_NOT_FOUND, false, false, nullptr },
		{ "new", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK, true,
			true, "" },
		{ "new2", 0x601, B_OK, false, true, "" },
		{ "config", B_READ_ONLY, B_IS_A_DIRECTORY, false, false, nullptr },
		{ "config", B_READ_WRITE, B_IS_A_DIRECTORY, false, false, nullptr },
		{ "none/x", B_READ_WRITE | B_CREATE_FILE, B_ENTRY_NOT_FOUND, false, false,
			nullptr },
		{ "file", B_READ_ONLY | B_ERASE_FILE, B_BAD_VALUE, false, false,
			"0123456789" },
		{ "file", 3, B_BAD_VALUE, false, false, "0123456789" },
	};
	for (const ModeCase& test : cases) {
		SCOPED_TRACE(std::string(test.path) + " mode " + std::to_string(test.mode));
		// An earlier row may have emptied "file", so the ten digits are put back before each row
		// that uses it.
		if (strcmp(test.path, "file") == 0)
			WriteHost(fHome + "/file", "0123456789");
		std::string platform = std::string("/boot/home/") + test.path;
		BFile file(platform.c_str(), test.mode);
		EXPECT_EQ(test.status, file.InitCheck());
		EXPECT_EQ(test.readable, file.IsReadable());
		EXPECT_EQ(test.writable, file.IsWritable());
		struct stat st;
		std::string host = fHome + "/" + test.path;
		// NULL means that nothing may exist at the path; lstat is used so that even a dangling
		// link would count as present. "config" is a folder that stays, so its rows check only the
		// status and the two flags.
		if (test.contentAfter != nullptr) {
			EXPECT_EQ(test.contentAfter, ReadHost(host));
		} else if (strcmp(test.path, "config") != 0) {
			EXPECT_NE(0, lstat(host.c_str(), &st));
		}
	}
}


TEST_F(FileTest, ReadWriteSeekAndSize)
{
	BFile file("/boot/home/file", B_READ_WRITE);
	ASSERT_EQ(B_OK, file.InitCheck());
	char buffer[32] = {};
	EXPECT_EQ(4, file.Read(buffer, 4));
	EXPECT_STREQ("0123", buffer);
	EXPECT_EQ(4, file.Position());
	// The read left the position at 4, so "ab" replaces "45" and the file holds "0123ab6789".
	EXPECT_EQ(2, file.Write("ab", 2));
	EXPECT_EQ(10, file.Seek(0, SEEK_END));
	EXPECT_EQ(3, file.Write("xyz", 3));
	// The file now ends at 13, so asking for 32 bytes from offset 10 yields the 3 that remain.
	// Starting past the end gives 0, not an error.
	EXPECT_EQ(3, file.ReadAt(10, buffer, sizeof(buffer)));
	EXPECT_EQ(0, file.ReadAt(100, buffer, sizeof(buffer)));
	// Offset 15 lies two past the end at 13, so bytes 13 and 14 become zeros and the size is 15 +
	// 2 = 17.
	EXPECT_EQ(2, file.WriteAt(15, "!!", 2));
	off_t size;
	EXPECT_EQ(B_OK, file.GetSize(&size));
	EXPECT_EQ(17, size);
	// The length is given because the literal holds zero bytes; without it the string would stop
	// after "xyz".
	EXPECT_EQ(std::string("0123ab6789xyz\0\0!!", 17), ReadHost(fHome + "/file"));
	// The appender below relies on this cut: its "+" must land at offset 3, although it never
	// seeks.
	EXPECT_EQ(B_OK, file.SetSize(3));
	EXPECT_EQ("012", ReadHost(fHome + "/file"));
	EXPECT_EQ(B_BAD_VALUE, file.Seek(0, 99));

	BFile reader("/boot/home/file", B_READ_ONLY);
	EXPECT_LT(reader.Write("x", 1), 0);
	EXPECT_EQ(B_NOT_ALLOWED, reader.SetSize(0));

	// The end-of-file mode appends every write.
	BFile appender("/boot/home/file", B_WRITE_ONLY | B_OPEN_AT_END);
	EXPECT_EQ(1, appender.Write("+", 1));
	EXPECT_EQ("012+", ReadHost(fHome + "/file"));
}


TEST_F(FileTest, EraseKeepsTheNodeAndItsAttributes)
{
	// One attribute of 4 bytes and one of 30720, so both a small and a large value must survive
	// the erase.
	std::string big = Pattern(30 * 1024, 1);
	{
		// Attributes can be written through a file opened only for reading. The block closes it
		// before the path is opened again.
		BFile file("/boot/home/file", B_READ_ONLY);
		ASSERT_GE(file.WriteAttr("WhichDevKit", B_INT32_TYPE, 0, "\1\0\0\0", 4),
			0);
		ASSERT_GE(file.WriteAttr("big", B_RAW_TYPE, 0, big.data(), big.size()),
			0);
	}
	// The inode number is noted before the erase. Finding the same one afterwards shows that the
	// file was emptied in place; a new file put under the old name would not carry the attributes.
	struct stat before;
	ASSERT_EQ(0, stat((fHome + "/file").c_str(), &before));
	{
		BFile file("/boot/home/file", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck());
		EXPECT_EQ(3, file.Write("new", 3));
	}
	struct stat after;
	ASSERT_EQ(0, stat((fHome + "/file").c_str(), &after));
	EXPECT_EQ(before.st_ino, after.st_ino);
	EXPECT_EQ("new", ReadHost(fHome + "/file"));

	BNode node("/boot/home/file");
	attr_info info;
	ASSERT_EQ(B_OK, node.GetAttrInfo("WhichDevKit", &info));
	EXPECT_EQ(B_INT32_TYPE, info.type);
	ASSERT_EQ(B_OK, node.GetAttrInfo("big", &info));
	EXPECT_EQ((off_t)big.size(), info.size);
}


// A file written under an alias is the same file under its full path.
TEST_F(FileTest, AliasesNameTheSameFiles)
{
	const char* pairs[][2] = {
		{ "/etc/x", "/boot/beos/etc/x" },
		{ "/tmp/x", "/boot/var/tmp/x" },
		{ "/var/x", "/boot/var/x" },
		{ "/bin/x", "/boot/beos/bin/x" },
		{ "/system/x", "/boot/beos/system/x" },
	};
	for (auto& pair : pairs) {
		{
			// The writer is closed at the end of this block, before the full path is opened for
			// reading.
			BFile file(pair[0], B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
			ASSERT_EQ(B_OK, file.InitCheck()) << pair[0];
			// The file's content is the first 5 characters of its alias path, such as "/etc/" or
			// "/syst". These differ for each pair, so reading the wrong file would show.
			ASSERT_EQ(5, file.Write(pair[0], 5));
		}
		BFile file(pair[1], B_READ_ONLY);
		ASSERT_EQ(B_OK, file.InitCheck()) << pair[1];
		char buffer[8] = {};
		EXPECT_EQ(5, file.Read(buffer, sizeof(buffer)));
		EXPECT_EQ(std::string(pair[0], 5), buffer);
		EXPECT_EQ(std::string(pair[0], 5), ReadHost(fRoot.HostPath(pair[1])));
	}
	// Removing through one name removes it under the other.
	ASSERT_EQ(B_OK, BEntry("/etc/x").Remove());
	EXPECT_FALSE(BEntry("/boot/beos/etc/x").Exists());
}


TEST_F(FileTest, LinksOpenTheirTargets)
{
	// The link is made on the host, but its absolute target is a platform path, which the kit
	// resolves inside the root.
	ASSERT_EQ(0, symlink("/boot/home/file", (fHome + "/link").c_str()));
	// A relative target counts from the link's own folder, so this one names /boot/home/made,
	// which does not exist yet.
	ASSERT_EQ(0, symlink("made", (fHome + "/dangling").c_str()));
	BFile file("/boot/home/link", B_READ_ONLY);
	char buffer[16] = {};
	EXPECT_EQ(10, file.Read(buffer, sizeof(buffer)));

	// Creating through a dangling link makes its target.
	BFile made("/boot/home/dangling", B_WRITE_ONLY | B_CREATE_FILE);
	ASSERT_EQ(B_OK, made.InitCheck());
	EXPECT_EQ(1, made.Write("m", 1));
	EXPECT_EQ("m", ReadHost(fHome + "/made"));

	BEntry entry("/boot/home/link");
	BFile byEntry(&entry, B_READ_ONLY);
	EXPECT_EQ(B_OK, byEntry.InitCheck());
	BDirectory home("/boot/home");
	BFile byFolder(&home, "link", B_READ_ONLY);
	EXPECT_EQ(B_OK, byFolder.InitCheck());
	// Equal node refs show that the file opened through the entry is the target, not the link.
	node_ref a, b;
	byEntry.GetNodeRef(&a);
	BNode("/boot/home/file").GetNodeRef(&b);
	EXPECT_EQ(a, b);
}


// A file opened for reading, a folder and a node by a path that meets no
// link open in one walk: the same node, or the same failure, as a spelling
// through a link or ".." that takes the long way.
TEST_F(FileTest, PlainPathsOpenWhatTheLongWayOpens)
{
	ASSERT_EQ(0, mkdir((fHome + "/folder").c_str(), 0755));
	WriteHost(fHome + "/folder/inner", "inner");
	ASSERT_EQ(0, symlink("/boot/home/folder", (fHome + "/folderlink").c_str()));
	// The rows for "none" and "file/x" cannot be opened either way; there the two spellings must
	// agree on the error code.
	const struct {
		const char*	plain;
		const char*	longWay;
	} cases[] = {
		{ "/boot/home/file", "/boot/home/folder/../file" },
		{ "/boot/home/folder/inner", "/boot/home/folderlink/inner" },
		{ "/boot/home/folder", "/boot/home/folderlink" },
		{ "/boot/home/./folder/", "/boot/home/folderlink/" },
		{ "/boot/home/none", "/boot/home/folder/../none" },
		{ "/boot/home/file/x", "/boot/home/folder/../file/x" },
		{ "/etc", "/boot/beos/etc/../etc" },
		{ "/", "/boot/.." },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.plain);
		BFile plainFile(test.plain, B_READ_ONLY);
		BFile longFile(test.longWay, B_READ_ONLY);
		BDirectory plainFolder(test.plain);
		BDirectory longFolder(test.longWay);
		BNode plainNode(test.plain);
		BNode longNode(test.longWay);
		// BFile and BDirectory are both BNodes, so one loop can compare each kind. Kinds that do
		// not fit the path, such as a BDirectory on a file, are compared too, by their failure.
		const std::pair<const BNode*, const BNode*> pairs[] = {
			{ &plainFile, &longFile }, { &plainFolder, &longFolder },
			{ &plainNode, &longNode } };
		for (const auto& [plain, longWay] : pairs) {
			EXPECT_EQ(longWay->InitCheck(), plain->InitCheck());
			node_ref a, b;
			// Only open nodes have a ref to compare. If just one of the two opened, the status
			// check above has already reported it.
			if (plain->InitCheck() == B_OK && longWay->InitCheck() == B_OK) {
				ASSERT_EQ(B_OK, plain->GetNodeRef(&a));
				ASSERT_EQ(B_OK, longWay->GetNodeRef(&b));
				EXPECT_EQ(b, a);
			}
		}
		EXPECT_EQ(longFile.IsReadable(), plainFile.IsReadable());
		EXPECT_FALSE(plainFile.IsWritable());
		if (plainFile.InitCheck() == B_OK) {
			// At most 15 bytes go into the 16 zeroed ones, so both texts stay terminated for the
			// comparison.
			char plainData[16] = {}, longData[16] = {};
			EXPECT_EQ(longFile.Read(longData, 15), plainFile.Read(plainData,
				15));
			EXPECT_STREQ(longData, plainData);
		}
		if (plainFolder.InitCheck() == B_OK) {
			EXPECT_EQ(longFolder.CountEntries(),
				plainFolder.CountEntries());
		}
	}
}


TEST_F(FileTest, NodeInitCodes)
{
	EXPECT_EQ(B_OK, BNode("/boot/home/file").InitCheck());
	// A missing file: no node, nothing made.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BNode("/boot/home/none").InitCheck());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BNode("/boot/none/x").InitCheck());
	// A file in the place of a folder is reported as a missing entry here, while ToHostPath
	// answers B_NOT_A_DIRECTORY for such a path.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BNode("/boot/home/file/x").InitCheck());
	struct stat st;
	EXPECT_NE(0, lstat((fHome + "/none").c_str(), &st));
	EXPECT_EQ(B_NO_INIT, BNode().InitCheck());
}


TEST_F(FileTest, ReadOnlyVolumeRefusesChanges)
{
	std::string volume = fRoot.AddVolume("cd");
	// The file and folder are put in place before the volume becomes read-only, so the refusals
	// below concern entries that exist.
	WriteHost(volume + "/file", "disc");
	ASSERT_EQ(0, mkdir((volume + "/folder").c_str(), 0755));
	fRoot.SetVolumeReadOnly("cd", true);

	BFile reader("/cd/file", B_READ_ONLY);
	EXPECT_EQ(B_OK, reader.InitCheck());
	EXPECT_EQ(B_READ_ONLY_DEVICE, BFile("/cd/file", B_READ_WRITE).InitCheck());
	EXPECT_EQ(B_READ_ONLY_DEVICE,
		BFile("/cd/new", B_WRITE_ONLY | B_CREATE_FILE).InitCheck());
	EXPECT_EQ(B_READ_ONLY_DEVICE,
		BFile("/cd/folder/new", B_WRITE_ONLY | B_CREATE_FILE).InitCheck());
	EXPECT_EQ(B_READ_ONLY_DEVICE, BEntry("/cd/file").Remove());
	EXPECT_EQ(B_READ_ONLY_DEVICE, BEntry("/cd/file").Rename("other"));
	EXPECT_EQ(B_READ_ONLY_DEVICE, BEntry("/cd/file").SetModificationTime(1));
	BDirectory folder("/cd/folder");
	EXPECT_EQ(B_READ_ONLY_DEVICE, folder.CreateDirectory("sub", nullptr));
	EXPECT_EQ(B_READ_ONLY_DEVICE, folder.CreateSymLink("l", "x", nullptr));
	// Two levels are missing here, "a" and "b"; the refusal must come through from the first one
	// that would be made.
	EXPECT_EQ(B_READ_ONLY_DEVICE, create_directory("/cd/folder/a/b", 0755));
	EXPECT_EQ("disc", ReadHost(volume + "/file"));
	struct stat st;
	EXPECT_NE(0, lstat((volume + "/folder/sub").c_str(), &st));
}

}	// namespace
