// attrrename run as a program in a root of its own: the attribute moves
// whole, with its type, and every failure is said.
#include "ToolRun.h"

#include <File.h>
#include <Node.h>
#include <TempRoot.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>
#include <unistd.h>

#include <string>

using namespace tooltest;

namespace {

const char* const kFile = "/boot/home/file";


// Gives each test its own root with one empty file at kFile. Write and Read reach the attributes
// directly through BNode, so what the program did is checked without its own classes.
class AttrRenameTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		MakeFile(kFile);
	}

	static void MakeFile(const char* path)
	{
		BFile file(path, B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck()) << path;
	}

	static void Write(const char* path, const char* name, type_code type,
		const std::string& bytes)
	{
		BNode node(path);
		// A node that did not open gives an error code here, which differs from the byte count and
		// so fails the check.
		ASSERT_EQ((ssize_t)bytes.size(),
			node.WriteAttr(name, type, 0, bytes.data(), bytes.size()));
	}

	// The attribute's type and bytes; type 0 when it is missing.
	static std::pair<type_code, std::string> Read(const char* path,
		const char* name)
	{
		BNode node(path);
		attr_info info;
		// The stored type and size are needed first: the size for the buffer, the type for the
		// read itself.
		if (node.GetAttrInfo(name, &info) != B_OK)
			return { 0, std::string() };
		// An attribute without bytes also gives an empty string, so callers must look at the type
		// to tell it from a missing one.
		std::string bytes(info.size, '\0');
		ssize_t count = node.ReadAttr(name, info.type, 0, bytes.data(),
			bytes.size());
		EXPECT_EQ((ssize_t)info.size, count);
		return { info.type, bytes };
	}

	ToolRun Run(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> command = { BuiltProgram("attrrename") };
		command.insert(command.end(), arguments.begin(), arguments.end());
		return RunTool(command);
	}

	vxtest::TempRoot fRoot;
};


// The lines printed before the result once a rename has reached the lookup of the old name. The
// argument is that lookup's status, not the rename's, so a rename that fails later still has B_OK
// here.
std::string
Diagnostics(status_t attributeStatus)
{
	return std::string("node init check: ") + strerror(B_OK)
		+ "\nstatus of node.GetAttrInfo " + strerror(attributeStatus) + "\n";
}

}	// namespace


TEST_F(AttrRenameTest, MovesTheValueWithItsType)
{
	struct Case {
		type_code	type;
		std::string	bytes;
	};
	// Explicit lengths keep the zero bytes, as in the int32 value 7, stored as 07 00 00 00. The
	// empty value checks that an attribute moves even when it has no bytes to copy.
	const Case cases[] = {
		{ B_STRING_TYPE, std::string("some text\0", 10) },
		{ B_INT32_TYPE, std::string("\x07\0\0\0", 4) },
		{ 'zICO', std::string("\0\x01\x02\xff", 4) },
		{ B_RAW_TYPE, std::string() },
		// Larger than Linux keeps beside a file.
		{ B_RAW_TYPE, std::string(100000, 'v') },
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.bytes.size());
		Write(kFile, "old:name", entry.type, entry.bytes);
		// The new name stays in place from row to row, so each row after the first also replaces
		// the value before it. The fourth argument shows that extra ones do no harm.
		ToolRun run = Run({ "old:name", "new name", kFile, "ignored" });
		EXPECT_EQ(0, run.status);
		EXPECT_EQ(Diagnostics(B_OK)
			+ "attribute old:name renamed to new name\n", run.output);
		// Type 0 is how Read reports a missing attribute.
		EXPECT_EQ(0u, Read(kFile, "old:name").first);
		std::pair<type_code, std::string> moved = Read(kFile, "new name");
		EXPECT_EQ(entry.type, moved.first);
		// Compared as a plain truth value, so that a mismatch does not print all 100000 bytes.
		EXPECT_TRUE(entry.bytes == moved.second);
	}
}


TEST_F(AttrRenameTest, AnExistingNewNameIsReplaced)
{
	Write(kFile, "from", B_STRING_TYPE, std::string("winner\0", 7));
	// The old value has another type and is one byte longer than the 7 of "winner\0", so a type or
	// a byte left behind would show.
	Write(kFile, "to", B_INT64_TYPE, std::string(8, '\0'));
	ToolRun run = Run({ "from", "to", kFile });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ(B_STRING_TYPE, Read(kFile, "to").first);
	EXPECT_EQ(std::string("winner\0", 7), Read(kFile, "to").second);
	EXPECT_EQ(0u, Read(kFile, "from").first);
}


