// Colours, the system colour map and bitmap memory layouts.
#include <gtest/gtest.h>

#include <string.h>

#include <Bitmap.h>
#include <InterfaceDefs.h>

TEST(Colors, InterfaceColorsAndTints)
{
	EXPECT_EQ(ui_color(B_PANEL_BACKGROUND_COLOR), make_color(216, 216, 216));
	EXPECT_EQ(ui_color(B_UI_PANEL_BACKGROUND_COLOR),
		ui_color(B_PANEL_BACKGROUND_COLOR));
	EXPECT_EQ(B_TOOLTIP_BACKGROUND_COLOR, 20);
	EXPECT_EQ(B_TOOLTIP_TEXT_COLOR, 21);

	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	EXPECT_EQ(tint_color(panel, B_DARKEN_1_TINT), make_color(184, 184, 184));
	EXPECT_EQ(tint_color(panel, B_NO_TINT), panel);
	EXPECT_EQ(tint_color(panel, B_LIGHTEN_MAX_TINT), make_color(255, 255, 255));
	EXPECT_EQ(tint_color(panel, B_DARKEN_MAX_TINT), make_color(0, 0, 0));
	// Darker tints give darker colours, lighter ones lighter.
	EXPECT_LT(tint_color(panel, B_DARKEN_2_TINT).red,
		tint_color(panel, B_DARKEN_1_TINT).red);
	EXPECT_LT(tint_color(panel, 1.05f).red, panel.red);
	EXPECT_GT(tint_color(panel, B_LIGHTEN_1_TINT).red, panel.red);
	// Alpha is kept.
	EXPECT_EQ(tint_color(make_color(10, 20, 30, 40), B_DARKEN_1_TINT).alpha, 40);
}


TEST(Colors, SystemColorMap)
{
	const color_map* map = system_colors();
	ASSERT_NE(map, nullptr);
	EXPECT_EQ(map->color_list[0], make_color(0, 0, 0));
	EXPECT_EQ(map->color_list[63], make_color(255, 255, 255));
	EXPECT_EQ(map->color_list[255], B_TRANSPARENT_COLOR);
	EXPECT_EQ(B_TRANSPARENT_COLOR, make_color(0x77, 0x74, 0x77, 0));
	// Every other entry is an opaque colour, and all are different.
	for (int i = 0; i < 255; i++) {
		EXPECT_EQ(map->color_list[i].alpha, 255) << i;
		for (int j = 0; j < i; j++)
			EXPECT_NE(map->color_list[i], map->color_list[j]) << i << " " << j;
	}
	// The index map finds entries of the map again.
	for (int i = 0; i < 255; i++) {
		rgb_color c = map->color_list[i];
		int key = ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3);
		rgb_color found = map->color_list[map->index_map[key]];
		EXPECT_LE(abs(found.red - c.red) + abs(found.green - c.green)
			+ abs(found.blue - c.blue), 24) << i;
	}
	EXPECT_EQ(map->color_list[map->inversion_map[0]], make_color(255, 255, 255));
}


struct LayoutCase {
	color_space space;
	int32 width;
	int32 height;
	int32 bytesPerRow;
};


TEST(Bitmap, RowLayoutOfEachSpace)
{
	const LayoutCase cases[] = {
		{B_RGB32, 5, 3, 20},
		{B_RGBA32, 7, 2, 28},
		{B_CMAP8, 5, 3, 8},
		{B_CMAP8, 256, 256, 256},
		{B_GRAY8, 3, 2, 4},
		{B_GRAY1, 33, 2, 8},
		{B_GRAY1, 8, 1, 4},
		{B_RGB16, 3, 1, 8},
		{B_RGB24, 5, 1, 16},
		{B_YCbCr422, 4, 2, 8},
	};
	for (const LayoutCase& c : cases) {
		BBitmap bitmap(BRect(0, 0, c.width - 1, c.height - 1), c.space);
		ASSERT_EQ(bitmap.InitCheck(), B_OK) << c.space;
		EXPECT_TRUE(bitmap.IsValid());
		EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow) << c.space << " " << c.width;
		EXPECT_EQ(bitmap.BitsLength(), c.bytesPerRow * c.height);
		EXPECT_EQ(bitmap.ColorSpace(), c.space);
		EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, c.width - 1, c.height - 1));
	}

	size_t chunk, alignment, pixels;
	ASSERT_EQ(get_pixel_size_for(B_YCbCr422, &chunk, &alignment, &pixels), B_OK);
	EXPECT_EQ(chunk, 4u);
	EXPECT_EQ(pixels, 2u);
	EXPECT_EQ(get_pixel_size_for(B_NO_COLOR_SPACE, &chunk, &alignment, &pixels),
		B_BAD_VALUE);
}


