// attrlist run as a program on files with typed attributes in a root of
// its own, and the listing operations of its classes.
#include "AttrFile.h"
#include "AttrTypes.h"
#include "Attribute.h"
#include "ToolRun.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <MimeType.h>
#include <Node.h>
#include <SymLink.h>
#include <TempRoot.h>
#include <TypeConstants.h>
#include <Volume.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

using namespace tooltest;

namespace {

const char* const kFile = "/boot/home/file";


// Gives each test its own root with one empty file at kFile. The root is a member, so it exists
// before SetUp creates the file by its path.
class AttrListTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The expected times below are in UTC, while getString prints local time. The call to
		// tzset applies the zone to this process too, where some tests use the classes directly.
		setenv("TZ", "UTC", 1);
		tzset();
		MakeFile(kFile);
	}

	static void MakeFile(const char* path)
	{
		BFile file(path, B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck()) << path;
	}

	// A failed ASSERT in here ends only this helper; the calling test goes on with the failure
	// recorded.
	static void Write(const char* path, const char* name, type_code type,
		const std::string& bytes)
	{
		BNode node(path);
		ASSERT_EQ(B_OK, node.InitCheck()) << path;
		// WriteAttr answers with the number of bytes written, so a short write fails here as well
		// as an error.
		ASSERT_EQ((ssize_t)bytes.size(),
			node.WriteAttr(name, type, 0, bytes.data(), bytes.size()));
	}

	// The value in the machine's own byte order, which is how ReadNumber copies it back. The type
	// chosen sets the length: Bytes<int16>(7) is two bytes, too few for an int32.
	template<typename Number>
	static std::string Bytes(Number value)
	{
		return std::string((const char*)&value, sizeof(value));
	}

	ToolRun Run(const std::vector<std::string>& arguments)
	{
		// The program's path must come first, with the arguments after it in the order given.
		std::vector<std::string> command = { BuiltProgram("attrlist") };
		command.insert(command.end(), arguments.begin(), arguments.end());
		return RunTool(command);
	}

	vxtest::TempRoot fRoot;
};


// Collects what a call prints.
template<typename Call>
std::string
Printed(Call call)
{
	// Text still buffered from earlier would otherwise be flushed into the capture and counted as
	// the call's own.
	fflush(stdout);
	testing::internal::CaptureStdout();
	call();
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

}	// namespace


