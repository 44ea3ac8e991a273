// Message preferences on real files in a root of their own: the fields each
// kind of value leaves in the message and in the file, overwrites and
// appends, the message's errors passed to the caller, reads of what is not
// there, and when the file is (and is not) rewritten.
#include <LPrefs.h>

#include <FileOperations.h>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <TypeConstants.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace {

const char* const kFile = "/boot/home/config/settings/TestPrefs";
const char* const kOther = "/boot/home/config/settings/OtherPrefs";
// A folder where the file should be: it can be neither read nor written.
const char* const kUnwritable = "/boot/home/config/settings/Prefs";


bool
Exists(const char* path)
{
	return BEntry(path).Exists();
}


// The message the file holds now.
std::unique_ptr<BMessage>
FileMessage(const char* path)
{
	return std::unique_ptr<BMessage>(UnflattenMessage(path));
}


int32
CountValues(const BMessage* message, const char* field, type_code type)
{
	type_code found;
	int32 count = 0;
	if (message->GetInfo(field, &found, &count) != B_OK || found != type)
		return -1;
	return count;
}


std::vector<std::string>
FieldNames(const BMessage* message)
{
	std::vector<std::string> names;
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message->GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++)
		names.push_back(name);
	return names;
}


bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha;
}


class LPrefsTest : public ::testing::Test {
protected:
	vxtest::TempRoot fRoot;
};

}	// namespace


TEST_F(LPrefsTest, AMissingFileStartsWithOnlyTheMarker)
{
	{
		LPrefs prefs(kFile, true, false);
		ASSERT_TRUE(Exists(kFile));
		std::unique_ptr<BMessage> saved = FileMessage(kFile);
		ASSERT_EQ(FieldNames(saved.get()).size(), 1u);
		EXPECT_EQ(saved->CountNames(B_STRING_TYPE), 1);
		EXPECT_EQ(FieldNames(lDataMsg), FieldNames(saved.get()));
	}

	// Without auto-save nothing is written until asked.
	LPrefs quiet(kOther, false, false);
	EXPECT_FALSE(Exists(kOther));
	EXPECT_EQ(FieldNames(lDataMsg).size(), 1u);
	EXPECT_EQ(quiet.SaveData(), B_OK);
	EXPECT_TRUE(Exists(kOther));

	// A file that holds a message is taken as it is, without a marker.
	BMessage stored;
	stored.AddBool("kept", true);
	ASSERT_TRUE(FlattenMessage(&stored, kOther));
	LPrefs again(kOther, true, false);
	EXPECT_EQ(FieldNames(lDataMsg), std::vector<std::string>{ "kept" });
	EXPECT_TRUE(again.ReadBool("kept", 0));
}


TEST_F(LPrefsTest, EveryKindOfValueRoundTripsThroughTheFile)
{
	const BRect rects[] = { BRect(10, 20, 300.5, 400), BRect(-1, -2, -3, -4) };
	const BPoint points[] = { BPoint(12.25, -3), BPoint(0, 1e6) };
	const rgb_color colors[] = { { 255, 128, 0, 255 }, { 1, 2, 3, 4 } };
	const bool bools[] = { true, false };
	const char* const strings[] = { "hello world", "" };

	{
		LPrefs prefs(kFile, true, false);
		for (int32 i = 0; i < 2; i++) {
			EXPECT_EQ(prefs.WriteRect("win", rects[i], false), B_OK);
			EXPECT_EQ(prefs.WritePoint("where", points[i], false), B_OK);
			EXPECT_EQ(prefs.WriteRGB("tint", colors[i], false), B_OK);
			EXPECT_EQ(prefs.WriteBool("flag", bools[i], false), B_OK);
			EXPECT_EQ(prefs.WriteString("text", strings[i], false), B_OK);
		}
	}

	// Each write went to the file at once, in the documented fields.
	std::unique_ptr<BMessage> saved = FileMessage(kFile);
	struct Field {
		const char* name;
		type_code type;
	} fields[] = {
		{ "win_left", B_FLOAT_TYPE }, { "win_top", B_FLOAT_TYPE },
		{ "win_right", B_FLOAT_TYPE }, { "win_bottom", B_FLOAT_TYPE },
		{ "where.x", B_FLOAT_TYPE }, { "where.y", B_FLOAT_TYPE },
		{ "tint.red", B_INT32_TYPE }, { "tint.green", B_INT32_TYPE },
		{ "tint.blue", B_INT32_TYPE }, { "tint.alpha", B_INT32_TYPE },
		{ "flag", B_BOOL_TYPE }, { "text", B_STRING_TYPE },
	};
	for (const Field& field : fields)
		EXPECT_EQ(CountValues(saved.get(), field.name, field.type), 2)
			<< field.name;

	// Read back by a new object from the file alone.
	LPrefs reloaded(kFile, false, false);
	for (int32 i = 0; i < 2; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(reloaded.ReadRect("win", i), rects[i]);
		EXPECT_EQ(reloaded.ReadPoint("where", i), points[i]);
		EXPECT_TRUE(SameColor(reloaded.ReadRGB("tint", i), colors[i]));
		EXPECT_EQ(reloaded.ReadBool("flag", i), bools[i]);
		EXPECT_STREQ(reloaded.ReadString("text", i), strings[i]);
	}
}


