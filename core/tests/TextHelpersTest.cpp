// The text, digit and address helpers against their tables.
#include <DataDecoders.h>
#include <HelperFunctions.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>


TEST(TextHelpers, GetNumTakesExactlyOneDigit)
{
	for (int digit = 0; digit < 10; digit++) {
		char text[2] = { (char)('0' + digit), '\0' };
		EXPECT_EQ(digit, GetNum(text)) << text;
	}
	for (const char* text : { "", "07", "10", " 7", "7 ", "x", "-1", "٣" })
		EXPECT_EQ(-1, GetNum(text)) << "'" << text << "'";
}


TEST(TextHelpers, ConvertToUint8Table)
{
	struct Case {
		const char* text;
		uint8 value;
	} cases[] = {
		{ "192", 192 }, { "1.9", 19 }, { "", 0 }, { "1234", 0 },
		{ "256", 0 }, { "300", 44 }, { "999", 231 }, { "a", 255 },
		{ "1a", 9 }, { "0", 0 }, { "007", 7 }, { "...", 0 }, { "2.5.5", 255 },
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.value, ConvertToUint8(c.text)) << "'" << c.text << "'";
}


TEST(TextHelpers, ConvertStringToIPTable)
{
	struct Case {
		const char* text;
		uint8 bytes[4];
	} cases[] = {
		{ "192.168.0.1", { 192, 168, 0, 1 } },
		{ "  192.168.0.1\t", { 192, 168, 0, 1 } },
		{ "\t192. 168 .0.1 ", { 192, 168, 0, 1 } },
		{ "IP 10.0.0.255!", { 10, 0, 0, 255 } },
		{ "1.2.3", { 1, 2, 0, 0 } },
		{ "1.2", { 1, 0, 0, 0 } },
		{ "1234", { 0, 0, 0, 0 } },
		{ "", { 0, 0, 0, 0 } },
		{ ".1.2.3", { 0, 0, 0, 0 } },
		{ "1.2.3.4.5", { 1, 2, 3, 45 } },
		{ "1000.2.3.4", { 0, 2, 3, 4 } },
		{ "300.2.3.4", { 44, 2, 3, 4 } },
	};
	for (const Case& c : cases) {
		std::unique_ptr<uint8[]> address(ConvertStringToIP(c.text));
		ASSERT_NE(nullptr, address.get());
		for (int i = 0; i < 4; i++) {
			EXPECT_EQ(c.bytes[i], address[i])
				<< "'" << c.text << "' byte " << i;
		}
	}
}


TEST(TextHelpers, ConvertIPToStringJoinsPlainNumbers)
{
	unsigned char a[4] = { 10, 0, 0, 255 };
	EXPECT_STREQ("10.0.0.255", ConvertIPToString(a).String());
	unsigned char b[4] = { 0, 0, 0, 0 };
	EXPECT_STREQ("0.0.0.0", ConvertIPToString(b).String());

	// Text to bytes and back gives the address again.
	std::unique_ptr<uint8[]> address(ConvertStringToIP("192.168.100.7"));
	EXPECT_STREQ("192.168.100.7", ConvertIPToString(address.get()).String());
}


TEST(TextHelpers, RemoveLinesContainingTable)
{
	struct Case {
		const char* text;
		const char* key;
		bool removeLineBreak;
		const char* result;
	} cases[] = {
		// Every keyed line but the text's first goes.
		{ "K=1\nK=2\nK=3\n", "K=", true, "K=1\n" },
		{ "K=1\nK=2\nK=3\n", "K=", false, "K=1\n\n\n" },
		// A last line without a line break stays.
		{ "a\nK=2\nK=3", "K=", true, "a\nK=3" },
		{ "a\nb\n", "", true, "a\nb\n" },
		{ "a\nb\n", "zz", true, "a\nb\n" },
		// A key later in the first line is found, the text before it stays.
		{ "x K=1\ny\n", "K=", true, "x y\n" },
		// Text that moves into the removed place is searched again.
		{ "a\nKK\nK\nb\n", "K", true, "a\nb\n" },
		// A line break right at the occurrence ends the search: it stays.
		{ "a\nb\nc", "\nb", true, "a\nb\nc" },
	};
	for (const Case& c : cases) {
		BString text(c.text);
		RemoveLinesContaining(&text, c.key, c.removeLineBreak);
		EXPECT_STREQ(c.result, text.String())
			<< "'" << c.text << "' key '" << c.key << "'";
	}
}


TEST(TextHelpers, LStringTimeFormats)
{
	EXPECT_STREQ("plain text", LStringTime("plain text").String());
	EXPECT_STREQ("", LStringTime("").String());

	BString date = LStringTime(L_DATE_FORMAT);
	std::regex pattern("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), "
		"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-3][0-9], "
		"[0-9]{4} \\( [0-2][0-9]:[0-5][0-9]:[0-6][0-9] \\)");
	EXPECT_TRUE(std::regex_match(date.String(), pattern)) << date.String();

	// A text longer than the buffer is not cut in the middle.
	std::string longFormat(9000, 'x');
	EXPECT_STREQ("", LStringTime(longFormat.c_str()).String());
}