// Every row stores its bytes under the same attribute name, runs the program and compares the
// whole line. The first part of the expected text comes from TypeName, the second from getString.
TEST_F(AttrListTest, PrintsTypeAndValueByType)
{
	struct Case {
		type_code	type;
		std::string	bytes;
		const char*	printed;	// what follows the file's name
	};
	// Strings with a zero byte are given their length, because a std::string made from the bare
	// literal would stop at the first zero: "hello world\0" is 12 bytes, not 11. The time
	// 1078668309 is 12484 days and 50709 seconds after the start of 1970, and 50709 seconds are
	// 14:05:09.
	const Case cases[] = {
		{ B_STRING_TYPE, std::string("hello world\0", 12), "Text : hello world" },
		// Text without its zero byte, or with bytes after it, stops in time.
		{ B_STRING_TYPE, "no end", "Text : no end" },
		{ B_STRING_TYPE, std::string("cut\0hidden", 10), "Text : cut" },
		{ B_MIME_TYPE, std::string("text/plain\0", 11), "MIME : text/plain" },
		{ B_MIME_STRING_TYPE, std::string("image/png\0", 10),
			"MIME str : image/png" },
		{ B_BOOL_TYPE, Bytes<uint8>(1), "Bool : 1" },
		{ B_UINT8_TYPE, Bytes<uint8>(200), "uint8 : 200" },
		{ B_INT8_TYPE, Bytes<int8>(-5), "Int-8 : -5" },
		{ B_INT16_TYPE, Bytes<int16>(-300), "Int-16 : -300" },
		{ B_UINT16_TYPE, Bytes<uint16>(60000), "uint16 : 60000" },
		{ B_INT32_TYPE, Bytes<int32>(-70000), "Int-32 : -70000" },
		// Whole values, never a signed 32-bit word of them.
		{ B_UINT32_TYPE, Bytes<uint32>(4000000000u), "uint32 : 4000000000" },
		{ B_INT64_TYPE, Bytes<int64>(-5000000000LL), "Int-64 : -5000000000" },
		{ B_UINT64_TYPE, Bytes<uint64>(18000000000000000000ULL),
			"uint64 : 18000000000000000000" },
		{ B_TIME_TYPE, Bytes<int32>(1078668309), "Time : 2004/03/07, 14:05:09" },
		{ B_TIME_TYPE, Bytes<int64>(4102444800LL),
			"Time : 2100/01/01, 00:00:00" },
		// Values too short for their type are not read past their end.
		{ B_INT32_TYPE, Bytes<int16>(7), "Int-32 : ..." },
		{ B_UINT64_TYPE, Bytes<uint32>(7), "uint64 : ..." },
		{ B_RAW_TYPE, "\x01\x02\x03", "Raw : ..." },
		{ B_ASCII_TYPE, "plain", "ascii : ..." },
		{ B_REF_TYPE, "ref", "ref : ..." },
		{ B_ANY_TYPE, "any", "any : ..." },
		{ B_CHAR_TYPE, "c", "Char : ..." },
		{ B_POINTER_TYPE, Bytes<uint32>(0), "pointer : ..." },
		{ B_OBJECT_TYPE, "o", "object : ..." },
		{ B_MESSAGE_TYPE, "m", "message : ..." },
		{ B_MESSENGER_TYPE, "m", "messenger : ..." },
		{ B_STRING_TYPE, "", "Text : " },
	};
	for (const Case& entry : cases) {
		// Names the row in a failure message, since all rows share the same checks.
		SCOPED_TRACE(entry.printed);
		// A row replaces the one before it, and its line matches only if no old bytes remain: "no
		// end" written over the start of "hello world" would print "no endworld".
		Write(kFile, "value", entry.type, entry.bytes);
		ToolRun run = Run({ "value", kFile });
		EXPECT_EQ(0, run.status);
		EXPECT_EQ(std::string(kFile) + " : " + entry.printed + "\n",
			run.output);
	}
}


TEST_F(AttrListTest, UnknownTypesAreNamedByTheirCode)
{
	// The four characters are the bytes 7a, 49, 43 and 4f, so the code in hex is 7a49434f and its
	// lowest byte is the letter O.
	Write(kFile, "icon", 'zICO', "data");
	ToolRun run = Run({ "icon", kFile });
	EXPECT_EQ(0, run.status);
	// The first line is printed by Attribute::getType while main is still collecting the type, so
	// it comes before the file's own line.
	EXPECT_EQ(std::string("7a49434f O\n") + kFile + " : unknown : ...\n",
		run.output);

	// The free function differs from the method of the same name: it prints nothing and returns
	// the code in hex where the method returns "unknown".
	char* name = getType('zICO');
	EXPECT_STREQ("0x7a49434f", name);
	free(name);
	name = getType(B_MIME_TYPE);
	EXPECT_STREQ("MIME", name);
	free(name);
}


// A file that lacks the attribute gets a line of its own, but neither stops the loop nor changes
// the exit status. The path with a blank checks that it arrives as one argument.
TEST_F(AttrListTest, EachFileInTurnAndMissingAttributes)
{
	MakeFile("/boot/home/second");
	MakeFile("/boot/home/with blank");
	Write(kFile, "BEOS:TYPE", B_MIME_STRING_TYPE,
		std::string("text/plain\0", 11));
	Write("/boot/home/with blank", "BEOS:TYPE", B_MIME_STRING_TYPE,
		std::string("image/png\0", 10));

	ToolRun run = Run({ "BEOS:TYPE", kFile, "/boot/home/second",
		"/boot/home/with blank" });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("/boot/home/file : MIME str : text/plain\n"
		"/boot/home/second: attribute does not exist\n"
		"/boot/home/with blank : MIME str : image/png\n", run.output);
}