// With equal names, a copy followed by a removal would delete the only value; the attribute has to
// survive and the program still reports success.
TEST_F(AttrRenameTest, RenamingToTheSameNameKeepsTheAttribute)
{
	Write(kFile, "same", B_STRING_TYPE, std::string("kept\0", 5));
	ToolRun run = Run({ "same", "same", kFile });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ(Diagnostics(B_OK) + "attribute same renamed to same\n",
		run.output);
	EXPECT_EQ(std::string("kept\0", 5), Read(kFile, "same").second);
}


TEST_F(AttrRenameTest, AMissingAttributeIsSaid)
{
	Write(kFile, "other", B_STRING_TYPE, std::string("x\0", 2));
	ToolRun run = Run({ "absent", "new", kFile });
	// A missing attribute is no failure to the program, so the status is 0 and only the text
	// tells.
	EXPECT_EQ(0, run.status);
	EXPECT_EQ(Diagnostics(B_ENTRY_NOT_FOUND)
		+ "absent: attribute does not exist\n", run.output);
	// The failed lookup must neither create the new name nor touch other attributes.
	EXPECT_EQ(0u, Read(kFile, "new").first);
	EXPECT_EQ(B_STRING_TYPE, Read(kFile, "other").first);
}


TEST_F(AttrRenameTest, AReadOnlyVolumeIsLeftAsItIsAndSaysSo)
{
	fRoot.AddVolume("cd");
	MakeFile("/cd/track");
	Write("/cd/track", "title", B_STRING_TYPE, std::string("Intro\0", 6));
	// The title has to be written before this, while the volume still takes changes.
	fRoot.SetVolumeReadOnly("cd", true);

	ToolRun run = Run({ "title", "name", "/cd/track" });
	EXPECT_EQ(1, run.status);
	// The diagnostic lines are absent because the rename is refused before the attribute is looked
	// up.
	EXPECT_EQ(std::string("title: attribute not renamed: ")
		+ strerror(B_READ_ONLY_DEVICE) + "\n", run.output);
	EXPECT_EQ(B_STRING_TYPE, Read("/cd/track", "title").first);
	EXPECT_EQ(0u, Read("/cd/track", "name").first);
}


TEST_F(AttrRenameTest, FilesAndArgumentsThatDoNotServe)
{
	struct Case {
		std::vector<std::string>	arguments;
		int							status;
		std::string					output;
	};
	ASSERT_TRUE(WriteHostFile(fRoot.HostPath("/dev/thing"), "x"));
	const std::string usage = "usage: attrrename old_attr new_attr filename\n"
		"Exits with 1 when the attribute could not be renamed (said, and "
		"both names keep\nwhat they held), -1 with this text or for a file "
		"that cannot be opened, -2 for a\nvolume without attributes.\n";
	// The first two rows give argc 1 and 3, below the 4 needed. In the others a missing file and a
	// missing folder lead to the same message. The status -1 arrives as 255, its low eight bits.
	const Case cases[] = {
		{ {}, 255, usage },
		{ { "a", "b" }, 255, usage },
		{ { "a", "b", "/boot/home/missing" }, 255, "File was not found\n" },
		{ { "a", "b", "/boot/nowhere/missing" }, 255, "File was not found\n" },
	};
	for (const Case& entry : cases) {
		ToolRun run = Run(entry.arguments);
		EXPECT_EQ(entry.status, run.status);
		EXPECT_EQ(entry.output, run.output);
	}

	// Kept apart from the table because the message begins with the volume's name, so the test
	// searches for the fixed text after it.
	ToolRun run = Run({ "a", "b", "/dev/thing" });
	EXPECT_EQ(254, run.status);
	EXPECT_NE(std::string::npos, run.output.find(
		" is not a BeOS volume. Attribute support is undefined:\n"));
}


