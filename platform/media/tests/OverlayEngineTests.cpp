// The overlay behind overlay bitmaps: memory in an area, and the picture
// showing through the key colour, converted and scaled.
#include <gtest/gtest.h>

#include <InterfaceDefs.h>

#include <stdlib.h>
#include <string.h>

#include <iostream>
#include <thread>
#include <vector>

#include "overlay/OverlayEngine.h"
#include "video/Pixels.h"
#include "video/TestPattern.h"

using namespace BPrivate::media;

namespace {

struct Target {
	Target(int32 width, int32 height, rgb_color fill)
		:
		width(width),
		height(height),
		pixels((size_t)width * height * 4)
	{
		Fill(BRect(0, 0, width - 1, height - 1), fill);
	}

	void Fill(BRect rect, rgb_color color)
	{
		for (int32 y = (int32)rect.top; y <= (int32)rect.bottom; y++) {
			for (int32 x = (int32)rect.left; x <= (int32)rect.right; x++) {
				uint8* pixel = &pixels[((size_t)y * width + x) * 4];
				pixel[0] = color.blue;
				pixel[1] = color.green;
				pixel[2] = color.red;
				pixel[3] = 255;
			}
		}
	}

	rgb_color At(int32 x, int32 y) const
	{
		const uint8* pixel = &pixels[((size_t)y * width + x) * 4];
		rgb_color color = { pixel[2], pixel[1], pixel[0], pixel[3] };
		return color;
	}

	int32 width;
	int32 height;
	std::vector<uint8> pixels;
};


bool
near(rgb_color a, Rgb b, int tolerance)
{
	return abs(a.red - b.red) <= tolerance && abs(a.green - b.green) <= tolerance
		&& abs(a.blue - b.blue) <= tolerance;
}

}	// namespace


TEST(OverlayMemory, AnAreaOfItsOwnForSupportedSpacesAndSizes)
{
	OverlayMemory memory;
	ASSERT_EQ(B_OK, AllocateOverlay(B_YCbCr422, 640, 480, -1, true, &memory));
	EXPECT_EQ(1280, memory.bytesPerRow);
	EXPECT_EQ(1280 * 480, memory.length);
	// The viewer finds the area from the bits and cuts its buffer there.
	EXPECT_EQ(memory.area, area_for(memory.bits));
	area_info info;
	ASSERT_EQ(B_OK, get_area_info(memory.area, &info));
	EXPECT_GE(info.size, (size_t)memory.length);
	// White in YCbCr: Y 235, no colour.
	const uint8* bits = (const uint8*)memory.bits;
	EXPECT_EQ(235, bits[0]);
	EXPECT_EQ(128, bits[1]);
	EXPECT_EQ(235, bits[1278 + 479 * 1280]);
	EXPECT_EQ(128, bits[1279 + 479 * 1280]);
	FreeOverlay(&memory);
	EXPECT_EQ(-1, memory.area);

	struct {
		color_space space;
		uint32 width;
		uint32 height;
		int32 bytesPerRow;
		status_t status;
	} cases[] = {
		{ B_RGB32, 320, 240, -1, B_OK },
		{ B_RGB32, 320, 240, 2000, B_OK },
		{ B_RGB32, 320, 240, 100, B_BAD_VALUE },
		{ B_RGB16, 320, 240, -1, B_UNSUPPORTED },
		{ B_CMAP8, 320, 240, -1, B_UNSUPPORTED },
		{ B_YCbCr422, 4000, 240, -1, B_UNSUPPORTED },
		{ B_YCbCr422, 0, 240, -1, B_UNSUPPORTED },
	};
	for (const auto& test : cases) {
		OverlayMemory other;
		EXPECT_EQ(test.status, AllocateOverlay(test.space, test.width,
			test.height, test.bytesPerRow, false, &other)) << test.width;
		if (test.status == B_OK && test.bytesPerRow > 0) {
			EXPECT_EQ(test.bytesPerRow, other.bytesPerRow);
		}
		FreeOverlay(&other);
	}
}