TEST_F(AttrListTest, AMissingFileEndsTheList)
{
	Write(kFile, "count", B_INT32_TYPE, Bytes<int32>(3));
	// This file has the attribute, so its line would show if the program went on after the missing
	// one.
	MakeFile("/boot/home/unvisited");
	Write("/boot/home/unvisited", "count", B_INT32_TYPE, Bytes<int32>(4));

	ToolRun run = Run({ "count", kFile, "/boot/home/missing",
		"/boot/home/unvisited" });
	// Only the low eight bits of an exit status reach the parent, so -1 arrives as 255.
	EXPECT_EQ(255, run.status);	// -1
	// The first file's line is present because main finishes with one file before it opens the
	// next.
	EXPECT_EQ("/boot/home/file : Int-32 : 3\nFile was not found\n",
		run.output);

	// A folder that is not there either.
	run = Run({ "count", "/boot/nowhere/file" });
	EXPECT_EQ(255, run.status);
	EXPECT_EQ("File was not found\n", run.output);
}


TEST_F(AttrListTest, TooFewArgumentsPrintTheUsage)
{
	// The program's own name counts in argc, so these cases give 1 and 2, both below the 3 that
	// main asks for.
	const std::vector<std::vector<std::string>> cases = { {}, { "name" } };
	for (const std::vector<std::string>& arguments : cases) {
		ToolRun run = Run(arguments);
		EXPECT_EQ(255, run.status);
		EXPECT_EQ("usage: attrlist attr_name file1 [file2 ...]\n"
			"Files on read-only volumes are read too. Exits with 1 when a "
			"value could not be read\n(said on its file's line), -1 with "
			"this text or for a file that cannot be opened,\n-2 for a "
			"volume without attributes.\n", run.output);
	}
}


TEST_F(AttrListTest, AVolumeWithoutMimeOrQueriesEndsTheProgram)
{
	// The device folder keeps attributes but knows neither MIME types nor
	// queries.
	ASSERT_TRUE(WriteHostFile(fRoot.HostPath("/dev/thing"), "x"));
	// The refusal starts with the volume's name, so the test asks the volume for it through the
	// device in the entry's reference.
	BEntry entry("/dev/thing");
	entry_ref ref;
	ASSERT_EQ(B_OK, entry.GetRef(&ref));
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(B_OK, BVolume(ref.device).GetName(name));

	Write(kFile, "count", B_INT32_TYPE, Bytes<int32>(3));
	// The usable file stands on both sides of the device file, yet its line is expected once: the
	// check makes main return before the third argument.
	ToolRun run = Run({ "count", kFile, "/dev/thing", kFile });
	// Cut to eight bits, -2 is 254.
	EXPECT_EQ(254, run.status);	// -2
	EXPECT_EQ(std::string("/boot/home/file : Int-32 : 3\n") + name
		+ " is not a BeOS volume. Attribute support is undefined:\n",
		run.output);
}


TEST_F(AttrListTest, ReadOnlyVolumesAreReadToo)
{
	fRoot.AddVolume("cd");
	MakeFile("/cd/track");
	Write("/cd/track", "title", B_STRING_TYPE, std::string("Intro\0", 6));
	// The attribute has to be written first, as the volume takes no changes after this.
	fRoot.SetVolumeReadOnly("cd", true);

	ToolRun run = Run({ "title", "/cd/track" });
	// A read-only volume passes CheckAttrFile; only a rename is turned away by it.
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("/cd/track : Text : Intro\n", run.output);
}


TEST_F(AttrListTest, ALinkShowsItsOwnAttributes)
{
	// The link and its target both get a "note", with different text, so the output tells which of
	// the two was read.
	Write(kFile, "note", B_STRING_TYPE, std::string("target\0", 7));
	BDirectory home("/boot/home");
	BSymLink link;
	ASSERT_EQ(B_OK, home.CreateSymLink("link", kFile, &link));
	// An entry made from a path does not follow a link unless asked to, so the node opened from it
	// below is the link and not its target.
	BEntry linkEntry("/boot/home/link");
	{
		// The inner block closes the node before the program runs.
		BNode linkNode(&linkEntry);
		ASSERT_EQ(B_OK, linkNode.InitCheck());
		const char text[] = "the link";
		// The size of the array includes the zero byte: 9 bytes for the 8 characters.
		ASSERT_EQ((ssize_t)sizeof(text), linkNode.WriteAttr("note",
			B_STRING_TYPE, 0, text, sizeof(text)));
	}

	ToolRun run = Run({ "note", "/boot/home/link", kFile });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("/boot/home/link : Text : the link\n"
		"/boot/home/file : Text : target\n", run.output);
}


