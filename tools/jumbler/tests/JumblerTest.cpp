// jumbler: the program's lines, and what its scrambling promises: the same
// text always gives the same result, and the result never shows the text,
// blanks, dots or the removed tokens.
#include "EncrTables.h"
#include "Scrambler.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using namespace tooltest;

namespace {

ToolRun
RunJumbler(const std::vector<std::string>& arguments)
{
	std::vector<std::string> command = { BuiltProgram("jumbler") };
	command.insert(command.end(), arguments.begin(), arguments.end());
	return RunTool(command);
}


void
ExpectHidesTheText(const std::string& text, const std::string& scrambled)
{
	if (!text.empty()) {
		EXPECT_EQ(std::string::npos, scrambled.find(text)) << scrambled;
	}
	EXPECT_EQ(std::string::npos, scrambled.find(' ')) << scrambled;
	EXPECT_EQ(std::string::npos, scrambled.find('.')) << scrambled;
	for (const char* token : kRemovedTokens)
		EXPECT_EQ(std::string::npos, scrambled.find(token)) << token;
}

}	// namespace


TEST(Jumbler, WithoutTextItPrintsItsHelp)
{
	ToolRun run = RunJumbler({});
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("Vornix text scrambler\n\tThere is no descrambling\xe2\x80\xa6"
		"the entire purpose of this app\n"
		"\tusage:  \"jumbler\" [optional NUMERICAL scramble key]\n",
		run.output);
}


TEST(Jumbler, PrintsTheTextAndItsScrambledForm)
{
	// The empty text, ordinary words, bytes no table knows, texts made to
	// meet the removed tokens, a text of table outputs, and the extra
	// numeric key, which is not read.
	const std::vector<std::vector<std::string>> cases = {
		{ "" },
		{ "password" },
		{ "Hello, World. 1 2 3" },
		{ "\xc3\xa9t\xc3\xa9 \xe2\x82\xac" },
		{ "QxQx7kZzm3Wv" },
		{ "aaaa", "1234" },
		{ std::string(kEncrA[0].out.String()) },
		{ "jumble" },
	};
	for (const std::vector<std::string>& arguments : cases) {
		const std::string& text = arguments[0];
		SCOPED_TRACE(text);
		ToolRun run = RunJumbler(arguments);
		EXPECT_EQ(0, run.status);
		BString scrambled = Convert(BString(text.c_str()), true);
		EXPECT_EQ("\"" + text + "\" Scrambled:\n\t\"" + scrambled.String()
			+ "\"\n", run.output);
		ExpectHidesTheText(text, scrambled.String());

		// Every run scrambles alike.
		EXPECT_EQ(run.output, RunJumbler(arguments).output);
	}
	EXPECT_EQ("\"\" Scrambled:\n\t\"\"\n", RunJumbler({ "" }).output);
}


TEST(Jumbler, TextsThatDifferScrambleDifferently)
{
	const char* const texts[] = { "a", "b", "ab", "ba", "aa", "secret",
		"Secret", "secret1" };
	std::vector<std::string> results;
	for (const char* text : texts)
		results.push_back(Convert(BString(text), true).String());
	for (size_t i = 0; i < results.size(); i++) {
		EXPECT_FALSE(results[i].empty()) << texts[i];
		for (size_t j = i + 1; j < results.size(); j++)
			EXPECT_NE(results[i], results[j]) << texts[i] << " " << texts[j];
	}
}


TEST(Jumbler, BytesWithoutAnEntryAddNoTableOutput)
{
	const char* const unknown[] = { "\xff", "\x80", "\x01", "~", "`", "\t" };
	for (const char* byte : unknown) {
		EXPECT_EQ(kEncrAEnd, FindEncr(BString(byte))) << byte;
		EXPECT_STREQ("", Convert(BString(byte), false).String()) << byte;
		// Between known bytes they leave the substitution as it was.
		BString around("a");
		around << byte << "b";
		EXPECT_EQ(Convert(BString("ab"), false), Convert(around, false));
	}
	// Keys of more than one byte are never met by a byte's lookup.
	EXPECT_EQ(kEncrAEnd, FindEncr(BString("")));
	EXPECT_EQ(kEncrAEnd, FindEncr(BString("ab")));
}


TEST(Jumbler, TablesHaveTheirShape)
{
	int32 longKeys = 0;
	for (int32 i = 0; i < kEncrAEnd; i++) {
		int32 keyLength = kEncrA[i].in.Length();
		int32 outputLength = kEncrA[i].out.Length();
		if (keyLength == 1) {
			EXPECT_GE(outputLength, 4) << i;
			EXPECT_LE(outputLength, 21) << i;
			EXPECT_EQ(i, FindEncr(kEncrA[i].in)) << "a key is listed twice";
		} else {
			EXPECT_EQ(6, keyLength) << i;
			EXPECT_EQ(3, outputLength) << i;
			longKeys++;
		}
	}
	EXPECT_EQ(1, longKeys);
	EXPECT_EQ(0, kEncrA[kEncrAEnd].in.Length());
	EXPECT_EQ(0, kEncrA[kEncrAEnd].out.Length());

	for (int32 i = 0; i < kEncrBEnd; i++) {
		EXPECT_EQ(1, kEncrB[i].in.Length()) << i;
		EXPECT_EQ(1, kEncrB[i].in2.Length()) << i;
		// Both keys give the entry's factor times the position.
		EXPECT_EQ(kEncrB[i].val * 7, FindBEN(kEncrB[i].in, 7)) << i;
		EXPECT_EQ(kEncrB[i].val * 7, FindBEN(kEncrB[i].in2, 7)) << i;
		EXPECT_EQ(0, FindBEN(kEncrB[i].in, 0)) << i;
	}
	EXPECT_EQ(0, kEncrB[kEncrBEnd].in.Length());
}


TEST(Jumbler, LongTextsNeitherOverflowNorCrash)
{
	// Positions far beyond any factor's range: the product wraps instead
	// of overflowing (the sanitizers would stop the program).
	EXPECT_EQ((int32)(uint32)((int64)kUnlistedFactor * INT32_MAX),
		FindBEN(BString("\xff"), INT32_MAX));

	std::string text;
	for (int i = 0; i < 20000; i++)
		text += (char)('!' + i % 90);
	ToolRun run = RunJumbler({ text });
	EXPECT_EQ(0, run.status);
	std::string prefix = "\"" + text + "\" Scrambled:\n\t\"";
	ASSERT_EQ(0u, run.output.rfind(prefix, 0));
	std::string scrambled = run.output.substr(prefix.size(),
		run.output.size() - prefix.size() - 2);
	EXPECT_GT(scrambled.size(), text.size());
	ExpectHidesTheText(text, scrambled);
}
