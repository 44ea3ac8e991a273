// Typed attributes: every size on every kind of node, offsets, listing,
// renaming, and the attributes' life with their node.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <String.h>
#include <SymLink.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include "StorageTestSupport.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace storagetest;

namespace {

const type_code kIconType = 'iICO';

// Gives each test a fresh root with a file, a folder and a link in the home folder. fRoot is built
// with the fixture, before SetUp() runs, so the host path is ready to use there; tests that go
// around the kit work on fHome.
class AttributeTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fHome = fRoot.HostPath("/boot/home");
		WriteHost(fHome + "/file", "data");
		ASSERT_EQ(0, mkdir((fHome + "/folder").c_str(), 0755));
		// The target is relative, so it leads to the file beside the link, wherever the temporary
		// root lies.
		ASSERT_EQ(0, symlink("file", (fHome + "/link").c_str()));
	}

	// Asks for the size first and then expects one read from offset 0 to return exactly that many
	// bytes. The type comes from GetAttrInfo(), since the type passed to ReadAttr() is always 0
	// here. A failed expectation is recorded without ending the test, so the caller's own
	// comparison still runs.
	std::string ReadWhole(BNode& node, const char* name, type_code* type)
	{
		attr_info info;
		EXPECT_EQ(B_OK, node.GetAttrInfo(name, &info)) << name;
		if (type != nullptr)
			*type = info.type;
		std::string value(info.size, '\0');
		EXPECT_EQ(info.size, node.ReadAttr(name, 0, 0, value.data(),
			value.size()));
		return value;
	}

	// Rewinds first, so the result is a new listing even if an earlier loop stopped halfway
	// through.
	std::vector<std::string> Names(BNode& node)
	{
		std::vector<std::string> names;
		EXPECT_EQ(B_OK, node.RewindAttrs());
		char name[B_ATTR_NAME_LENGTH];
		while (node.GetNextAttrName(name) == B_OK)
			names.push_back(name);
		return names;
	}

	vxtest::TempRoot fRoot;
	std::string fHome;
};


// Small values sit in extended attributes, larger ones in the side store,
// on files, folders and links alike.
TEST_F(AttributeTest, ValuesOfEverySizeOnEveryKindOfNode)
{
	// Includes an empty value and the two sizes on either side of 64 KiB, 65536 and 65537 bytes,
	// so a mistake by one at that size shows up.
	const size_t sizes[] = { 0, 1, 4, 1000, 5 * 1024, 64 * 1024,
		64 * 1024 + 1, 1024 * 1024 };
	BEntry linkEntry("/boot/home/link");
	BNode nodes[] = { BNode("/boot/home/file"), BNode("/boot/home/folder"),
		BNode(&linkEntry) };
	const char* kinds[] = { "file", "folder", "link" };

	for (int kind = 0; kind < 3; kind++) {
		BNode& node = nodes[kind];
		ASSERT_EQ(B_OK, node.InitCheck()) << kinds[kind];
		for (size_t size : sizes) {
			std::string name = "size:" + std::to_string(size);
			// The seed depends on the kind as well as the size: for one byte it is 1 on the file
			// and 3 on the link. Values that landed on the wrong node can so be told apart.
			std::string value = Pattern(size, (int)size + kind);
			ASSERT_EQ((ssize_t)size, node.WriteAttr(name.c_str(), kIconType, 0,
				value.data(), size)) << kinds[kind] << " " << size;
		}
		// Reading starts only after all sizes are written, so a write that damaged an earlier
		// attribute of the same node is noticed.
		for (size_t size : sizes) {
			std::string name = "size:" + std::to_string(size);
			type_code type;
			EXPECT_EQ(Pattern(size, (int)size + kind),
				ReadWhole(node, name.c_str(), &type))
				<< kinds[kind] << " " << size;
			EXPECT_EQ(kIconType, type);
		}
		// Eight names for eight sizes: the empty value is listed too, and a large one does not
		// appear twice.
		EXPECT_EQ(std::size(sizes), Names(node).size()) << kinds[kind];
	}

	// The link's attributes are its own, not its target's.
	BNode target("/boot/home/file");
	attr_info info;
	EXPECT_EQ(B_OK, target.GetAttrInfo("size:1", &info));
	char byte;
	// The file also has a "size:1", so finding the name proves nothing; the byte must be the one
	// made with the link's seed, 1 + 2.
	EXPECT_EQ(1, nodes[2].ReadAttr("size:1", 0, 0, &byte, 1));
	EXPECT_EQ(Pattern(1, 1 + 2)[0], byte);
}