TEST_F(LPrefsTest, OverwriteReplacesTheFirstValueOrAppendsWhenThereIsNone)
{
	LPrefs prefs(kFile, false, false);

	// Nothing under the key yet: an overwrite appends.
	EXPECT_EQ(prefs.WriteRect("win", BRect(1, 2, 3, 4), true), B_OK);
	EXPECT_EQ(prefs.WriteRect("win", BRect(5, 6, 7, 8), false), B_OK);
	EXPECT_EQ(prefs.WriteRect("win", BRect(9, 9, 9, 9), true), B_OK);
	EXPECT_EQ(CountValues(lDataMsg, "win_left", B_FLOAT_TYPE), 2);
	EXPECT_EQ(prefs.ReadRect("win", 0), BRect(9, 9, 9, 9));
	EXPECT_EQ(prefs.ReadRect("win", 1), BRect(5, 6, 7, 8));

	for (int32 i = 0; i < 3; i++) {
		EXPECT_EQ(prefs.WriteString("name", "first", true), B_OK);
		EXPECT_EQ(prefs.WritePoint("p", BPoint(i, i), true), B_OK);
		rgb_color color = { (uint8)i, 0, 0, 255 };
		EXPECT_EQ(prefs.WriteRGB("c", color, true), B_OK);
		EXPECT_EQ(prefs.WriteBool("b", i == 2, true), B_OK);
	}
	EXPECT_EQ(CountValues(lDataMsg, "name", B_STRING_TYPE), 1);
	EXPECT_EQ(CountValues(lDataMsg, "p.y", B_FLOAT_TYPE), 1);
	EXPECT_EQ(CountValues(lDataMsg, "c.alpha", B_INT32_TYPE), 1);
	EXPECT_EQ(prefs.ReadPoint("p", 0), BPoint(2, 2));
	EXPECT_EQ(prefs.ReadRGB("c", 0).red, 2);
	EXPECT_TRUE(prefs.ReadBool("b", 0));
}


TEST_F(LPrefsTest, MessageErrorsReachTheCallerAndChangeNothing)
{
	LPrefs prefs(kFile, true, false);
	prefs.WriteString("text", "kept", false);
	prefs.WriteBool("flag", true, false);
	prefs.WriteRect("win", BRect(1, 2, 3, 4), false);
	// A rectangle one of whose parts is another kind of field.
	lDataMsg->AddFloat("odd_left", 1);
	lDataMsg->AddInt32("odd_top", 2);
	// A rectangle with a part missing.
	lDataMsg->AddFloat("half_left", 1);
	// A colour stored as floats.
	for (const char* part : { "tint.red", "tint.green", "tint.blue",
			"tint.alpha" })
		lDataMsg->AddFloat(part, 0);

	struct Case {
		const char* what;
		std::function<status_t()> call;
		status_t expected;
	} cases[] = {
		{ "bool over a string", [&] {
			return prefs.WriteBool("text", true, false); }, B_BAD_TYPE },
		{ "string over a bool, overwriting", [&] {
			return prefs.WriteString("flag", "x", true); }, B_BAD_TYPE },
		{ "rect with an int32 part", [&] {
			return prefs.WriteRect("odd", BRect(), false); }, B_BAD_TYPE },
		{ "rect overwriting a missing part", [&] {
			return prefs.WriteRect("half", BRect(), true); },
			B_NAME_NOT_FOUND },
		{ "colour over floats", [&] {
			return prefs.WriteRGB("tint", rgb_color{}, false); }, B_BAD_TYPE },
		{ "remove a missing string", [&] {
			return prefs.RemoveString("none", 0); }, B_NAME_NOT_FOUND },
		{ "remove beyond the values", [&] {
			return prefs.RemoveRect("win", 1); }, B_BAD_INDEX },
		{ "remove a negative index", [&] {
			return prefs.RemoveBool("flag", -1); }, B_BAD_INDEX },
		{ "remove a point never written", [&] {
			return prefs.RemovePoint("nowhere", 0); }, B_NAME_NOT_FOUND },
		{ "remove a string as a bool", [&] {
			return prefs.RemoveBool("text", 0); }, B_BAD_TYPE },
		{ "remove floats as a colour", [&] {
			return prefs.RemoveRGB("tint", 0); }, B_BAD_TYPE },
	};
	for (Case& test : cases) {
		SCOPED_TRACE(test.what);
		BMessage before(*lDataMsg);
		EXPECT_EQ(test.call(), test.expected);
		// Nothing of the value was written or removed.
		EXPECT_EQ(FieldNames(lDataMsg).size(), FieldNames(&before).size());
		for (const std::string& name : FieldNames(&before)) {
			type_code type;
			int32 count, countBefore;
			lDataMsg->GetInfo(name.c_str(), &type, &count);
			before.GetInfo(name.c_str(), &type, &countBefore);
			EXPECT_EQ(count, countBefore) << name;
		}
	}
	EXPECT_STREQ(prefs.ReadString("text", 0), "kept");
	EXPECT_TRUE(prefs.ReadBool("flag", 0));

	// Removals that succeed take the value from every field of it.
	EXPECT_EQ(prefs.RemoveRect("win", 0), B_OK);
	EXPECT_EQ(prefs.RemoveString("text", 0), B_OK);
	EXPECT_FALSE(lDataMsg->HasFloat("win_bottom"));
	std::unique_ptr<BMessage> saved = FileMessage(kFile);
	EXPECT_FALSE(saved->HasFloat("win_left"));
	EXPECT_FALSE(saved->HasString("text"));
}