TEST_F(AttrListTest, AValueThatCannotBeReadIsReported)
{
	// This must come before the mode is changed, since the file cannot be opened for writing
	// afterwards.
	Write(kFile, "count", B_INT32_TYPE, Bytes<int32>(3));
	// The file is there but may not be opened.
	ASSERT_EQ(0, chmod(fRoot.HostPath(kFile).c_str(), 0));
	// File modes do not hold the superuser back, so the read would succeed and the expected error
	// would not appear.
	if (geteuid() == 0)
		GTEST_SKIP() << "the superuser opens any file";
	ToolRun run = Run({ "count", kFile });
	// The file passes CheckAttrFile and the failure comes from GetAttr, so main notes it, goes on
	// to the end of its list and returns 1 instead of -1.
	EXPECT_EQ(1, run.status);
	EXPECT_EQ(std::string(kFile) + ": " + strerror(B_PERMISSION_DENIED)
		+ "\n", run.output);
}


TEST_F(AttrListTest, PrintAttributesListsEveryAttributeWithItsOrigin)
{
	// The three fields are parallel lists: the first name goes with the first public name and the
	// first type, the second with the second.
	BMessage info;
	info.AddString("attr:name", "Audio:Artist");
	info.AddString("attr:public_name", "Artist");
	info.AddInt32("attr:type", B_STRING_TYPE);
	info.AddString("attr:name", "Audio:Track");
	info.AddString("attr:public_name", "Track");
	info.AddInt32("attr:type", B_INT32_TYPE);
	BMimeType type("audio/x-vornix-test");
	ASSERT_EQ(B_OK, type.Install());
	ASSERT_EQ(B_OK, type.SetAttrInfo(&info));

	// This attribute ties the file to the type installed above, so the declarations apply to it.
	// The type's 19 characters and a zero byte make the 20 in the table.
	Write(kFile, "BEOS:TYPE", B_MIME_STRING_TYPE,
		std::string("audio/x-vornix-test\0", 20));
	Write(kFile, "Audio:Artist", B_STRING_TYPE, std::string("Someone\0", 8));
	// Declared, but with another type.
	Write(kFile, "Audio:Track", B_INT16_TYPE, Bytes<int16>(4));
	Write(kFile, "_trk/pinfo", B_RAW_TYPE, std::string(40, 'x'));
	Write(kFile, "icon", 'zICO', "1234567");
	Write(kFile, "when", B_TIME_TYPE, Bytes<int32>(1078668309));

	// The constructor takes a plain char*, hence the cast of the constant path.
	AttrFile file((char*)kFile);
	ASSERT_EQ(B_OK, file.status);
	std::string printed = Printed([&] { EXPECT_EQ(B_OK,
		file.PrintAttributes()); });

	std::string expected
		= "  Type         Size                 Name                   Origin  \n"
		"----------  ---------   -------------------------------  ---------\n";
	// A row of the expected table. "MIME" needs both the declared name and the declared type:
	// Audio:Artist matches in both, while Audio:Track was stored as int16 where int32 is declared
	// and counts as "foreign".
	struct Row {
		const char* type;
		int size;
		const char* name;
		const char* origin;
	};
	// The stand-in lists names in byte order.
	const Row rows[] = {
		{ "Text", 8, "Audio:Artist", "MIME" },
		{ "Int-16", 2, "Audio:Track", "foreign" },
		{ "MIME str", 20, "BEOS:TYPE", "BeOS" },
		{ "Raw", 40, "_trk/pinfo", "Tracker" },
		{ "0x7a49434f", 7, "icon", "foreign" },
		{ "Time", 4, "when", "foreign" },
	};
	for (const Row& row : rows) {
		char line[128];
		// The precision cuts long text and the width pads short text on the left, so each row is
		// 67 characters with its line end and fits the buffer.
		snprintf(line, sizeof(line), "%10.10s  % 9d   %31.31s  %9s\n",
			row.type, row.size, row.name, row.origin);
		expected += line;
	}
	EXPECT_EQ(expected, printed);

	// The declared names, public and private.
	Attribute artist("Audio:Artist", B_STRING_TYPE, 0, NULL, NULL);
	// These objects have no data, since getName compares names alone. "Audio:Artist" is found at
	// index 0 and gives the public name there; "Other" is not declared and comes back as it is.
	EXPECT_STREQ("Artist", artist.getName(info));
	Attribute other("Other", B_STRING_TYPE, 0, NULL, NULL);
	EXPECT_STREQ("Other", other.getName(info));
}


