// Attribute settings on real files in a root of their own: what each write
// leaves on the node (names, types, bytes) and what each read makes of
// every kind of attribute.
#include <LSettings.h>

#include <FileOperations.h>

#include <Directory.h>
#include <File.h>
#include <Message.h>
#include <Node.h>
#include <TypeConstants.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <sys/stat.h>

#include <set>
#include <string>


namespace {

// Writes through LSettings and checks the outcome from two sides: by reading back through
// LSettings, and by opening the file separately as a BNode to see which names, types and sizes
// were stored. The second view catches a mistake that writer and reader share. gtest builds a new
// fixture for each test, and with it a new TempRoot, so no test sees another's files. Tests that
// need a file call MakeFile before they write, because writes to a missing file are dropped until
// CreateFile has made it.
const char* const kFile = "/boot/home/config/settings/TestSettings";
const char* const kOther = "/boot/home/config/settings/OtherSettings";


class LSettingsTest : public ::testing::Test {
protected:
	// Empties a file that is already there. The data goes in without its zero byte, so the file is
	// exactly strlen(data) long. A failed ASSERT leaves only this helper, not the test that called
	// it.
	void MakeFile(const char* path, const char* data = "")
	{
		BFile file(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		ssize_t length = strlen(data);
		ASSERT_EQ(file.Write(data, length), length);
	}

	bool HostExists(const char* path)
	{
		// Asks the host directly, without the kit. lstat does not follow links, so a link whose
		// target is gone still counts as existing.
		struct stat st;
		return lstat(fRoot.HostPath(path).c_str(), &st) == 0;
	}

	// Every attribute name of a node.
	std::set<std::string> AttributeNames(const char* path)
	{
		std::set<std::string> names;
		BNode node(path);
		char name[B_ATTR_NAME_LENGTH];
		// The node keeps the position in its attribute list, so a fresh BNode starts at the first
		// name. Any error ends the loop, which means a file that cannot be opened also gives an
		// empty set.
		while (node.GetNextAttrName(name) == B_OK)
			names.insert(name);
		return names;
	}

	// An int32 attribute as it lies on the node: 'LONG', four bytes.
	void ExpectInt32Attr(const char* path, const std::string& name,
		int32 expected)
	{
		BNode node(path);
		attr_info info;
		// Has to stop here on failure, since info would be read without having been filled.
		ASSERT_EQ(node.GetAttrInfo(name.c_str(), &info), B_OK) << name;
		EXPECT_EQ(info.type, (uint32)B_INT32_TYPE) << name;
		EXPECT_EQ(info.size, 4) << name;
		int32 value = 0;
		EXPECT_EQ(node.ReadAttr(name.c_str(), B_INT32_TYPE, 0, &value, 4), 4);
		EXPECT_EQ(value, expected) << name;
	}

	// Goes past LSettings to plant types and sizes that its own writers need not produce. The size
	// is stored as given, so a string is terminated only if the caller counts its zero byte. The
	// file must exist already.
	void WriteRaw(const char* name, type_code type, const void* data,
		size_t size)
	{
		BNode node(kFile);
		ASSERT_EQ(node.WriteAttr(name, type, 0, data, size), (ssize_t)size);
	}

	// As a member it outlives the locals of the test body, so the LSettings objects are gone
	// before the root is.
	vxtest::TempRoot fRoot;
};


TEST_F(LSettingsTest, ScalarsRoundTripAsLongAndStringAttributes)
{
	MakeFile(kFile);
	LSettings settings(kFile);
	ASSERT_TRUE(settings.FileExists());

	settings.WriteBool("Flag", true);
	settings.WriteBool("Off", false);
	EXPECT_TRUE(settings.ReadBool("Flag"));
	EXPECT_FALSE(settings.ReadBool("Off"));
	ExpectInt32Attr(kFile, "Flag", 1);
	ExpectInt32Attr(kFile, "Off", 0);

	const int32 numbers[] = { 2, 0, -7, INT32_MAX, INT32_MIN };
	for (int32 number : numbers) {
		settings.WriteInt32("WhichDevKit", number);
		EXPECT_EQ(settings.ReadInt32("WhichDevKit"), number);
		ExpectInt32Attr(kFile, "WhichDevKit", number);
	}

	// Far longer than a small fixed buffer would hold; the odd letter in the middle shows whether
	// the parts come back in place.
	std::string longText(100000, 'x');
	longText[50000] = 'y';
	// The empty text follows a longer one on purpose: the attribute must shrink from 12 bytes to
	// 1, with nothing left of the old value. Sizes are in UTF-8 bytes, not letters.
	const std::string texts[] = { "hello world", "", "ümlaut ✓", longText };
	for (const std::string& text : texts) {
		settings.WriteString("Text", text.c_str());
		EXPECT_EQ(std::string(settings.ReadString("Text").String()), text)
			<< text.size();
		BNode node(kFile);
		attr_info info;
		ASSERT_EQ(node.GetAttrInfo("Text", &info), B_OK);
		EXPECT_EQ(info.type, (uint32)B_STRING_TYPE);
		// The text and its zero byte.
		EXPECT_EQ(info.size, (off_t)text.size() + 1);
	}

	// A later write of another kind replaces the attribute's type.
	settings.WriteString("Flag", "text now");
	EXPECT_EQ(std::string(settings.ReadString("Flag").String()), "text now");
	// The way back from text must also shrink the attribute, from the 9 bytes of the string to the
	// 4 of an int32.
	settings.WriteInt32("Flag", 5);
	ExpectInt32Attr(kFile, "Flag", 5);
}


TEST_F(LSettingsTest, CompoundValuesSplitIntoSuffixedKeys)
{
	MakeFile(kFile);
	LSettings settings(kFile);

	struct RectCase {
		BRect written;
		int32 left, top, right, bottom;
	};
	// Fractions are cut towards zero, not rounded down: -3.7 gives -3 and -0.5 gives 0.
	const RectCase rects[] = {
		{ BRect(10.9, 20.2, 300.5, 400), 10, 20, 300, 400 },
		{ BRect(-3.7, -0.5, 0.99, -100.1), -3, 0, 0, -100 },
		// Beyond int32 the parts are held to its limits.
		{ BRect(1e12, -1e12, 0, 0), INT32_MAX, INT32_MIN, 0, 0 },
	};
	for (const RectCase& rect : rects) {
		settings.WriteRect("frame", rect.written);
		ExpectInt32Attr(kFile, "frame.left", rect.left);
		ExpectInt32Attr(kFile, "frame.top", rect.top);
		ExpectInt32Attr(kFile, "frame.right", rect.right);
		ExpectInt32Attr(kFile, "frame.bottom", rect.bottom);
		// A float cannot hold INT32_MAX exactly, so this BRect has 2147483648 in its place. The
		// exact limit is checked by the attribute comparisons above.
		EXPECT_EQ(settings.ReadRect("frame"),
			BRect(rect.left, rect.top, rect.right, rect.bottom));
	}

	settings.WritePoint("where", BPoint(12.8, -3.7));
	EXPECT_EQ(settings.ReadPoint("where"), BPoint(12, -3));
	ExpectInt32Attr(kFile, "where.x", 12);
	ExpectInt32Attr(kFile, "where.y", -3);

	rgb_color colour = { 255, 128, 0, 255 };
	settings.WriteRGB("c", colour);
	rgb_color read = settings.ReadRGB("c");
	EXPECT_EQ(read.red, 255);
	EXPECT_EQ(read.green, 128);
	EXPECT_EQ(read.blue, 0);
	EXPECT_EQ(read.alpha, 255);
	ExpectInt32Attr(kFile, "c.red", 255);
	ExpectInt32Attr(kFile, "c.green", 128);
	ExpectInt32Attr(kFile, "c.blue", 0);
	ExpectInt32Attr(kFile, "c.alpha", 255);

	settings.WriteWindowFrame(BRect(100, 100, 700, 550));
	EXPECT_EQ(settings.ReadWindowFrame(), BRect(100, 100, 700, 550));
	ExpectInt32Attr(kFile, "l_saved_window_frame.right", 700);

	std::set<std::string> expected = { "frame.left", "frame.top",
		"frame.right", "frame.bottom", "where.x", "where.y", "c.red",
		"c.green", "c.blue", "c.alpha", "l_saved_window_frame.left",
		"l_saved_window_frame.top", "l_saved_window_frame.right",
		"l_saved_window_frame.bottom" };
	// Comparing the whole set also shows that no attribute was left under a bare key such as
	// "frame" or "c".
	EXPECT_EQ(AttributeNames(kFile), expected);

	// A colour part keeps the low eight bits of its number; a missing part
	// reads 0.
	settings.WriteInt32("k.red", 256 + 17);
	settings.WriteInt32("k.green", -1);
	// 273 is 0x111 and keeps 0x11, which is 17; -1 has all bits set and keeps 255.
	rgb_color partial = settings.ReadRGB("k");
	EXPECT_EQ(partial.red, 17);
	EXPECT_EQ(partial.green, 255);
	EXPECT_EQ(partial.blue, 0);
	EXPECT_EQ(partial.alpha, 0);
}


TEST_F(LSettingsTest, ReadsOfOtherTypesAndMissingKeys)
{
	MakeFile(kFile);
	WriteRaw("digits", B_STRING_TYPE, "12abc", 6);
	WriteRaw("word", B_STRING_TYPE, "yes", 4);
	WriteRaw("unterminated", B_STRING_TYPE, "abc", 3);
	WriteRaw("huge", B_STRING_TYPE, "99999999999", 12);
	uint8 byte = 7;
	WriteRaw("byte", B_BOOL_TYPE, &byte, 1);
	int64 wide = 5;
	WriteRaw("wide", B_INT64_TYPE, &wide, sizeof(wide));
	float real = 3.5f;
	WriteRaw("real", B_FLOAT_TYPE, &real, sizeof(real));
	int64 longLong = 9;
	WriteRaw("long8", B_INT32_TYPE, &longLong, sizeof(longLong));
	WriteRaw("bool2", B_BOOL_TYPE, "\1\1", 2);
	int32 number = 42;
	WriteRaw("number", B_INT32_TYPE, &number, sizeof(number));

	LSettings settings(kFile);
	struct Case {
		const char* key;
		int32 asInt;
		bool asBool;
		const char* asString;
	};
	// Text is read as a number from its leading digits: "12abc" gives 12, "yes" gives 0, and a
	// number too large is held to INT32_MAX. In each row the bool is simply whether that number is
	// not zero, so "yes" is false. The one-byte bool keeps its 7 instead of becoming 1.
	const Case cases[] = {
		{ "digits", 12, true, "12abc" },
		{ "word", 0, false, "yes" },
		{ "unterminated", 0, false, "abc" },
		{ "huge", INT32_MAX, true, "99999999999" },
		{ "byte", 7, true, "7" },
		{ "number", 42, true, "42" },
		// Types other than bool, int32 and string, and bools and int32s of
		// the wrong size, read as missing.
		{ "wide", 0, false, "" },
		{ "real", 0, false, "" },
		{ "long8", 0, false, "" },
		{ "bool2", 0, false, "" },
		{ "never written", 0, false, "" },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(settings.ReadInt32(c.key), c.asInt) << c.key;
		EXPECT_EQ(settings.ReadBool(c.key), c.asBool) << c.key;
		EXPECT_STREQ(settings.ReadString(c.key).String(), c.asString)
			<< c.key;
	}
	EXPECT_EQ(settings.ReadRect("never written"), BRect(0, 0, 0, 0));
	EXPECT_EQ(settings.ReadPoint("never written"), BPoint(0, 0));
	rgb_color none = settings.ReadRGB("never written");
	// The parts are added as ints and cannot wrap around, so a sum of 0 means that each of them is
	// 0.
	EXPECT_EQ(none.red + none.green + none.blue + none.alpha, 0);
	EXPECT_EQ(settings.ReadInt32(NULL), 0);
}


TEST_F(LSettingsTest, EmptyKeys)
{
	MakeFile(kFile);
	LSettings settings(kFile);
	settings.WriteBool("", true);
	settings.WriteInt32("", 3);
	settings.WriteString("", "text");
	settings.WriteRect("", BRect(1, 2, 3, 4));
	settings.WritePoint("", BPoint(1, 2));
	settings.WriteString(NULL, "text");
	// Rectangles and points give up on an empty key before adding suffixes, or names like ".left"
	// and ".x" would be here.
	EXPECT_TRUE(AttributeNames(kFile).empty());

	rgb_color colour = { 1, 2, 3, 4 };
	// Colours differ: the suffixes are added to the empty key and the four parts are stored and
	// read back.
	settings.WriteRGB("", colour);
	std::set<std::string> expected = { ".red", ".green", ".blue", ".alpha" };
	EXPECT_EQ(AttributeNames(kFile), expected);
	rgb_color read = settings.ReadRGB("");
	EXPECT_EQ(read.blue, 3);
	EXPECT_EQ(read.alpha, 4);
}


TEST_F(LSettingsTest, MissingFileTakesNoWritesUntilCreated)
{
	LSettings settings(kFile);
	EXPECT_FALSE(settings.FileExists());

	settings.WriteInt32("WhichDevKit", 2);
	settings.WriteString("Text", "x");
	settings.WriteRect("frame", BRect(1, 2, 3, 4));
	rgb_color colour = { 1, 2, 3, 4 };
	settings.WriteRGB("c", colour);
	EXPECT_FALSE(HostExists(kFile));
	EXPECT_EQ(settings.ReadInt32("WhichDevKit"), 0);
	EXPECT_STREQ(settings.ReadString("Text").String(), "");

	// An empty path stands for the one given to the constructor. The same object works from here
	// on and need not be built again.
	EXPECT_TRUE(settings.CreateFile(""));
	EXPECT_TRUE(settings.FileExists());
	off_t size = -1;
	EXPECT_EQ(BFile(kFile, B_READ_ONLY).GetSize(&size), B_OK);
	EXPECT_EQ(size, 0);
	// The writes made while the file was missing are lost, not kept for later.
	EXPECT_TRUE(AttributeNames(kFile).empty());

	settings.WriteInt32("WhichDevKit", 2);
	EXPECT_EQ(settings.ReadInt32("WhichDevKit"), 2);

	// A file in a folder that does not exist cannot be made.
	LSettings nowhere("/boot/home/no such folder/file");
	EXPECT_FALSE(nowhere.CreateFile(""));
}


TEST_F(LSettingsTest, CreateFileKeepsAnExistingFileAndReopensTheKeptPath)
{
	MakeFile(kFile, "data stays");
	{
		LSettings writer(kFile);
		writer.WriteInt32("kept", 9);
	}
	BNode node(kFile);
	// A time long past makes a later change visible without waiting for the clock.
	ASSERT_EQ(node.SetModificationTime(1000), B_OK);

	LSettings settings(kFile);
	EXPECT_TRUE(settings.CreateFile(""));
	EXPECT_EQ(settings.ReadInt32("kept"), 9);
	off_t size = 0;
	BFile(kFile, B_READ_ONLY).GetSize(&size);
	EXPECT_EQ(size, 10);
	time_t modified = 0;
	BNode(kFile).GetModificationTime(&modified);
	EXPECT_GT(modified, 1000);

	// Another file is made, but reads stay on the kept path.
	EXPECT_TRUE(settings.CreateFile(kOther));
	EXPECT_TRUE(HostExists(kOther));
	// kOther has no such attribute and would give 0, so the 9 shows that CreateFile, unlike
	// ChangeFile, does not switch files.
	EXPECT_EQ(settings.ReadInt32("kept"), 9);
}


TEST_F(LSettingsTest, AttributesOutliveRewritesOfTheFilesData)
{
	MakeFile(kFile);
	LSettings settings(kFile);
	settings.WriteInt32("WhichDevKit", 3);

	// The control panel rewrites the same file's data as a flattened
	// message; the attribute must survive that.
	BMessage message;
	message.AddRect("window_frame", BRect(1, 2, 3, 4));
	ASSERT_TRUE(FlattenMessage(&message, kFile));
	EXPECT_EQ(settings.ReadInt32("WhichDevKit"), 3);
	// The line above reads through the object made before the rewrite, this one opens the path
	// afresh. Both are needed, since an object still holding a replaced file could go on seeing
	// the old attribute.
	EXPECT_EQ(LSettings(kFile).ReadInt32("WhichDevKit"), 3);
	BMessage* read = UnflattenMessage(kFile);
	EXPECT_TRUE(read->HasRect("window_frame"));
	delete read;
}


TEST_F(LSettingsTest, ChangeFileRenameAndLinks)
{
	MakeFile(kFile);
	MakeFile(kOther);
	LSettings settings(kFile);
	settings.WriteInt32("a", 1);

	settings.ChangeFile(kOther);
	EXPECT_EQ(settings.ReadInt32("a"), 0);
	settings.WriteInt32("a", 2);
	EXPECT_EQ(LSettings(kFile).ReadInt32("a"), 1);
	EXPECT_EQ(LSettings(kOther).ReadInt32("a"), 2);

	// The value moves with the name: 2 is then found under "b", and "a" reads as missing.
	EXPECT_EQ(settings.RenameAttribute("a", "b"), B_OK);
	EXPECT_EQ(settings.ReadInt32("a"), 0);
	EXPECT_EQ(settings.ReadInt32("b"), 2);
	EXPECT_EQ(settings.RenameAttribute("missing", "c"), B_ENTRY_NOT_FOUND);

	// A settings path that is a link works on the link's target.
	BDirectory folder("/boot/home/config/settings");
	ASSERT_EQ(folder.CreateSymLink("Linked", kFile, NULL), B_OK);
	LSettings linked("/boot/home/config/settings/Linked");
	EXPECT_TRUE(linked.FileExists());
	// Still the 1 written before ChangeFile; the rename touched only kOther.
	EXPECT_EQ(linked.ReadInt32("a"), 1);
	linked.WriteInt32("through link", 4);
	EXPECT_EQ(LSettings(kFile).ReadInt32("through link"), 4);

	// Writes from another object are seen by the next read.
	LSettings(kOther).WriteInt32("b", 7);
	// It was 2 when this object last read it, so a value remembered from then would fail here.
	EXPECT_EQ(settings.ReadInt32("b"), 7);
}

}