// Takes one name through 102400, 4, 102400 and 0 bytes, with a different type each time. After
// each write the whole value and its type are read back, so a leftover tail or an old type would
// fail the test.
TEST_F(AttributeTest, WriteAtZeroReplacesTypeAndSize)
{
	BNode node("/boot/home/file");
	std::string big = Pattern(100 * 1024, 1);
	ASSERT_EQ((ssize_t)big.size(), node.WriteAttr("a", kIconType, 0,
		big.data(), big.size()));

	// Large to small, and the other way: each write leaves exactly one
	// value under the name.
	int32 small = 42;
	ASSERT_EQ(4, node.WriteAttr("a", B_INT32_TYPE, 0, &small, sizeof(small)));
	type_code type;
	EXPECT_EQ(std::string((char*)&small, 4), ReadWhole(node, "a", &type));
	EXPECT_EQ(B_INT32_TYPE, type);

	ASSERT_EQ((ssize_t)big.size(), node.WriteAttr("a", B_RAW_TYPE, 0,
		big.data(), big.size()));
	EXPECT_EQ(big, ReadWhole(node, "a", &type));
	EXPECT_EQ(B_RAW_TYPE, type);
	EXPECT_EQ(std::vector<std::string>{ "a" }, Names(node));

	// Writing no bytes does not remove the attribute: it stays, with size 0 and the new type.
	ASSERT_EQ(0, node.WriteAttr("a", B_STRING_TYPE, 0, "", 0));
	EXPECT_EQ("", ReadWhole(node, "a", &type));
	EXPECT_EQ(B_STRING_TYPE, type);
}


// Two nodes of one file, each writing the same name by turns: whichever
// place the other one left a value in, the last write is what is read, and
// a removal leaves nothing behind.
TEST_F(AttributeTest, NodesOfOneFileWritingByTurns)
{
	BNode first("/boot/home/file");
	BNode second("/boot/home/file");
	std::string big = Pattern(100 * 1024, 3);
	ASSERT_EQ(5, first.WriteAttr("a", B_RAW_TYPE, 0, "small", 5));
	ASSERT_EQ((ssize_t)big.size(), second.WriteAttr("a", B_RAW_TYPE, 0,
		big.data(), big.size()));
	// The first node's own last write was the small value, but the second has since replaced it
	// with a large one. This write must succeed from what is on disk now, not from what the first
	// node knew.
	ASSERT_EQ(4, first.WriteAttr("a", B_RAW_TYPE, 0, "last", 4));

	// A node opened afterwards has seen none of the writes, so it reports the stored state alone.
	BNode reader("/boot/home/file");
	EXPECT_EQ("last", ReadWhole(reader, "a", nullptr));
	EXPECT_EQ(std::vector<std::string>{ "a" }, Names(reader));

	ASSERT_EQ(B_OK, first.RemoveAttr("a"));
	BNode after("/boot/home/file");
	attr_info info;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, after.GetAttrInfo("a", &info));
	EXPECT_TRUE(Names(after).empty());
}