TEST(OverlayCompose, PictureShowsScaledWhereTheViewHasTheKeyColour)
{
	const rgb_color key = OverlayKeyColor();
	const rgb_color grey = { 100, 100, 100, 255 };
	const rgb_color button = { 200, 0, 0, 255 };
	for (color_space space : { B_YCbCr422, B_RGB32 }) {
		SCOPED_TRACE(space);
		// A 64x48 test picture, shown in a view of 140x96 at (10, 8).
		OverlayMemory memory;
		ASSERT_EQ(B_OK, AllocateOverlay(space, 64, 48, -1, false, &memory));
		PatternSettings settings;
		PaintPattern(space, (uint8*)memory.bits, memory.bytesPerRow, 64, 48, 5,
			settings);
		OverlaySource source = { (const uint8*)memory.bits, memory.bytesPerRow,
			space, 64, 48, BRect(0, 0, 63, 47) };

		Target target(160, 120, grey);
		BRect view(10, 8, 149, 103);
		target.Fill(view, key);
		target.Fill(BRect(20, 20, 29, 29), button);
		ComposeOverlay(target.pixels.data(), 160 * 4, 160, 120, view, view,
			source, key, B_OVERLAY_FILTER_HORIZONTAL | B_OVERLAY_FILTER_VERTICAL);

		// Outside the view, and what the view drew itself, stay.
		EXPECT_EQ(grey, target.At(5, 5));
		EXPECT_EQ(grey, target.At(150, 60));
		EXPECT_EQ(button, target.At(25, 25));
		// The bars, scaled: each bar's middle has its colour.
		for (int32 bar = 0; bar < 7; bar++) {
			int32 x = 10 + (int32)((bar + 0.5f) * 140 / 7);
			EXPECT_TRUE(near(target.At(x, 40), kBarColors[bar], 12))
				<< "bar " << bar;
		}
		// The marker of frame 5, twice as large: white there, black beside.
		uint32 left = MarkerLeft(64, 48, 5);
		uint32 size = MarkerSize(64, 48);
		int32 markerY = 8 + (int32)((36 + size / 2.0f) * 2);
		int32 markerX = 10 + (int32)((left + size / 2.0f) * 140 / 64);
		EXPECT_TRUE(near(target.At(markerX, markerY), Rgb{ 255, 255, 255 },
			12));
		EXPECT_TRUE(near(target.At(markerX + 20, markerY), Rgb{ 0, 0, 0 }, 12));
		FreeOverlay(&memory);
	}
}


TEST(OverlayCompose, UnfilteredScalingTakesTheNearestPixel)
{
	// A 2x2 picture over a 4x4 view: each quarter one source pixel.
	uint8 bits[2 * 2 * 4] = {
		10, 20, 30, 255,	40, 50, 60, 255,
		70, 80, 90, 255,	100, 110, 120, 255 };
	OverlaySource source = { bits, 8, B_RGB32, 2, 2, BRect(0, 0, 1, 1) };
	const rgb_color key = OverlayKeyColor();
	Target target(4, 4, key);
	// The clip leaves out the last column.
	ComposeOverlay(target.pixels.data(), 16, 4, 4, BRect(0, 0, 3, 3),
		BRect(0, 0, 2, 3), source, key, 0);
	EXPECT_EQ((rgb_color{ 30, 20, 10, 255 }), target.At(0, 0));
	EXPECT_EQ((rgb_color{ 30, 20, 10, 255 }), target.At(1, 1));
	EXPECT_EQ((rgb_color{ 60, 50, 40, 255 }), target.At(2, 0));
	EXPECT_EQ((rgb_color{ 90, 80, 70, 255 }), target.At(0, 3));
	EXPECT_EQ((rgb_color{ 120, 110, 100, 255 }), target.At(2, 2));
	EXPECT_EQ(key, target.At(3, 2));
}