TEST_F(LPrefsTest, WhatIsNotThereReadsAsZero)
{
	LPrefs prefs(kFile, false, false);
	prefs.WriteString("text", "one", false);
	prefs.WriteBool("flag", true, false);
	lDataMsg->AddString("win_left", "not a number");
	lDataMsg->AddInt32("where.x", 5);
	lDataMsg->AddInt32("tint.red", 256 + 17);
	lDataMsg->AddInt32("tint.green", -1);

	// Missing keys, values beyond the last index and fields of other types.
	const char* const keys[] = { "never", "text", "flag", "win", "where" };
	for (const char* key : keys) {
		SCOPED_TRACE(key);
		EXPECT_EQ(prefs.ReadRect(key, 0), BRect(0, 0, 0, 0));
		EXPECT_EQ(prefs.ReadPoint(key, 0), BPoint(0, 0));
		EXPECT_TRUE(SameColor(prefs.ReadRGB(key, 0), rgb_color{}));
	}
	EXPECT_FALSE(prefs.ReadBool("never", 0));
	EXPECT_FALSE(prefs.ReadBool("flag", 1));
	EXPECT_FALSE(prefs.ReadBool("text", 0));
	for (const char* key : { "never", "flag" }) {
		const char* text = prefs.ReadString(key, 0);
		ASSERT_NE(text, nullptr) << key;
		EXPECT_STREQ(text, "") << key;
	}
	EXPECT_STREQ(prefs.ReadString("text", 1), "");

	// A colour part keeps the low eight bits of its number; a missing part
	// reads 0.
	rgb_color partial = prefs.ReadRGB("tint", 0);
	EXPECT_EQ(partial.red, 17);
	EXPECT_EQ(partial.green, 255);
	EXPECT_EQ(partial.blue, 0);
	EXPECT_EQ(partial.alpha, 0);
}