TEST_F(AttributeTest, ReadsAndWritesAtOffsets)
{
	BNode node("/boot/home/file");
	// One small and one large value, so that each offset case runs at both sizes.
	const size_t sizes[] = { 16, 200 * 1024 };
	for (size_t size : sizes) {
		std::string name = "off" + std::to_string(size);
		std::string value = Pattern(size, 3);
		ASSERT_EQ((ssize_t)size, node.WriteAttr(name.c_str(), kIconType, 0,
			value.data(), size));

		// A short read at the end, nothing past it.
		char tail[32];
		// Asks for 32 bytes with 6 left: for the 16-byte value the read starts at offset 10 and
		// stops at the end.
		EXPECT_EQ(6, node.ReadAttr(name.c_str(), 0, size - 6, tail,
			sizeof(tail)));
		EXPECT_EQ(value.substr(size - 6), std::string(tail, 6));
		// Starting past the end is no error; it reads 0 bytes.
		EXPECT_EQ(0, node.ReadAttr(name.c_str(), 0, size + 10, tail,
			sizeof(tail)));

		// Inside the value, then past its end with a gap of zeros.
		EXPECT_EQ(3, node.WriteAttr(name.c_str(), B_RAW_TYPE, 2, "xyz", 3));
		// The expected value is edited alongside the attribute, so the comparison below covers
		// both writes at once.
		value.replace(2, 3, "xyz");
		// For the 16-byte value this writes at offset 20: 16 old bytes, 4 zeros and the 2 new ones
		// make 22.
		EXPECT_EQ(2, node.WriteAttr(name.c_str(), B_RAW_TYPE, size + 4, "!!",
			2));
		value += std::string(4, '\0') + "!!";
		type_code type;
		EXPECT_EQ(value, ReadWhole(node, name.c_str(), &type)) << size;
		// The attribute began as kIconType; writes at an offset change the type as well.
		EXPECT_EQ(B_RAW_TYPE, type);
	}

	// Writing past the end of a missing attribute makes it, zeros first.
	EXPECT_EQ(2, node.WriteAttr("new", B_RAW_TYPE, 3, "ab", 2));
	// The length is given because the literal starts with zero bytes, where a plain conversion
	// would end the string.
	EXPECT_EQ(std::string("\0\0\0ab", 5), ReadWhole(node, "new", nullptr));

	// A small value that grows past what extended attributes hold.
	std::string chunk = Pattern(8 * 1024, 9);
	ASSERT_EQ(3, node.WriteAttr("grow", B_RAW_TYPE, 0, "abc", 3));
	// Appends at offset 3, so 3 + 8192 = 8195 bytes must come back as one value.
	ASSERT_EQ((ssize_t)chunk.size(), node.WriteAttr("grow", B_RAW_TYPE, 3,
		chunk.data(), chunk.size()));
	EXPECT_EQ("abc" + chunk, ReadWhole(node, "grow", nullptr));
	std::vector<std::string> names = Names(node);
	// A small copy left behind after the value grew would show up as a second entry.
	EXPECT_EQ(1, std::count(names.begin(), names.end(), "grow"));
}