TEST_F(AttrListTest, ReadAttributesSortsDeclaredFromExtraAttributes)
{
	BMessage info;
	info.AddString("attr:name", "Mail:Subject");
	info.AddString("attr:public_name", "Subject");
	info.AddInt32("attr:type", B_STRING_TYPE);
	info.AddString("attr:name", "Mail:Size");
	info.AddString("attr:public_name", "Size");
	info.AddInt32("attr:type", B_INT64_TYPE);
	BMimeType type("text/x-vornix-mail");
	ASSERT_EQ(B_OK, type.Install());
	ASSERT_EQ(B_OK, type.SetAttrInfo(&info));

	Write(kFile, "BEOS:TYPE", B_MIME_STRING_TYPE,
		std::string("text/x-vornix-mail\0", 19));
	Write(kFile, "Mail:Subject", B_STRING_TYPE, std::string("Hi\0", 3));
	// Declared as int64 but stored as int32, so this name is known while its type does not fit.
	Write(kFile, "Mail:Size", B_INT32_TYPE, Bytes<int32>(12));
	Write(kFile, "Mail:When", B_TIME_TYPE, Bytes<int32>(1078668309));
	Write(kFile, "Mail:Flags", B_RAW_TYPE, "ff");

	AttrFile file((char*)kFile);
	ASSERT_EQ(B_OK, file.status);
	std::string printed = Printed([&] { EXPECT_EQ(B_OK,
		file.ReadAttributes(true)); });
	// The decimal numbers are type codes: for Mail:Size, 1280265799 is the stored int32 and
	// 1280069191 the declared int64. Of the five attributes, Mail:Subject alone counts as a MIME
	// attribute. Mail:Size and Mail:When are extra, and BEOS:TYPE and Mail:Flags enter neither
	// count.
	EXPECT_EQ("mime type is: text/x-vornix-mail\n"
		"MIME type has 2 attribute(s)\n"
		"> Attr name: BEOS:TYPE - common type\n"
		"> Attr name: Mail:Flags - not a mime type - unknown: 1380013908\n"
		"> Attr name: Mail:Size - attr_info: 1280265799 and mime info: "
			"1280069191\nalmost mime type\nnot a mime type - int32\n"
		"attribute data: '12'\nnice name: 'Size'\nextra type\n"
		"> Attr name: Mail:Subject - attr_info: 1129534546 and mime info: "
			"1129534546\nmime type\nis a mime type - string\n"
		"attribute data: 'Hi'\nnice name: 'Subject'\n"
		"> Attr name: Mail:When - not a mime type - date\n"
		"attribute data: '2004/03/07, 14:05:09'\nnice name: 'Mail:When'\n"
		"extra type\n"
		"\nfile has 1 mime attributes\nfile has 2 extra attributes\n",
		printed);
	ASSERT_NE(nullptr, file.mimeAttributes);
	// A BList holds untyped pointers, so the cast must name the class that was put in. The item's
	// name points at a string kept by the AttrFile, so use it only while that object lives.
	Attribute* subject = (Attribute*)file.mimeAttributes->ItemAt(0);
	ASSERT_NE(nullptr, subject);
	EXPECT_STREQ("Mail:Subject", subject->name);

	// A file whose type is no MIME type.
	MakeFile("/boot/home/untyped");
	// A new file has no BEOS:TYPE attribute, so the type printed is empty and the reading ends
	// with kAttrFileNoMimeType before any attribute is listed.
	AttrFile untyped((char*)"/boot/home/untyped");
	printed = Printed([&] { EXPECT_EQ(kAttrFileNoMimeType,
		untyped.ReadAttributes(false)); });
	EXPECT_EQ("mime type is: \n", printed);
}