TEST_F(LPrefsTest, TheFileChangesOnlyWhenTheSwitchOrACallSaysSo)
{
	LPrefs prefs(kFile, false, false);
	ASSERT_EQ(prefs.SaveData(), B_OK);
	EXPECT_EQ(prefs.WriteBool("flag", true, false), B_OK);
	EXPECT_TRUE(lDataMsg->HasBool("flag"));
	EXPECT_FALSE(FileMessage(kFile)->HasBool("flag"));
	EXPECT_EQ(prefs.SaveData(), B_OK);
	EXPECT_TRUE(FileMessage(kFile)->HasBool("flag"));

	// Replaced without writing: the file keeps the old message.
	BMessage* replacement = new BMessage();
	replacement->AddString("new", "value");
	prefs.ReplaceData(replacement, false);
	EXPECT_EQ(lDataMsg, replacement);
	EXPECT_TRUE(FileMessage(kFile)->HasBool("flag"));
	EXPECT_FALSE(FileMessage(kFile)->HasString("new"));

	// Replaced and written: saved, and loaded back.
	BMessage* written = new BMessage();
	written->AddString("newer", "value");
	prefs.ReplaceData(written, true);
	EXPECT_EQ(lDataMsg, written);
	std::unique_ptr<BMessage> saved = FileMessage(kFile);
	EXPECT_EQ(FieldNames(saved.get()), std::vector<std::string>{ "newer" });
	EXPECT_EQ(FieldNames(lDataMsg), std::vector<std::string>{ "newer" });

	// Handed its own message back (what LoadData gives), it keeps every
	// value, in memory and in the file.
	for (bool writeNow : { false, true }) {
		prefs.ReplaceData(prefs.LoadData(), writeNow);
		EXPECT_EQ(lDataMsg, written);
		EXPECT_EQ(FieldNames(lDataMsg), std::vector<std::string>{ "newer" });
		EXPECT_EQ(FieldNames(FileMessage(kFile).get()),
			std::vector<std::string>{ "newer" });
	}
	// NULL still empties it.
	prefs.ReplaceData(NULL, false);
	EXPECT_TRUE(lDataMsg->IsEmpty());

	// With auto-save on, reading a point rewrites the file; reading a
	// rectangle does not.
	LPrefs saving(kOther, true, false);
	ASSERT_TRUE(Exists(kOther));
	ASSERT_EQ(BEntry(kOther).Remove(), B_OK);
	saving.ReadRect("win", 0);
	saving.ReadBool("flag", 0);
	saving.ReadString("text", 0);
	saving.ReadRGB("tint", 0);
	EXPECT_FALSE(Exists(kOther));
	saving.ReadPoint("where", 0);
	EXPECT_TRUE(Exists(kOther));
}


TEST_F(LPrefsTest, FailuresAreReportedAndPrintedWhenAskedFor)
{
	ASSERT_EQ(create_directory(kUnwritable, 0755), B_OK);
	testing::internal::CaptureStdout();
	LPrefs prefs(kUnwritable, true, true);
	EXPECT_EQ(prefs.SaveData(), B_ERROR);
	EXPECT_EQ(prefs.WriteRect("win", BRect(1, 2, 3, 4), true), B_OK);
	EXPECT_EQ(prefs.WriteRect("win", BRect(1, 2, 3, 4), false), B_OK);
	std::string printed = testing::internal::GetCapturedStdout();

	// Read at construction, then the marker saved, the explicit save, and
	// one save after each write; each rectangle write says first what it
	// will do.
	std::string reading = "LPrefs :: Failure while reading from Prefs \n";
	std::string writing = "LPrefs :: Failure while writing to Prefs \n";
	std::string expected = reading + writing + writing
		+ "WriteRect: win will be replaced.\n" + writing
		+ "WriteRect: win will NOT be replaced!\n" + writing;
	EXPECT_EQ(printed, expected);
	// The message keeps the changes that could not be saved.
	EXPECT_EQ(CountValues(lDataMsg, "win_top", B_FLOAT_TYPE), 2);

	// Without the debug switch nothing is printed.
	testing::internal::CaptureStdout();
	LPrefs silent(kUnwritable, true, false);
	EXPECT_EQ(silent.SaveData(), B_ERROR);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}


TEST_F(LPrefsTest, AFileThatHoldsNoMessageLeavesTheDataAsItWas)
{
	LPrefs prefs(kFile, false, false);
	prefs.WriteString("text", "kept", false);
	ASSERT_EQ(WriteFile("this is no flattened message", kFile), B_OK);
	EXPECT_EQ(prefs.LoadData(), lDataMsg);
	EXPECT_STREQ(prefs.ReadString("text", 0), "kept");
}


TEST_F(LPrefsTest, TheLastObjectMadeDecidesTheMessageForAll)
{
	BMessage stored;
	stored.AddString("text", "from the other file");
	ASSERT_TRUE(FlattenMessage(&stored, kOther));

	LPrefs first(kFile, false, false);
	first.WriteString("text", "from the first file", false);
	const char* early = first.ReadString("text", 0);
	BMessage* earlyMessage = lDataMsg;

	LPrefs second(kOther, false, false);
	EXPECT_NE(lDataMsg, earlyMessage);
	EXPECT_STREQ(first.ReadString("text", 0), "from the other file");
	first.WriteBool("flag", true, false);
	EXPECT_TRUE(second.ReadBool("flag", 0));

	// What the earlier message handed out stays readable.
	EXPECT_STREQ(early, "from the first file");
	EXPECT_TRUE(earlyMessage->HasString("text"));
}