TEST_F(AttributeTest, ErrorsAreThePlatforms)
{
	BNode node("/boot/home/file");
	attr_info info;
	char buffer[8];
	// One character too many: the constant counts the terminator, so the longest name allowed is
	// one shorter, as the test of long names uses.
	std::string tooLong(B_ATTR_NAME_LENGTH, 'n');

	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.GetAttrInfo("missing", &info));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.ReadAttr("missing", 0, 0, buffer, 8));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.RemoveAttr("missing"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.RenameAttr("missing", "other"));
	EXPECT_EQ(B_BAD_VALUE, node.WriteAttr(nullptr, B_RAW_TYPE, 0, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, node.WriteAttr("", B_RAW_TYPE, 0, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, node.WriteAttr("x", B_RAW_TYPE, -1, "x", 1));
	EXPECT_EQ(B_NAME_TOO_LONG, node.WriteAttr(tooLong.c_str(), B_RAW_TYPE, 0,
		"x", 1));
	EXPECT_EQ(B_BAD_VALUE, node.GetAttrInfo(nullptr, &info));

	// A node that was never set fails with B_FILE_ERROR, although the name and the data are fine.
	BNode unset;
	EXPECT_EQ(B_FILE_ERROR, unset.WriteAttr("x", B_RAW_TYPE, 0, "x", 1));
}


TEST_F(AttributeTest, LongNamesAndOddCharacters)
{
	// The longest names do not fit Linux's attribute names; they still
	// work, each listed once.
	BNode node("/boot/home/file");
	// Each attribute holds its own name as its value, so two names mixed up in storage would be
	// noticed on reading.
	const std::string names[] = { std::string(B_ATTR_NAME_LENGTH - 1, 'L'),
		std::string(250, 'M'), "BEOS:L:STD_ICON", "_trk/pinfo", "with space",
		".dot", "%41" };
	for (const std::string& name : names) {
		ASSERT_EQ((ssize_t)name.size(), node.WriteAttr(name.c_str(), B_RAW_TYPE,
			0, name.data(), name.size())) << name;
	}
	for (const std::string& name : names)
		EXPECT_EQ(name, ReadWhole(node, name.c_str(), nullptr)) << name;
	std::set<std::string> expected(std::begin(names), std::end(names));
	std::vector<std::string> listed = Names(node);
	EXPECT_EQ(expected, std::set<std::string>(listed.begin(), listed.end()));
	// The set comparison hides duplicates; comparing the counts finds a name listed twice.
	EXPECT_EQ(expected.size(), listed.size());
}


TEST_F(AttributeTest, ListingIsOrderedAndStable)
{
	BNode node("/boot/home/folder");
	std::string big = Pattern(10 * 1024, 2);
	const char* names[] = { "zeta", "Alpha", "BEOS:TYPE", "mid", "big" };
	for (const char* name : names) {
		// The branches differ in type, so the conditional makes a temporary string; binding it to
		// a const reference keeps it alive until the end of the loop body.
		const std::string& value = strcmp(name, "big") == 0 ? big : name;
		ASSERT_GE(node.WriteAttr(name, B_STRING_TYPE, 0, value.data(),
			value.size()), 0);
	}
	std::vector<std::string> first = Names(node);
	// Not the order of writing: "zeta" was written first and comes last, and the large value takes
	// its place among the small ones.
	std::vector<std::string> expected = { "Alpha", "BEOS:TYPE", "big", "mid",
		"zeta" };
	EXPECT_EQ(expected, first);
	EXPECT_EQ(first, Names(node));

	// The listing is taken once; a rewind takes it again.
	char name[B_ATTR_NAME_LENGTH];
	ASSERT_EQ(B_OK, node.RewindAttrs());
	ASSERT_EQ(B_OK, node.GetNextAttrName(name));
	// Removed after the first name was read, with four still to come. The count below stays at 4,
	// so the removed name is still reported; only the new listing after it leaves "mid" out.
	ASSERT_EQ(B_OK, node.RemoveAttr("mid"));
	int rest = 0;
	while (node.GetNextAttrName(name) == B_OK)
		rest++;
	EXPECT_EQ(4, rest);
	EXPECT_EQ(4u, Names(node).size());
}


TEST_F(AttributeTest, RenameAndRemove)
{
	BNode node("/boot/home/file");
	// One attribute of 4 bytes and one of 71680, so that renaming is tried on a small and a large
	// value.
	std::string big = Pattern(70 * 1024, 4);
	ASSERT_GE(node.WriteAttr("small", B_INT32_TYPE, 0, "abcd", 4), 0);
	ASSERT_GE(node.WriteAttr("large", kIconType, 0, big.data(), big.size()), 0);

	EXPECT_EQ(B_OK, node.RenameAttr("small", "small2"));
	EXPECT_EQ(B_OK, node.RenameAttr("large", "large2"));
	type_code type;
	EXPECT_EQ("abcd", ReadWhole(node, "small2", &type));
	EXPECT_EQ(B_INT32_TYPE, type);
	EXPECT_EQ(big, ReadWhole(node, "large2", &type));
	EXPECT_EQ(kIconType, type);
	EXPECT_EQ((std::vector<std::string>{ "large2", "small2" }), Names(node));

	// Onto an existing name: that attribute is replaced.
	EXPECT_EQ(B_OK, node.RenameAttr("small2", "large2"));
	// The value and the type both come from the renamed attribute, and nothing of the 71680 bytes
	// it replaced may remain.
	EXPECT_EQ("abcd", ReadWhole(node, "large2", &type));
	EXPECT_EQ(std::vector<std::string>{ "large2" }, Names(node));

	EXPECT_EQ(B_OK, node.RemoveAttr("large2"));
	// The second removal must fail, which shows that the first one really took the attribute away.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.RemoveAttr("large2"));
	EXPECT_TRUE(Names(node).empty());
}


TEST_F(AttributeTest, StringsAndReadOnlyNodes)
{
	{
		// A file opened for reading still takes attribute writes.
		BFile file("/boot/home/file", B_READ_ONLY);
		BString text("application/x-vnd.test");
		EXPECT_EQ(B_OK, file.WriteAttrString("BEOS:APP_SIG", &text));
	}
	BNode node("/boot/home/file");
	BString read;
	EXPECT_EQ(B_OK, node.ReadAttrString("BEOS:APP_SIG", &read));
	EXPECT_STREQ("application/x-vnd.test", read.String());
	attr_info info;
	ASSERT_EQ(B_OK, node.GetAttrInfo("BEOS:APP_SIG", &info));
	EXPECT_EQ(B_STRING_TYPE, info.type);
	// The terminator is stored too: 22 characters make 23 bytes.
	EXPECT_EQ((off_t)strlen("application/x-vnd.test") + 1, info.size);
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.ReadAttrString("none", &read));
}