TEST(OverlayCompose, YCbCrPairsCutByTheClipKeepTheirColour)
{
	// A 12x2 4:2:2 picture, every pair and pixel different, shown 1:1: each
	// shown pixel is its own luma with its pair's colour, whichever column
	// the clip starts or ends at (pairs cut on either side).
	const uint32 kWidth = 12;
	std::vector<uint8> bits(kWidth / 2 * 4 * 2);
	for (size_t i = 0; i < bits.size(); i++)
		bits[i] = (uint8)(16 + (i * 37) % 220);
	OverlaySource source = { bits.data(), (int32)kWidth / 2 * 4, B_YCbCr422,
		kWidth, 2, BRect(0, 0, kWidth - 1, 1) };
	const rgb_color key = OverlayKeyColor();
	for (int32 left = 0; left < 4; left++) {
		for (int32 right = (int32)kWidth - 4; right < (int32)kWidth; right++) {
			SCOPED_TRACE(testing::Message() << left << ".." << right);
			Target target(kWidth, 2, key);
			ComposeOverlay(target.pixels.data(), kWidth * 4, kWidth, 2,
				BRect(0, 0, kWidth - 1, 1), BRect(left, 0, right, 1), source,
				key, 0);
			for (int32 y = 0; y < 2; y++) {
				for (int32 x = 0; x < (int32)kWidth; x++) {
					if (x < left || x > right) {
						EXPECT_EQ(key, target.At(x, y)) << x;
						continue;
					}
					const uint8* pair = &bits[(size_t)y * kWidth / 2 * 4
						+ (x / 2) * 4];
					Rgb expected = YCbCrToRgb(pair[(x & 1) * 2], pair[1],
						pair[3]);
					EXPECT_EQ((rgb_color{ expected.red, expected.green,
						expected.blue, 255 }), target.At(x, y)) << x << "," << y;
				}
			}
		}
	}
}


TEST(OverlayCompose, VectorRowsGiveThePixelsOfThePlainOnes)
{
	// The vector loops take the source pixels of eight (or, 512 bits
	// wide, sixteen) columns from a window of the row, or go one by one
	// where the columns spread wider; the plain loops are the measure.
	// Awkward widths, scales from a fifth to five times, cut sources, odd
	// clips, both filters and both spaces, over a target where some pixels
	// are not the key colour; both vector widths where the processor has
	// them.
	if (!VectorRowsAvailable())
		GTEST_SKIP() << "this processor has no AVX2";
	std::vector<bool> widths = { false };
	if (WideVectorRowsAvailable())
		widths.push_back(true);
	else
		std::cout << "[  NOTE    ] no AVX-512 here: 256-bit loops only\n";
	uint32 seed = 12345;
	auto next = [&seed]() {
		seed = seed * 1103515245u + 12345u;
		return seed >> 8;
	};
	const rgb_color key = OverlayKeyColor();
	struct Shape {
		uint32 sourceWidth;
		uint32 sourceHeight;
		BRect source;
		BRect destination;
		BRect clip;
	} shapes[] = {
		{ 640, 48, BRect(0, 0, 639, 47), BRect(0, 0, 1279, 95),
			BRect(0, 0, 1279, 95) },
		{ 64, 20, BRect(0, 0, 63, 19), BRect(3, 1, 66, 40), BRect(5, 2, 60, 30) },
		{ 37, 9, BRect(2.5, 1, 30, 8), BRect(0, 0, 150, 30),
			BRect(1, 0, 149, 29) },
		{ 300, 30, BRect(0, 0, 299, 29), BRect(0, 0, 59, 11),
			BRect(0, 0, 59, 11) },
		{ 90, 10, BRect(0, 0, 89, 9), BRect(0, 0, 80, 7), BRect(7, 0, 80, 7) },
		{ 160, 6, BRect(0, 0, 159, 5), BRect(0, 0, 79, 5), BRect(0, 0, 79, 5) },
		{ 3, 3, BRect(0, 0, 2, 2), BRect(0, 0, 16, 16), BRect(0, 0, 16, 16) },
		{ 200, 4, BRect(10, 0, 190, 3), BRect(0, 0, 199, 3),
			BRect(0, 0, 199, 3) },
		{ 1, 1, BRect(0, 0, 0, 0), BRect(0, 0, 9, 9), BRect(0, 0, 9, 9) },
	};
	for (color_space space : { B_YCbCr422, B_RGB32 }) {
		for (const Shape& shape : shapes) {
			std::vector<uint8> bits(RowBytesFor(space, shape.sourceWidth)
				* shape.sourceHeight);
			for (uint8& byte : bits)
				byte = (uint8)next();
			OverlaySource source = { bits.data(),
				(int32)RowBytesFor(space, shape.sourceWidth), space,
				shape.sourceWidth, shape.sourceHeight, shape.source };
			int32 width = (int32)shape.destination.right + 3;
			int32 height = (int32)shape.destination.bottom + 3;
			Target start(width, height, key);
			for (int32 i = 0; i < width * height / 5; i++) {
				int32 x = (int32)(next() % (uint32)width);
				int32 y = (int32)(next() % (uint32)height);
				start.Fill(BRect(x, y, x, y), rgb_color{ (uint8)next(),
					(uint8)next(), (uint8)next(), 255 });
			}
			for (uint32 options : { 0u, (uint32)B_OVERLAY_FILTER_HORIZONTAL,
					(uint32)B_OVERLAY_FILTER_VERTICAL,
					(uint32)(B_OVERLAY_FILTER_HORIZONTAL
						| B_OVERLAY_FILTER_VERTICAL) }) {
				Target plain = start;
				UseVectorRows(false);
				ComposeOverlay(plain.pixels.data(), width * 4, width, height,
					shape.destination, shape.clip, source, key, options);
				UseVectorRows(true);
				EXPECT_NE(start.pixels, plain.pixels);
				for (bool wide : widths) {
					SCOPED_TRACE(testing::Message() << "space " << space
						<< ", source " << shape.sourceWidth << "x"
						<< shape.sourceHeight << " to " << width << "x"
						<< height << ", options " << options << ", "
						<< (wide ? 512 : 256) << " bits");
					Target vector = start;
					UseWideVectorRows(wide);
					ComposeOverlay(vector.pixels.data(), width * 4, width,
						height, shape.destination, shape.clip, source, key,
						options);
					UseWideVectorRows(true);
					size_t differ = 0;
					for (size_t i = 0; i < plain.pixels.size(); i++)
						differ += plain.pixels[i] != vector.pixels[i];
					EXPECT_EQ(0u, differ);
				}
			}
		}
	}
}


