// Colour texts into colours.
#include <ColorParser.h>

#include "color/ColorKeywords.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Converts the text to a BString, parses it and returns red, green, blue and alpha as ints, so
// that a failed comparison prints numbers.
std::vector<int>
Parse(const char* text)
{
	rgb_color color = BColorParser::Color(BString(text));
	return { color.red, color.green, color.blue, color.alpha };
}

}	// namespace


// Three hex digits are doubled, so "#f0a" gives 0xff, 0x00, 0xaa = 255, 0, 170, and the last two
// of eight digits are dropped. Numbers in rgb() keep their low byte: 300 - 256 = 44, and -1
// becomes 255. 50% of 255 is 127.5, cut to 127. Text that matches no form gives opaque white.
TEST(ColorParser, Forms)
{
	struct Case {
		const char* text;
		std::vector<int> color;
	} cases[] = {
		{ "#f0a", { 255, 0, 170, 255 } },
		{ "#FF8000", { 255, 128, 0, 255 } },
		{ "#ff880012", { 255, 136, 0, 255 } },
		{ "#12345", { 0x12, 0x34, 5, 255 } },
		{ "#1", { 1, 0, 0, 255 } },
		{ "#", { 0, 0, 0, 255 } },
		{ "#ggg", { 0, 0, 0, 255 } },
		{ "rgb(255,136,0)", { 255, 136, 0, 255 } },
		{ "rgb(255, 136, 0)", { 255, 136, 0, 255 } },
		{ "  rgb(1,2,3)", { 1, 2, 3, 255 } },
		{ "rgb(100%, 50%, 0%)", { 255, 127, 0, 255 } },
		{ "rgb(300,0,0)", { 44, 0, 0, 255 } },
		{ "rgb(256,-1,0)", { 0, 255, 0, 255 } },
		{ "rgb(1,2,3,4)", { 1, 2, 0, 255 } },
		{ "rgb(1,,2,3)", { 1, 2, 3, 255 } },
		{ "rgb(1,2)", { 1, 2, 0, 255 } },
		{ "rgb(", { 0, 0, 0, 255 } },
		{ "rgb(1e300%,1e999%,-1e300%)", { 255, 255, 0, 255 } },
		{ "red", { 255, 0, 0, 255 } },
		{ "   red", { 255, 0, 0, 255 } },
		{ "red ", { 255, 255, 255, 255 } },
		{ "Red", { 255, 255, 255, 255 } },
		{ " #ff0000", { 255, 255, 255, 255 } },
		{ "grey", { 128, 128, 128, 255 } },
		{ "gray", { 128, 128, 128, 255 } },
		{ "darkslategrey", { 47, 79, 79, 255 } },
		{ "aliceblue", { 240, 248, 255, 255 } },
		{ "yellowgreen", { 154, 205, 50, 255 } },
		{ "", { 255, 255, 255, 255 } },
		{ "none", { 255, 255, 255, 255 } },
		{ "RGB(1,2,3)", { 255, 255, 255, 255 } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(c.color, Parse(c.text));
	}
}


TEST(ColorParser, KeywordTableIsSortedAndComplete)
{
	// Binary search needs the order; the standard has 147 names.
	ASSERT_EQ(147u, BPrivate::kColorKeywordCount);
	// Starts at 1 because each name is compared with the one before it. The strict comparison also
	// rejects duplicates.
	for (size_t i = 1; i < BPrivate::kColorKeywordCount; i++) {
		EXPECT_LT(strcmp(BPrivate::kColorKeywords[i - 1].name,
			BPrivate::kColorKeywords[i].name), 0)
			<< BPrivate::kColorKeywords[i].name;
	}
	// Looks up each name through the parser itself; a name the search misses would come back as
	// white.
	for (size_t i = 0; i < BPrivate::kColorKeywordCount; i++) {
		const BPrivate::ColorKeyword& keyword = BPrivate::kColorKeywords[i];
		SCOPED_TRACE(keyword.name);
		EXPECT_EQ((std::vector<int>{ keyword.red, keyword.green,
			keyword.blue, 255 }), Parse(keyword.name));
	}
}