// The attributes belong to the node: they go where it goes.
TEST_F(AttributeTest, AttributesFollowRenamesAndMoves)
{
	std::string big = Pattern(300 * 1024, 5);
	const char* paths[] = { "/boot/home/file", "/boot/home/folder" };
	for (const char* path : paths) {
		BNode node(path);
		ASSERT_GE(node.WriteAttr("small", B_RAW_TYPE, 0, "s", 1), 0);
		ASSERT_GE(node.WriteAttr("big", B_RAW_TYPE, 0, big.data(), big.size()),
			0);
	}
	BEntry linkEntry("/boot/home/link");
	BNode link(&linkEntry);
	ASSERT_GE(link.WriteAttr("small", B_RAW_TYPE, 0, "s", 1), 0);

	BDirectory desktop("/boot/home/Desktop");
	BEntry file("/boot/home/file");
	ASSERT_EQ(B_OK, file.Rename("renamed"));
	// The same entry object is used after the rename, so this also relies on it having followed
	// the file to its new name.
	ASSERT_EQ(B_OK, file.MoveTo(&desktop));
	BEntry folder("/boot/home/folder");
	// Here the move and the new name are one step, unlike the file above.
	ASSERT_EQ(B_OK, folder.MoveTo(&desktop, "moved"));
	ASSERT_EQ(B_OK, linkEntry.MoveTo(&desktop, "link2"));

	const char* moved[] = { "/boot/home/Desktop/renamed",
		"/boot/home/Desktop/moved" };
	for (const char* path : moved) {
		BNode node(path);
		ASSERT_EQ(B_OK, node.InitCheck()) << path;
		EXPECT_EQ("s", ReadWhole(node, "small", nullptr)) << path;
		EXPECT_EQ(big, ReadWhole(node, "big", nullptr)) << path;
	}
	// The link is opened through its entry again, so the attribute read is the link's and not one
	// of the file it names.
	BEntry movedLinkEntry("/boot/home/Desktop/link2");
	BNode movedLink(&movedLinkEntry);
	EXPECT_EQ("s", ReadWhole(movedLink, "small", nullptr));
}


