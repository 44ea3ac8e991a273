// attrrename run as a program in a root of its own: the attribute moves
// whole, with its type, and every failure is said.
#include "ToolRun.h"

#include <File.h>
#include <Node.h>
#include <TempRoot.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

using namespace tooltest;

namespace {

const char* const kFile = "/boot/home/file";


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
		ASSERT_EQ((ssize_t)bytes.size(),
			node.WriteAttr(name, type, 0, bytes.data(), bytes.size()));
	}

	// The attribute's type and bytes; type 0 when it is missing.
	static std::pair<type_code, std::string> Read(const char* path,
		const char* name)
	{
		BNode node(path);
		attr_info info;
		if (node.GetAttrInfo(name, &info) != B_OK)
			return { 0, std::string() };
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
		ToolRun run = Run({ "old:name", "new name", kFile, "ignored" });
		EXPECT_EQ(0, run.status);
		EXPECT_EQ(Diagnostics(B_OK)
			+ "attribute old:name renamed to new name\n", run.output);
		EXPECT_EQ(0u, Read(kFile, "old:name").first);
		std::pair<type_code, std::string> moved = Read(kFile, "new name");
		EXPECT_EQ(entry.type, moved.first);
		EXPECT_TRUE(entry.bytes == moved.second);
	}
}


TEST_F(AttrRenameTest, AnExistingNewNameIsReplaced)
{
	Write(kFile, "from", B_STRING_TYPE, std::string("winner\0", 7));
	Write(kFile, "to", B_INT64_TYPE, std::string(8, '\0'));
	ToolRun run = Run({ "from", "to", kFile });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ(B_STRING_TYPE, Read(kFile, "to").first);
	EXPECT_EQ(std::string("winner\0", 7), Read(kFile, "to").second);
	EXPECT_EQ(0u, Read(kFile, "from").first);
}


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
	EXPECT_EQ(0, run.status);
	EXPECT_EQ(Diagnostics(B_ENTRY_NOT_FOUND)
		+ "absent: attribute does not exist\n", run.output);
	EXPECT_EQ(0u, Read(kFile, "new").first);
	EXPECT_EQ(B_STRING_TYPE, Read(kFile, "other").first);
}


TEST_F(AttrRenameTest, AReadOnlyVolumeIsLeftAsItIsAndSaysSo)
{
	fRoot.AddVolume("cd");
	MakeFile("/cd/track");
	Write("/cd/track", "title", B_STRING_TYPE, std::string("Intro\0", 6));
	fRoot.SetVolumeReadOnly("cd", true);

	ToolRun run = Run({ "title", "name", "/cd/track" });
	EXPECT_EQ(1, run.status);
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
	const std::string usage = "usage: attrrename old_attr new_attr filename\n";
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

	ToolRun run = Run({ "a", "b", "/dev/thing" });
	EXPECT_EQ(254, run.status);
	EXPECT_NE(std::string::npos, run.output.find(
		" is not a BeOS volume. Attribute support is undefined:\n"));
}
