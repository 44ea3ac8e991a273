// The pattern matcher over the scans the icon library runs, and the folder
// look-up.
#include <kivra/FindDirectory.h>
#include <kivra/RegExp.h>

#include <Path.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using K::Support::BRegExp;
using K::Support::regexp;

namespace {

// Every match replaced, scanning on after each replacement.
std::string
ReplaceAll(const char* pattern, std::string text, const std::string& with)
{
	BRegExp matcher(pattern);
	size_t position = 0;
	while (position < text.size()) {
		regexp* expression = matcher.Expression();
		const char* rest = text.c_str() + position;
		if (matcher.RunMatcher(expression, rest) == 0)
			break;
		size_t start = expression->startp[0] - text.c_str();
		size_t length = expression->endp[0] - expression->startp[0];
		text.replace(start, length, with);
		position = start + with.size();
	}
	return text;
}


// The non-empty fields between matches.
std::vector<std::string>
Split(const char* pattern, const std::string& text)
{
	BRegExp matcher(pattern);
	std::vector<std::string> fields;
	size_t position = 0;
	while (true) {
		regexp* expression = matcher.Expression();
		const char* rest = text.c_str() + position;
		if (matcher.RunMatcher(expression, rest) == 0) {
			if (position < text.size())
				fields.push_back(text.substr(position));
			return fields;
		}
		size_t start = expression->startp[0] - text.c_str();
		if (start > position)
			fields.push_back(text.substr(position, start - position));
		position = expression->endp[0] - text.c_str();
	}
}

}	// namespace


TEST(Kivra, MatchBoundsPointIntoTheText)
{
	BRegExp matcher("[0-9 .-]");
	ASSERT_EQ(B_OK, matcher.InitCheck());
	const char* text = "pt12";
	regexp* expression = matcher.Expression();
	ASSERT_NE(0, matcher.RunMatcher(expression, text));
	EXPECT_EQ(text + 2, expression->startp[0]);
	EXPECT_EQ(text + 3, expression->endp[0]);

	EXPECT_EQ(0, matcher.RunMatcher(expression, "px"));
	EXPECT_EQ(0, matcher.RunMatcher(expression, ""));
}


TEST(Kivra, TheScansOfTheIconLibrary)
{
	// Point lists: commas become blanks.
	EXPECT_EQ("1 2 3  4", ReplaceAll(",", "1,2,3,,4", " "));
	// Lengths: digits, blanks, dots and minus signs go, the unit stays;
	// a plus sign and an exponent letter are not in the class.
	EXPECT_EQ("px", ReplaceAll("[0-9 .-]", "-12.5 px", ""));
	EXPECT_EQ("+e", ReplaceAll("[0-9 .-]", "+1e3", ""));
	EXPECT_EQ("", ReplaceAll("[0-9 .-]", "", ""));
	// Transforms: letters, commas, opening parentheses and blanks cut the
	// numbers apart; the closing parenthesis stays with the last one.
	EXPECT_EQ((std::vector<std::string>{ "1", "0", "0", "1", "-5", "7.5)" }),
		Split("[a-zA-Z,( ]", "matrix(1, 0,0 1 -5,7.5)"));
	EXPECT_EQ((std::vector<std::string>{ "30)" }),
		Split("[a-zA-Z,( ]", "rotate(30)"));
	EXPECT_TRUE(Split("[a-zA-Z,( ]", "scale( ,").empty());
}


TEST(Kivra, BrokenPatternsMatchNothing)
{
	for (const char* pattern : { "[a-", "(", "a{2,1}" }) {
		SCOPED_TRACE(pattern);
		BRegExp matcher(pattern);
		EXPECT_EQ(B_BAD_VALUE, matcher.InitCheck());
		EXPECT_EQ(0, matcher.RunMatcher(matcher.Expression(), "a(["));
	}
	BRegExp none(NULL);
	EXPECT_EQ(0, none.RunMatcher(none.Expression(), "text"));
	BRegExp good(",");
	EXPECT_EQ(0, good.RunMatcher(NULL, ","));
	EXPECT_EQ(0, good.RunMatcher(good.Expression(), NULL));
}


TEST(Kivra, FindDirectory)
{
	BPath path;
	ASSERT_EQ(B_OK, find_directory_r(B_USER_CONFIG_DIRECTORY, &path, false,
		NULL));
	EXPECT_STREQ("/boot/home/config", path.Path());
	ASSERT_EQ(B_OK, find_directory_r(B_BEOS_ETC_DIRECTORY, &path, false,
		NULL));
	EXPECT_STREQ("/boot/beos/etc", path.Path());
	EXPECT_EQ(B_BAD_VALUE, find_directory_r(B_USER_CONFIG_DIRECTORY, NULL,
		false, NULL));
	EXPECT_NE(B_OK, find_directory_r((directory_which)-77, &path, false,
		NULL));
}