// A file made where another was deleted starts without attributes, even
// when Linux gives it the deleted file's inode, and however the old file
// was deleted.
TEST_F(AttributeTest, NewNodeNeverInheritsAttributes)
{
	std::string big = Pattern(20 * 1024, 6);
	bool sawReuse = false;
	for (int round = 0; round < 20; round++) {
		// Even rounds delete through the kit and odd ones with a plain unlink(), ten of each,
		// since the kit gets no chance to clean up after the second kind.
		bool throughKit = round % 2 == 0;
		{
			// The block closes the file before it is deleted. While a descriptor was open the
			// inode would stay in use, and the new file could not be given the same one.
			BFile file("/boot/home/victim", B_WRITE_ONLY | B_CREATE_FILE);
			ASSERT_EQ(B_OK, file.InitCheck());
			ASSERT_GE(file.WriteAttr("big", B_RAW_TYPE, 0, big.data(),
				big.size()), 0);
			ASSERT_GE(file.WriteAttr("small", B_RAW_TYPE, 0, "x", 1), 0);
		}
		struct stat before;
		ASSERT_EQ(0, stat((fHome + "/victim").c_str(), &before));
		if (throughKit) {
			BEntry entry("/boot/home/victim");
			ASSERT_EQ(B_OK, entry.Remove());
		} else
			ASSERT_EQ(0, unlink((fHome + "/victim").c_str()));

		BFile fresh("/boot/home/victim", B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(B_OK, fresh.InitCheck());
		struct stat after;
		ASSERT_EQ(0, stat((fHome + "/victim").c_str(), &after));
		// Whether an inode is reused is up to the file system, so it is only noted at the end and
		// never required.
		sawReuse |= before.st_ino == after.st_ino;
		EXPECT_TRUE(Names(fresh).empty()) << "round " << round;
		attr_info info;
		EXPECT_EQ(B_ENTRY_NOT_FOUND, fresh.GetAttrInfo("big", &info));
		// Frees the name, so that the next round creates a file and does not open this one. The
		// inode itself is released when fresh closes at the end of the round.
		BEntry(("/boot/home/victim")).Remove();
	}
	if (!sawReuse)
		std::cout << "note: the file system never reused an inode here\n";
}


TEST_F(AttributeTest, ClobberingMoveDropsTheReplacedNodesAttributes)
{
	std::string big = Pattern(20 * 1024, 7);
	WriteHost(fHome + "/other", "other");
	{
		BNode other("/boot/home/other");
		ASSERT_GE(other.WriteAttr("big", B_RAW_TYPE, 0, big.data(), big.size()),
			0);
		BNode file("/boot/home/file");
		ASSERT_GE(file.WriteAttr("mine", B_RAW_TYPE, 0, "m", 1), 0);
	}
	BEntry file("/boot/home/file");
	// The second argument lets the rename replace an existing node.
	ASSERT_EQ(B_OK, file.Rename("other", true));
	BNode node("/boot/home/other");
	// Only the moved file's attribute may be listed: "big" belonged to the node that was replaced,
	// not to the name "other".
	EXPECT_EQ(std::vector<std::string>{ "mine" }, Names(node));
}


// The stored form is a real extended attribute: a Linux tool reads it.
TEST_F(AttributeTest, SmallValuesAreLinuxExtendedAttributes)
{
	BNode node("/boot/home/file");
	// Four different bytes, so the order they are stored in can be read off the output.
	int32 value = 0x01020304;
	ASSERT_EQ(4, node.WriteAttr("be:test", B_INT32_TYPE, 0, &value, 4));

	std::string path = fHome + "/file";
	int pipeFds[2];
	ASSERT_EQ(0, pipe(pipeFds));
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// Sends the tool's standard output into the pipe; the two original descriptors are then no
		// longer needed in the child.
		dup2(pipeFds[1], 1);
		close(pipeFds[0]);
		close(pipeFds[1]);
		execlp("getfattr", "getfattr", "--absolute-names", "-e", "hex",
			"-n", "user.be:test", path.c_str(), (char*)nullptr);
		// Reached only if the tool could not be started. _exit() ends the child without running
		// the test program's own exit handlers, and the status 127 fails the check below.
		_exit(127);
	}
	// The parent must close its writing end, or read() would never see the end of the output and
	// the loop would hang. Reading comes before waitpid(), so the child cannot get stuck on a full
	// pipe.
	close(pipeFds[1]);
	std::string output;
	char buffer[256];
	ssize_t got;
	while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		output.append(buffer, got);
	close(pipeFds[0]);
	int status;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "getfattr could not read the attribute";

	// 'LONG' as little-endian bytes, then the value.
	EXPECT_NE(std::string::npos,
		output.find("user.be:test=0x474e4f4c04030201\n")) << output;
}


TEST_F(AttributeTest, CCallsOnDescriptors)
{
	BFile file("/boot/home/file", B_READ_WRITE);
	ASSERT_EQ(B_OK, file.InitCheck());
	// Opened for reading only, yet the attribute writes and the removal through it are expected to
	// work.
	int fd = open(fRoot.HostPath("/boot/home/file").c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);

	std::string big = Pattern(90 * 1024, 8);
	EXPECT_EQ((ssize_t)big.size(), fs_write_attr(fd, "big", kIconType, 0,
		big.data(), big.size()));
	EXPECT_EQ(2, fs_write_attr(fd, "small", B_RAW_TYPE, 0, "ok", 2));
	attr_info info;
	EXPECT_EQ(0, fs_stat_attr(fd, "big", &info));
	EXPECT_EQ(kIconType, info.type);
	EXPECT_EQ((off_t)big.size(), info.size);
	std::string back(big.size(), '\0');
	EXPECT_EQ((ssize_t)big.size(), fs_read_attr(fd, "big", 0, 0, back.data(),
		back.size()));
	EXPECT_EQ(big, back);

	// Cleared first, so the ENOENT below must come from the call and not from something earlier.
	errno = 0;
	EXPECT_EQ(-1, fs_stat_attr(fd, "none", &info));
	EXPECT_EQ(ENOENT, errno);
	EXPECT_EQ(-1, fs_remove_attr(fd, "none"));
	EXPECT_EQ(ENOENT, errno);
	EXPECT_EQ(-1, fs_write_attr(fd, "", B_RAW_TYPE, 0, "x", 1));
	EXPECT_EQ(EINVAL, errno);

	// Listings by path and by descriptor, each name once, then the end.
	DIR* byPath = fs_open_attr_dir("/boot/home/file");
	DIR* byFd = fs_fopen_attr_dir(fd);
	ASSERT_NE(nullptr, byPath);
	ASSERT_NE(nullptr, byFd);
	for (DIR* dir : { byPath, byFd }) {
		std::vector<std::string> names;
		while (struct dirent* entry = fs_read_attr_dir(dir))
			names.push_back(entry->d_name);
		EXPECT_EQ((std::vector<std::string>{ "big", "small" }), names);
		// The listing has reached its end here; after the rewind it must begin again with "big".
		fs_rewind_attr_dir(dir);
		struct dirent* again = fs_read_attr_dir(dir);
		ASSERT_NE(nullptr, again);
		EXPECT_STREQ("big", again->d_name);
		EXPECT_EQ(0, fs_close_attr_dir(dir));
	}
	// Still works after the listing opened from fd has been closed, which shows that the listing
	// used a descriptor of its own.
	EXPECT_EQ(0, fs_remove_attr(fd, "big"));
	EXPECT_EQ(-1, fs_stat_attr(fd, "big", &info));
	EXPECT_EQ(nullptr, fs_open_attr_dir("/boot/home/none"));
	close(fd);
}