TEST(OverlayCompose, VectorConversionGivesThePlainColours)
{
	// Every luma with every colour, the ones that clamp included; then a
	// row read from every start and to every end near its ends, where the
	// vector loop hands the rest to a narrower one; both vector widths
	// where the processor has them.
	if (!VectorRowsAvailable())
		GTEST_SKIP() << "this processor has no AVX2";
	std::vector<bool> widths = { false };
	if (WideVectorRowsAvailable())
		widths.push_back(true);
	// Reads with the plain loop, then with each vector width; false at the
	// first difference.
	auto same = [&widths](const uint8* bits, uint32 bytesPerRow, uint32 from,
			uint32 to, std::vector<uint32>* plain) {
		plain->assign(to - from + 1, 0);
		UseVectorRows(false);
		ReadRow(B_YCbCr422, bits, bytesPerRow, 0, from, to, plain->data());
		UseVectorRows(true);
		for (bool wide : widths) {
			std::vector<uint32> vector(to - from + 1);
			UseWideVectorRows(wide);
			ReadRow(B_YCbCr422, bits, bytesPerRow, 0, from, to,
				vector.data());
			UseWideVectorRows(true);
			if (vector != *plain) {
				ADD_FAILURE() << (wide ? 512 : 256) << " bits";
				return false;
			}
		}
		return true;
	};
	const uint32 kPairs = 128;
	std::vector<uint8> bits(kPairs * 4);
	std::vector<uint32> plain;
	for (uint32 cb = 0; cb < 256; cb++) {
		for (uint32 cr = 0; cr < 256; cr++) {
			for (uint32 i = 0; i < kPairs; i++) {
				bits[i * 4] = (uint8)(i * 2);
				bits[i * 4 + 1] = (uint8)cb;
				bits[i * 4 + 2] = (uint8)(i * 2 + 1);
				bits[i * 4 + 3] = (uint8)cr;
			}
			ASSERT_TRUE(same(bits.data(), kPairs * 4, 0, kPairs * 2 - 1,
				&plain)) << "cb " << cb << ", cr " << cr;
		}
	}
	for (uint32 x = 0; x < kPairs * 2; x++) {
		Rgb expected = YCbCrToRgb((uint8)x, 255, 255);
		EXPECT_EQ((uint32)expected.blue | (uint32)expected.green << 8
			| (uint32)expected.red << 16 | 0xff000000u, plain[x]) << x;
	}

	for (uint32 i = 0; i < kPairs; i++) {
		bits[i * 4] = (uint8)(i * 5);
		bits[i * 4 + 1] = (uint8)(i * 97);
		bits[i * 4 + 2] = (uint8)(255 - i);
		bits[i * 4 + 3] = (uint8)(i * 53 + 7);
	}
	for (uint32 from = 0; from < 40; from++) {
		for (uint32 to = kPairs * 2 - 40; to < kPairs * 2; to++) {
			ASSERT_TRUE(same(bits.data(), kPairs * 4, from, to, &plain))
				<< from << ".." << to;
		}
	}
}