TEST(Bitmap, RefusesWhatItCannotMake)
{
	EXPECT_NE(BBitmap(BRect(), B_RGB32).InitCheck(), B_OK);
	EXPECT_NE(BBitmap(BRect(0, 0, 9, 9), B_NO_COLOR_SPACE).InitCheck(), B_OK);
	EXPECT_NE(BBitmap(BRect(0, 0, 1e6, 1e6), B_RGB32).InitCheck(), B_OK);
	// Rows shorter than the pixels need.
	EXPECT_EQ(BBitmap(BRect(0, 0, 9, 9), 0, B_RGB32, 16).InitCheck(), B_BAD_VALUE);
	// Wider rows are kept.
	BBitmap wide(BRect(0, 0, 9, 9), 0, B_RGB32, 64);
	EXPECT_EQ(wide.BytesPerRow(), 64);
	EXPECT_EQ(wide.BitsLength(), 640);
	// There is no overlay channel to give out.
	BBitmap overlay(BRect(0, 0, 319, 239), 0xFD, B_YCbCr422);
	EXPECT_NE(overlay.InitCheck(), B_OK);
	EXPECT_FALSE(overlay.IsValid());
}


TEST(Bitmap, ClearToWhiteInEachSpace)
{
	BBitmap rgb(BRect(0, 0, 1, 0), B_BITMAP_CLEAR_TO_WHITE, B_RGBA32);
	const uint8* bits = (const uint8*)rgb.Bits();
	for (int i = 0; i < 8; i++)
		EXPECT_EQ(bits[i], 255);
	BBitmap cmap(BRect(0, 0, 1, 0), B_BITMAP_CLEAR_TO_WHITE, B_CMAP8);
	EXPECT_EQ(system_colors()->color_list[((uint8*)cmap.Bits())[0]],
		make_color(255, 255, 255));
	BBitmap gray(BRect(0, 0, 7, 0), B_BITMAP_CLEAR_TO_WHITE, B_GRAY1);
	EXPECT_EQ(((uint8*)gray.Bits())[0], 0);
}


TEST(Bitmap, SetBitsCopiesOrConverts)
{
	// Same space: a raw byte copy at the offset.
	BBitmap raw(BRect(0, 0, 3, 1), B_RGBA32);
	uint8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	raw.SetBits(data, 8, 16, B_RGBA32);
	const uint8* bits = (const uint8*)raw.Bits();
	EXPECT_EQ(memcmp(bits + 16, data, 8), 0);
	EXPECT_EQ(bits[15], 0);
	EXPECT_EQ(bits[24], 0);
	// Data past the end is cut, not written beyond.
	raw.SetBits(data, 8, 28, B_RGBA32);
	EXPECT_EQ(bits[31], 4);

	// CMAP8 into RGBA32: the palette, and 255 as the transparent colour.
	BBitmap cmap(BRect(0, 0, 2, 0), B_CMAP8);
	uint8 indices[4] = {0, 63, 255, 0};
	cmap.SetBits(indices, 4, 0, B_CMAP8);
	BBitmap rgba(BRect(0, 0, 2, 0), B_RGBA32);
	ASSERT_EQ(rgba.ImportBits(&cmap), B_OK);
	const uint8* p = (const uint8*)rgba.Bits();
	// Memory order B, G, R, A.
	EXPECT_EQ(p[0], 0); EXPECT_EQ(p[3], 255);
	EXPECT_EQ(p[4], 255); EXPECT_EQ(p[5], 255); EXPECT_EQ(p[6], 255);
	EXPECT_EQ(p[8], 0x77); EXPECT_EQ(p[9], 0x74); EXPECT_EQ(p[10], 0x77);
	EXPECT_EQ(p[11], 0);

	// And back: colours become their palette index, transparency 255.
	BBitmap back(BRect(0, 0, 2, 0), B_CMAP8);
	ASSERT_EQ(back.ImportBits(&rgba), B_OK);
	const uint8* q = (const uint8*)back.Bits();
	EXPECT_EQ(q[0], 0);
	EXPECT_EQ(q[1], 63);
	EXPECT_EQ(q[2], 255);

	// Sizes must match for a bitmap-to-bitmap import.
	BBitmap other(BRect(0, 0, 5, 5), B_RGBA32);
	EXPECT_EQ(other.ImportBits(&cmap), B_BAD_VALUE);

	// Gray spaces.
	BBitmap gray(BRect(0, 0, 1, 0), B_GRAY8);
	ASSERT_EQ(gray.ImportBits(&rgba), B_BAD_VALUE);
	BBitmap gray3(BRect(0, 0, 2, 0), B_GRAY8);
	ASSERT_EQ(gray3.ImportBits(&rgba), B_OK);
	EXPECT_EQ(((uint8*)gray3.Bits())[0], 0);
	EXPECT_EQ(((uint8*)gray3.Bits())[1], 255);
}