TEST_F(AttributeTest, ReadOnlyVolumeRefusesAttributeChanges)
{
	std::string volume = fRoot.AddVolume("cd");
	WriteHost(volume + "/file", "x");
	{
		BNode node("/cd/file");
		// Written while the volume still takes changes, so there is something to remove, rename
		// and read later.
		ASSERT_GE(node.WriteAttr("kept", B_RAW_TYPE, 0, "k", 1), 0);
	}
	fRoot.SetVolumeReadOnly("cd", true);

	BNode node("/cd/file");
	ASSERT_EQ(B_OK, node.InitCheck());
	// The three ways to change an attribute must each be refused with the same error, while the
	// read that follows still works and finds the old value.
	EXPECT_EQ(B_READ_ONLY_DEVICE, node.WriteAttr("x", B_RAW_TYPE, 0, "x", 1));
	EXPECT_EQ(B_READ_ONLY_DEVICE, node.RemoveAttr("kept"));
	EXPECT_EQ(B_READ_ONLY_DEVICE, node.RenameAttr("kept", "other"));
	EXPECT_EQ("k", ReadWhole(node, "kept", nullptr));
}

}	// namespace


// A link planted among a node's attributes in the side store (by hand here:
// no platform path leads into the root's private folder) is never read as
// an attribute.
TEST_F(AttributeTest, TheSideStoreFollowsNoLinkPlantedInIt)
{
	BNode node("/boot/home/file");
	ASSERT_EQ(B_OK, node.InitCheck());
	// 102400 bytes, large enough to go to the side store, so the node has a folder there to plant
	// the link in.
	const std::string big = Pattern(100 * 1024, 3);
	ASSERT_EQ((ssize_t)big.size(), node.WriteAttr("big", kIconType, 0,
		big.data(), big.size()));

	struct stat st;
	ASSERT_EQ(0, stat((fHome + "/file").c_str(), &st));
	char folderName[64];
	// The folder is named by the node's device and inode in hexadecimal: device 0x801 and inode
	// 0x2a give "/801-2a".
	snprintf(folderName, sizeof(folderName), "/%llx-%llx",
		(unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
	const std::string store = fRoot.Path() + "/.vornix/attributes"
		+ folderName;
	// Ends the test here, with the path in the message, if the store is not laid out as the lines
	// above assume.
	ASSERT_EQ(0, access(store.c_str(), F_OK)) << store;

	// A host file laid out as an attribute named "secret".
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	// The literal contains zero bytes, so its length is given: 4 + 4 + 6 = 14.
	std::string hostFile("RAWT\x06\0\0\0secret", 14);
	WriteHost(outside + "/host", hostFile + "value");
	ASSERT_EQ(0, symlink((outside + "/host").c_str(),
		(store + "/secret").c_str()));

	EXPECT_EQ(std::vector<std::string>({ "big" }), Names(node));
	attr_info info;
	// No particular error is required, only that the planted name is not found as an attribute.
	EXPECT_NE(B_OK, node.GetAttrInfo("secret", &info));
	// unlink() removes the link itself and leaves its target, which is deleted next; rmdir() needs
	// the folder empty, so it comes last.
	unlink((store + "/secret").c_str());
	unlink((outside + "/host").c_str());
	rmdir(outside.c_str());
}
