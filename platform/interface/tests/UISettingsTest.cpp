// update_ui_settings: changed fields merged into the desktop's stored
// interface settings, the rest of the file kept.
#include <File.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

// The file that update_ui_settings works on, as named inside the test's root. Each test makes its
// TempRoot before using this path; where a test needs the host's own file or folder behind it, it
// asks root.HostPath().
const char* const kPath = "/boot/home/config/settings/UI_settings";


// Uses EXPECT because ASSERT needs a function that returns void. After a failed read the test
// therefore goes on with whatever message is here, and its later checks may fail as well.
BMessage
ReadSettingsFile()
{
	BMessage stored;
	BFile file(kPath, B_READ_ONLY);
	EXPECT_EQ(B_OK, file.InitCheck());
	EXPECT_EQ(B_OK, stored.Unflatten(&file));
	return stored;
}


// The result points into the message's own data, so the message must outlive it and stay
// unchanged. A missing field gives NULL, which EXPECT_STREQ reports as a mismatch.
const char*
StringOf(const BMessage& message, const char* name)
{
	const char* value = NULL;
	message.FindString(name, &value);
	return value;
}


// A missing field or index reads as -1, so -1 is no use as an expected value.
int32
Int32Of(const BMessage& message, const char* name, int32 index = 0)
{
	int32 value = -1;
	message.FindInt32(name, index, &value);
	return value;
}


// A missing field reads as false, so only an expected true shows that the field is there.
bool
BoolOf(const BMessage& message, const char* name)
{
	bool value = false;
	message.FindBool(name, &value);
	return value;
}


// A failed ASSERT leaves only this helper; the calling test carries on. Erasing first keeps bytes
// of a longer old file from trailing the new message.
void
WriteSettingsFile(const BMessage& stored)
{
	BFile file(kPath, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(B_OK, file.InitCheck());
	ASSERT_EQ(B_OK, stored.Flatten(&file));
}

}	// namespace


TEST(UISettings, WithoutAFileTheChangesBecomeTheSettings)
{
	vxtest::TempRoot root;
	BMessage changes;
	changes.AddBool("be:MenKSnake", true);
	ASSERT_EQ(B_OK, update_ui_settings(changes, 3));

	BMessage stored = ReadSettingsFile();
	EXPECT_EQ(1, stored.CountNames(B_ANY_TYPE));
	BMessage settings;
	ASSERT_EQ(B_OK, stored.FindMessage("be:settings", &settings));
	EXPECT_EQ(1, settings.CountNames(B_ANY_TYPE));
	bool value = false;
	EXPECT_EQ(B_OK, settings.FindBool("be:MenKSnake", &value));
	EXPECT_TRUE(value);
}


TEST(UISettings, ChangedFieldsReplaceTheirValuesAndOthersStay)
{
	vxtest::TempRoot root;
	BMessage settings;
	settings.AddBool("be:MenKSnake", false);
	// Two old values against one new one: the count of 1 checked below rules out both appending
	// (3) and replacing just the first (2).
	settings.AddBool("be:MenKSnake", false);
	settings.AddInt32("be:MenuFontSize", 12);
	settings.AddString("be:MenuFont", "DejaVu Sans");
	BMessage stored;
	stored.AddString("owner", "desktop");
	stored.AddMessage("be:settings", &settings);
	stored.AddInt32("after", 7);
	WriteSettingsFile(stored);

	BMessage changes;
	changes.AddBool("be:MenKSnake", true);
	changes.AddInt32("be:ScrollBarWidth", 14);
	changes.AddInt32("be:ScrollBarWidth", 15);
	BMessage nested;
	nested.AddString("inner", "value");
	changes.AddMessage("be:Nested", &nested);
	ASSERT_EQ(B_OK, update_ui_settings(changes, 3, NULL));

	BMessage result = ReadSettingsFile();
	EXPECT_STREQ("desktop", StringOf(result, "owner"));
	EXPECT_EQ(7, Int32Of(result, "after"));
	BMessage merged;
	ASSERT_EQ(B_OK, result.FindMessage("be:settings", &merged));

	type_code type;
	int32 count = 0;
	ASSERT_EQ(B_OK, merged.GetInfo("be:MenKSnake", &type, &count));
	EXPECT_EQ(1, count);
	EXPECT_TRUE(BoolOf(merged, "be:MenKSnake"));
	EXPECT_EQ(12, Int32Of(merged, "be:MenuFontSize"));
	EXPECT_STREQ("DejaVu Sans", StringOf(merged, "be:MenuFont"));
	ASSERT_EQ(B_OK, merged.GetInfo("be:ScrollBarWidth", &type, &count));
	EXPECT_EQ(2, count);
	EXPECT_EQ(15, Int32Of(merged, "be:ScrollBarWidth", 1));
	BMessage nestedBack;
	ASSERT_EQ(B_OK, merged.FindMessage("be:Nested", &nestedBack));
	EXPECT_STREQ("value", StringOf(nestedBack, "inner"));
}


TEST(UISettings, AFileThatIsNoMessageIsLeftAlone)
{
	vxtest::TempRoot root;
	// Plain text has to be written through the host path, as WriteSettingsFile can only store a
	// flattened message.
	std::string host = root.HostPath(kPath);
	std::ofstream(host) << "not a message at all";

	BMessage changes;
	changes.AddBool("be:MenKSnake", true);
	EXPECT_NE(B_OK, update_ui_settings(changes, 3));

	std::ifstream in(host);
	std::ostringstream content;
	content << in.rdbuf();
	EXPECT_EQ("not a message at all", content.str());
}


TEST(UISettings, AMissingSettingsFolderIsReported)
{
	vxtest::TempRoot root;
	// rmdir takes only an empty folder, so this also shows that a new root starts without a
	// settings file.
	ASSERT_EQ(0, rmdir(root.HostPath("/boot/home/config/settings").c_str()));
	BMessage changes;
	changes.AddBool("be:MenKSnake", true);
	EXPECT_NE(B_OK, update_ui_settings(changes, 3));
}