// A rename that cannot be made leaves both names as they were.
TEST_F(AttrRenameTest, AFailedRenameLosesNothing)
{
	struct Case {
		std::string	newName;
		status_t	why;
	};
	// Both new names are refused, each for its own reason, after the old attribute was found. That
	// is why the output starts with the diagnostics for B_OK.
	const Case cases[] = {
		{ std::string(B_ATTR_NAME_LENGTH, 'n'), B_NAME_TOO_LONG },
		{ "", B_BAD_VALUE },
	};
	Write(kFile, "from", B_STRING_TYPE, std::string("kept\0", 5));
	Write(kFile, "to", B_INT32_TYPE, std::string("\x2a\0\0\0", 4));
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.newName.size());
		ToolRun run = Run({ "from", entry.newName, kFile });
		EXPECT_EQ(1, run.status);
		EXPECT_EQ(Diagnostics(B_OK) + "from: attribute not renamed: "
			+ strerror(entry.why) + "\n", run.output);
		// A pair checks type and bytes together; the cast makes it the same pair type that Read
		// returns.
		EXPECT_EQ(std::make_pair((type_code)B_STRING_TYPE,
			std::string("kept\0", 5)), Read(kFile, "from"));
		EXPECT_EQ(std::make_pair((type_code)B_INT32_TYPE,
			std::string("\x2a\0\0\0", 4)), Read(kFile, "to"));
	}
}


namespace {

// The bytes of a Linux extended attribute of the file, read by getfattr in
// hex; false when getfattr finds no such attribute.
bool
Getfattr(const std::string& hostPath, const std::string& name,
	std::string* bytes)
{
	// The option for absolute names keeps getfattr from stripping the leading slash of the path,
	// and the hex form keeps zero bytes readable.
	ToolRun run = RunTool({ "/usr/bin/getfattr", "--absolute-names", "-e",
		"hex", "-n", name, hostPath });
	size_t start = run.output.find("=0x");
	if (run.status != 0 || start == std::string::npos)
		return false;
	bytes->clear();
	// Starts after the three characters of "=0x" and turns two digits into one byte, so "5254"
	// gives "RT". The line end is no hex digit and stops the loop.
	for (size_t i = start + 3; i + 1 < run.output.size()
			&& isxdigit(run.output[i]) && isxdigit(run.output[i + 1]); i += 2)
		*bytes += (char)std::stoi(run.output.substr(i, 2), NULL, 16);
	return true;
}

}	// namespace


// Linux's own tools as the other side: an attribute set by setfattr (a
// little-endian type code, then the value) is listed by attrlist, and after
// attrrename getfattr finds the same bytes under the new name only.
TEST_F(AttrRenameTest, LinuxAttributeToolsSeeTheSameAttributes)
{
	if (access("/usr/bin/getfattr", X_OK) != 0
		|| access("/usr/bin/setfattr", X_OK) != 0) {
		GTEST_SKIP() << "getfattr or setfattr is not installed";
	}
	// The Linux tools work on the host's path, while attrlist and attrrename take the path inside
	// the root.
	std::string hostFile = fRoot.HostPath(kFile);
	// 'CSTR' and "Opening\0".
	const std::string hex = "0x525453434f70656e696e6700";
	// Linux keeps these attributes in its "user." namespace; the programs are given the name
	// without that prefix.
	ASSERT_EQ(0, RunTool({ "/usr/bin/setfattr", "-n", "user.Song:title",
		"-v", hex, hostFile }).status);

	ToolRun listed = RunTool({ BuiltProgram("attrlist"), "Song:title",
		kFile });
	EXPECT_EQ(0, listed.status);
	EXPECT_EQ(std::string(kFile) + " : Text : Opening\n", listed.output);

	ToolRun renamed = Run({ "Song:title", "Song:name", kFile });
	EXPECT_EQ(0, renamed.status);
	std::string bytes;
	ASSERT_TRUE(Getfattr(hostFile, "user.Song:name", &bytes));
	// The code 'CSTR' with its low byte first reads "RTSC"; with the 8 bytes of "Opening\0" that
	// makes 12.
	EXPECT_EQ(std::string("RTSCOpening\0", 12), bytes);
	EXPECT_FALSE(Getfattr(hostFile, "user.Song:title", &bytes));

	// A value set by setfattr under the new name is replaced whole.
	ASSERT_EQ(0, RunTool({ "/usr/bin/setfattr", "-n", "user.Other",
		"-v", "0x52545343414200", hostFile }).status);
	// The new value is 7 bytes, "RTSC" and "AB\0", over the 12 stored before, so bytes left from
	// the longer one would show in the comparison.
	EXPECT_EQ(0, Run({ "Other", "Song:name", kFile }).status);
	ASSERT_TRUE(Getfattr(hostFile, "user.Song:name", &bytes));
	EXPECT_EQ(std::string("RTSCAB\0", 7), bytes);
	EXPECT_FALSE(Getfattr(hostFile, "user.Other", &bytes));
}
