// The launcher utilities' tables, pixel reader and alpha fades.
#include "PreferenceCodes.h"
#include "Utilities.h"

#include <Bitmap.h>
#include <Screen.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <vector>

namespace {

TEST(PreferenceTables, NamesTypesAndDefaults)
{
	// Most codes are written as plain numbers, so the test also notices when the constants are
	// renumbered. The names matter beyond display: the preference store uses them as the keys of
	// its file, so a changed name would no longer match what is already saved.
	const struct {
		uint32		code;
		const char*	name;
		uint32		type;
		uint32		defaultValue;
	} table[] = {
		{ 0, "", B_ANY_TYPE, 0 },
		{ P_ANIMATE_NONE, "P_ANIMATE_NONE", B_BOOL_TYPE, 0 },
		{ 2, "P_ANIMATE_ALL", B_BOOL_TYPE, 1 },
		{ 3, "P_ANIMATE_MOUSE_OVER", B_BOOL_TYPE, 1 },
		{ 4, "P_ANIMATE_MOUSE_DOWN", B_BOOL_TYPE, 1 },
		{ 5, "P_ANIMATE_MOUSE_UP", B_BOOL_TYPE, 1 },
		{ 6, "P_ANIMATE_WINDOW", B_BOOL_TYPE, 1 },
		{ 7, "P_ANIMATE_APPS_STATS", B_BOOL_TYPE, 1 },
		{ 8, "P_ANIMATE_MENUS", B_BOOL_TYPE, 1 },
		{ 9, "P_SHOW_BE_MENU", B_BOOL_TYPE, 0 },
		{ 10, "P_SHOW_APPS", B_BOOL_TYPE, 0 },
		{ 11, "P_SHOW_APPS_MEMORY", B_BOOL_TYPE, 1 },
		{ 12, "P_SHOW_APPS_CPU", B_BOOL_TYPE, 1 },
		{ 13, "P_SHOW_ON_BOOT", B_BOOL_TYPE, 1 },
		{ 14, "P_SHOW_ALL_WORKSPACES", B_BOOL_TYPE, 1 },
		{ 15, "P_SHOW_ON_TOP", B_BOOL_TYPE, 0 },
		{ 16, "P_SHOW_AUTO_HIDE", B_BOOL_TYPE, 0 },
		{ 17, "P_LOCK_POSITION", B_BOOL_TYPE, 0 },
		{ 18, "P_LOCK_THEME", B_BOOL_TYPE, 0 },
		{ 19, "P_WINDOW_SHAPED", B_BOOL_TYPE, 1 },
		{ P_ICON_SIZE, "P_ICON_SIZE", B_INT32_TYPE, 32 },
		// The end marker has a name, but no type or default.
		{ P_END_OF_CODES, "(ERROR!) P_END_OF_CODES", B_ANY_TYPE, 0 },
		{ 22, "", B_ANY_TYPE, 0 },
		{ 0xffffffff, "", B_ANY_TYPE, 0 },
	};
	for (const auto& row : table) {
		EXPECT_STREQ(row.name, U::NameFor(row.code)) << row.code;
		EXPECT_EQ(row.type, U::TypeFor(row.code)) << row.code;
		EXPECT_EQ(row.defaultValue, U::DefaultFor(row.code)) << row.code;
	}
}


TEST(PreferenceTables, PlatformTypeNames)
{
	const std::vector<std::pair<uint32, const char*>> named = {
		{ B_ANY_TYPE, "B_ANY_TYPE" },
		{ 'BMCG', "B_MEDIA_PARAMETER_GROUP_TYPE" },
		{ 'BMCT', "B_MEDIA_PARAMETER_TYPE" },
		{ 'BMCW', "B_MEDIA_PARAMETER_WEB_TYPE" },
		{ B_BOOL_TYPE, "B_BOOL_TYPE" },
		{ B_POINT_TYPE, "B_POINT_TYPE" },
		{ B_INT8_TYPE, "B_INT8_TYPE" },
		{ B_CHAR_TYPE, "B_CHAR_TYPE" },
		{ B_COLOR_8_BIT_TYPE, "B_COLOR_8_BIT_TYPE" },
		{ B_STRING_TYPE, "B_STRING_TYPE" },
		{ B_DOUBLE_TYPE, "B_DOUBLE_TYPE" },
		{ B_FLOAT_TYPE, "B_FLOAT_TYPE" },
		{ 'FONt', "B_FONT_TYPE" },
		{ B_GRAYSCALE_8_BIT_TYPE, "B_GRAYSCALE_8_BIT_TYPE" },
		{ B_INT64_TYPE, "B_INT64_TYPE" },
		{ B_INT32_TYPE, "B_INT32_TYPE" },
		{ B_MIME_TYPE, "B_MIME_TYPE" },
		{ B_MONOCHROME_1_BIT_TYPE, "B_MONOCHROME_1_BIT_TYPE" },
		{ B_MESSAGE_TYPE, "B_MESSAGE_TYPE" },
		{ B_MESSENGER_TYPE, "B_MESSENGER_TYPE" },
		{ B_OFF_T_TYPE, "B_OFF_T_TYPE" },
		{ B_OBJECT_TYPE, "B_OBJECT_TYPE" },
		{ B_PATTERN_TYPE, "B_PATTERN_TYPE" },
		{ B_POINTER_TYPE, "B_POINTER_TYPE" },
		{ B_RAW_TYPE, "B_RAW_TYPE" },
		{ B_RECT_TYPE, "B_RECT_TYPE" },
		{ B_RGB_32_BIT_TYPE, "B_RGB_32_BIT_TYPE" },
		{ B_INT16_TYPE, "B_INT16_TYPE" },
		{ B_SIZE_T_TYPE, "B_SIZE_T_TYPE" },
		{ B_SSIZE_T_TYPE, "B_SSIZE_T_TYPE" },
		{ B_TIME_TYPE, "B_TIME_TYPE" },
		{ B_UINT8_TYPE, "B_UINT8_TYPE" },
		{ B_UINT64_TYPE, "B_UINT64_TYPE" },
		{ B_UINT32_TYPE, "B_UINT32_TYPE" },
		{ B_UINT16_TYPE, "B_UINT16_TYPE" },
	};
	// Keeps a row from being dropped from the table unnoticed.
	ASSERT_EQ(35u, named.size());
	for (const auto& [type, name] : named)
		EXPECT_STREQ(name, U::NameForType(type));
	// Codes of the platform beyond the 35, and no code at all.
	for (uint32 type : { (uint32)B_REF_TYPE, (uint32)B_MIME_STRING_TYPE,
			(uint32)B_ASCII_TYPE, (uint32)'ICON', 0u, 1u })
		EXPECT_STREQ("", U::NameForType(type)) << type;
}


// A bitmap of one pixel row holding the bytes given.
std::unique_ptr<BBitmap>
Pixels(color_space space, int32 width, const std::vector<uint8>& bytes)
{
	// BRect edges are inclusive, so this makes two rows; the bytes go to the start of the first
	// and must fit in the bitmap.
	std::unique_ptr<BBitmap> bitmap(new BBitmap(BRect(0, 0, width - 1, 1),
		space));
	// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
	EXPECT_TRUE(bitmap->IsValid());
	// Cleared first, so that every pixel not given, and any padding, is known to be zero.
	memset(bitmap->Bits(), 0, bitmap->BitsLength());
	memcpy(bitmap->Bits(), bytes.data(), bytes.size());
	return bitmap;
}


// Compares channel by channel, so that a failure shows which one is wrong and, through what, in
// which case.
void
ExpectColor(rgb_color expected, rgb_color found, const char* what)
{
	EXPECT_EQ(expected.red, found.red) << what;
	EXPECT_EQ(expected.green, found.green) << what;
	EXPECT_EQ(expected.blue, found.blue) << what;
	EXPECT_EQ(expected.alpha, found.alpha) << what;
}


TEST(ColorAt, ReadsEachColourSpace)
{
	// Opaque black is the answer for a colour space that is not read.
	const rgb_color black = { 0, 0, 0, 255 };
	// The 16-bit spaces are stored low byte first, and each channel is shifted up to 8 bits with
	// zeros below. For RGB16 the bytes e7 9b make 0x9be7: red 19 gives 0x98, green 31 gives 0x7c
	// and blue 7 gives 0x38. For RGBA15 the bytes ff 7c make 0x7cff, whose top bit is clear, yet
	// alpha is expected as 255. RGB32 hands its fourth byte through as alpha, unlike PixelAt in
	// the test support, which reports 255.
	const struct {
		const char*				what;
		color_space				space;
		std::vector<uint8>		bytes;		// pixel 1 of the row
		rgb_color				expected;
	} table[] = {
		{ "RGBA32", B_RGBA32, { 0x10, 0x20, 0x30, 0x40 },
			{ 0x30, 0x20, 0x10, 0x40 } },
		{ "RGB32", B_RGB32, { 0x10, 0x20, 0x30, 0x40 },
			{ 0x30, 0x20, 0x10, 0x40 } },
		{ "RGB24", B_RGB24, { 0x10, 0x20, 0x30 }, { 0x30, 0x20, 0x10, 255 } },
		{ "RGB16", B_RGB16, { 0xe7, 0x9b },
			{ 0x98, (uint8)((0x9b << 5) | (0xe0 >> 3)), (uint8)(0xe7 << 3),
				255 } },
		{ "RGB15 high 0x03", B_RGB15, { 0x00, 0x03 }, { 0, 0xc0, 0, 255 } },
		{ "RGBA15", B_RGBA15, { 0xff, 0x7c }, { 0xf8, 0x38, 0xf8, 255 } },
		{ "GRAY8", B_GRAY8, { 0x42 }, { 0x42, 0x42, 0x42, 255 } },
		{ "GRAY1 is not read", B_GRAY1, { 0xff }, black },
	};
	for (const auto& row : table) {
		int32 size = (int32)row.bytes.size();
		// Pixel 0 is filled with zeros and the row's bytes follow as pixel 1. For RGB24 that is
		// three zeros, then 10 20 30.
		std::vector<uint8> bytes(size, 0);
		bytes.insert(bytes.end(), row.bytes.begin(), row.bytes.end());
		std::unique_ptr<BBitmap> bitmap = Pixels(row.space, 3, bytes);
		if (row.space == B_GRAY1 && !bitmap->IsValid())
			continue;
		// x = 1.9 must be cut down to pixel 1; rounding up would read pixel 2, which is zero.
		ExpectColor(row.expected, U::ColorAt(BPoint(1.9f, 0), bitmap.get()),
			row.what);
	}

	// B_CMAP8 through the screen's colour map.
	std::unique_ptr<BBitmap> indexed = Pixels(B_CMAP8, 4, { 0, 0x2a, 0xff });
	// The expected colour is asked from the same screen map, so the test depends on no fixed
	// palette.
	ExpectColor(BScreen(B_MAIN_SCREEN_ID).ColorForIndex(0x2a),
		U::ColorAt(BPoint(1, 0), indexed.get()), "CMAP8");
	ExpectColor(BScreen(B_MAIN_SCREEN_ID).ColorForIndex(0xff),
		U::ColorAt(BPoint(2, 0), indexed.get()), "CMAP8 transparent");
}


TEST(ColorAt, EdgesAndMisses)
{
	const rgb_color black = { 0, 0, 0, 255 };
	std::unique_ptr<BBitmap> bitmap(new BBitmap(BRect(0, 0, 3, 2), B_RGBA32));
	uint32* words = (uint32*)bitmap->Bits();
	// Each of the 4 x 3 pixels holds its own index, y * 4 + x, in the low byte, which is blue.
	// Reading blue therefore tells which pixel was hit.
	for (int32 i = 0; i < 12; i++)
		words[i] = 0xff000000 | i;

	// The right edge is inside and reads the row's last pixel.
	EXPECT_EQ(3, U::ColorAt(BPoint(3, 0), bitmap.get()).blue);
	// Row 2, column 3: 2 * 4 + 3 = 11.
	EXPECT_EQ(11, U::ColorAt(BPoint(3, 2), bitmap.get()).blue);
	// Both coordinates are cut down, to column 2 of row 1: 1 * 4 + 2 = 6.
	EXPECT_EQ(6, U::ColorAt(BPoint(2.7f, 1.2f), bitmap.get()).blue);
	// The bounds are checked before the cut: 3.5 would become column 3 and -0.5 column 0, yet both
	// count as misses.
	ExpectColor(black, U::ColorAt(BPoint(3.5f, 0), bitmap.get()), "right");
	ExpectColor(black, U::ColorAt(BPoint(0, 2.5f), bitmap.get()), "below");
	ExpectColor(black, U::ColorAt(BPoint(-0.5f, 0), bitmap.get()), "left");
	ExpectColor(black, U::ColorAt(BPoint(0, 0), NULL), "no bitmap");

	// Bounds away from the origin are read inside the bitmap's own bits.
	std::unique_ptr<BBitmap> moved(new BBitmap(BRect(10, 20, 13, 22),
		B_RGBA32));
	// Both bitmaps are 4 x 3 in the same colour space, so the copy fits exactly.
	memcpy(moved->Bits(), bitmap->Bits(), bitmap->BitsLength());
	// The origin is taken off first: (13 - 10, 22 - 20) is column 3 of row 2, index 11.
	EXPECT_EQ(11, U::ColorAt(BPoint(13, 22), moved.get()).blue);
	EXPECT_EQ(0, U::ColorAt(BPoint(10, 20), moved.get()).blue);
	// This point would be valid for the first bitmap, but lies left of and above bounds that start
	// at 10, 20.
	ExpectColor(black, U::ColorAt(BPoint(3, 2), moved.get()), "outside");
}


// Starts at column x and steps one row at a time; alpha is the top byte of each pixel.
std::vector<uint32>
AlphaColumn(const std::vector<uint32>& pixels, int32 width, int32 x)
{
	std::vector<uint32> alphas;
	for (size_t i = x; i < pixels.size(); i += width)
		alphas.push_back(pixels[i] >> 24);
	return alphas;
}


TEST(Fades, Horizontal)
{
	const int32 width = 4;
	const int32 height = 2;
	// Alpha is 0xc8, which is 200, so half of it is 100, or 0x64; the colour bits below must come
	// through unchanged.
	std::vector<uint32> pixels(width * height, 0xc8123456);
	pixels[2] = 0x00abcdef;	// alpha zero stays as it is

	U::FadeRGBA32Horizontal(pixels.data(), width, height, 0, 2);
	// Factors 0, 0.5 and 1 in every row; column 3 is outside.
	EXPECT_EQ((std::vector<uint32>{ 0x00123456, 0x64123456, 0x00abcdef,
		0xc8123456, 0x00123456, 0x64123456, 0xc8123456, 0xc8123456 }),
		pixels);

	// From right to left: column from transparent, column to kept.
	std::vector<uint32> reverse(width * height, 0xff000000);
	// Column 3 gets factor 0, column 2 gets 0.5 and column 1 gets 1. 255 * 0.5 = 127.5 is cut to
	// 127, and column 0 lies outside the fade.
	U::FadeRGBA32Horizontal(reverse.data(), width, height, 3, 1);
	EXPECT_EQ(255u, reverse[1] >> 24);
	EXPECT_EQ(127u, reverse[2] >> 24);
	EXPECT_EQ(0u, reverse[3] >> 24);
	EXPECT_EQ(255u, reverse[0] >> 24);

	// from = to: that one column turns transparent.
	std::vector<uint32> single(width * height, 0xff102030);
	U::FadeRGBA32Horizontal(single.data(), width, height, 1, 1);
	EXPECT_EQ((std::vector<uint32>{ 0, 0 }), AlphaColumn(single, width, 1));
	EXPECT_EQ((std::vector<uint32>{ 255, 255 }),
		AlphaColumn(single, width, 0));
	// Only alpha is cleared; the colour stays in the pixel.
	EXPECT_EQ(0x102030u, single[1] & 0xffffff);

	// Negative arguments do nothing.
	std::vector<uint32> untouched(width * height, 0xff000000);
	// A negative column and a negative width are each tried alone, with the other arguments valid.
	U::FadeRGBA32Horizontal(untouched.data(), width, height, -1, 2);
	U::FadeRGBA32Horizontal(untouched.data(), -1, height, 0, 2);
	EXPECT_EQ(std::vector<uint32>(width * height, 0xff000000), untouched);
}


TEST(Fades, Vertical)
{
	const int32 width = 2;

	// from < to: rows 0 to to - from, from transparent up to kept.
	std::vector<uint32> down(width * 5, 0xff000000);
	// Rows 0, 1 and 2 get factors 0, 0.5 and 1; the rows below keep their alpha.
	U::FadeRGBA32Vertical(down.data(), width, 4, 0, 2);
	EXPECT_EQ((std::vector<uint32>{ 0, 127, 255, 255, 255 }),
		AlphaColumn(down, width, 1));

	// from > to: rows height - (from - to) to height (the buffer holds
	// height + 1 rows), factors 1, 2/3, 1/3, 0; row 0 is left alone.
	const int32 height = 6;
	std::vector<uint32> up(width * (height + 1), 0xff000000);
	// Only the difference of from and to counts, here 3, so the fade covers rows 6 - 3 = 3 to 6.
	// 255 times 2/3 is 170 and times 1/3 is 85.
	U::FadeRGBA32Vertical(up.data(), width, height, 5, 2);
	EXPECT_EQ((std::vector<uint32>{ 255, 255, 255, 255, 170, 85, 0 }),
		AlphaColumn(up, width, 0));

	// from = to: the first row turns transparent.
	std::vector<uint32> single(width * 3, 0x80000000);
	// Row 4 does not exist in this buffer of three rows, yet the call is valid, since equal values
	// always mean row 0.
	U::FadeRGBA32Vertical(single.data(), width, 3, 4, 4);
	EXPECT_EQ((std::vector<uint32>{ 0, 128, 128 }),
		AlphaColumn(single, width, 0));

	std::vector<uint32> untouched(width * 3, 0xff000000);
	// A negative to leaves every pixel as it was, even though from is valid.
	U::FadeRGBA32Vertical(untouched.data(), width, 3, 0, -2);
	EXPECT_EQ(std::vector<uint32>(width * 3, 0xff000000), untouched);
}

}	// namespace