TEST(OverlayCompose, EachChangeOfGeometryIsFollowedFrameAfterFrame)
{
	// A display composes one geometry frame after frame and keeps what it
	// worked out for it; a change of any one part must be seen at once.
	// Each compose here follows the one before on this thread, and is
	// checked against the same compose on a thread of its own.
	std::vector<uint8> bits(RowBytesFor(B_YCbCr422, 64) * 40);
	for (size_t i = 0; i < bits.size(); i++)
		bits[i] = (uint8)(16 + (i * 29) % 224);
	const rgb_color key = OverlayKeyColor();
	const uint32 kBoth = B_OVERLAY_FILTER_HORIZONTAL | B_OVERLAY_FILTER_VERTICAL;
	struct Frame {
		BRect source;
		BRect destination;
		BRect clip;
		uint32 options;
	} frames[] = {
		{ BRect(0, 0, 63, 39), BRect(4, 4, 150, 90), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(0, 0, 63, 39), BRect(4, 4, 150, 90), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(0, 0, 63, 39), BRect(4.5, 4, 150, 90), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(0, 0, 63, 39), BRect(4.5, 4.5, 150, 90), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(0, 0, 63, 39), BRect(4.5, 4.5, 170, 90), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(0, 0, 63, 39), BRect(4.5, 4.5, 170, 98), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(1, 0, 63, 39), BRect(4.5, 4.5, 170, 98), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(1, 2, 63, 39), BRect(4.5, 4.5, 170, 98), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(1, 2, 50, 39), BRect(4.5, 4.5, 170, 98), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(1, 2, 50, 30), BRect(4.5, 4.5, 170, 98), BRect(0, 0, 199, 99),
			kBoth },
		{ BRect(1, 2, 50, 30), BRect(4.5, 4.5, 170, 98), BRect(9, 0, 199, 99),
			kBoth },
		{ BRect(1, 2, 50, 30), BRect(4.5, 4.5, 170, 98), BRect(9, 7, 120, 60),
			kBoth },
		{ BRect(1, 2, 50, 30), BRect(4.5, 4.5, 170, 98), BRect(9, 7, 120, 60),
			B_OVERLAY_FILTER_HORIZONTAL },
		{ BRect(1, 2, 50, 30), BRect(4.5, 4.5, 170, 98), BRect(9, 7, 120, 60),
			B_OVERLAY_FILTER_VERTICAL },
		{ BRect(1, 2, 50, 30), BRect(4.5, 4.5, 170, 98), BRect(9, 7, 120, 60),
			0 },
	};
	for (size_t f = 0; f < sizeof(frames) / sizeof(frames[0]); f++) {
		SCOPED_TRACE(testing::Message() << "frame " << f);
		const Frame& frame = frames[f];
		OverlaySource source = { bits.data(),
			(int32)RowBytesFor(B_YCbCr422, 64), B_YCbCr422, 64, 40,
			frame.source };
		Target following(200, 100, key);
		ComposeOverlay(following.pixels.data(), 200 * 4, 200, 100,
			frame.destination, frame.clip, source, key, frame.options);
		Target fresh(200, 100, key);
		std::thread([&]() {
			ComposeOverlay(fresh.pixels.data(), 200 * 4, 200, 100,
				frame.destination, frame.clip, source, key, frame.options);
		}).join();
		EXPECT_TRUE(following.pixels == fresh.pixels);
	}
}
