// Bitmap scaling against pixels worked out by hand.
#include <BitmapScaling.h>

#include "scaling/ScalingStages.h"
#include "IconTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pictortest;

namespace {

// Four bytes in memory order, which for B_RGBA32 is blue, green, red, alpha.
typedef std::vector<uint8> Pixel;

// A packed B_RGBA32 buffer of width x height pixels.
struct Buffer {
	// Each byte starts as 0xEE, padding included, so the tests can tell bytes that scaling wrote
	// from those it left alone.
	Buffer(uint32 width, uint32 height, uint32 padding = 0)
		:
		width(width),
		height(height),
		bytesPerRow(width * 4 + padding),
		bytes((size_t)bytesPerRow * height, 0xEE)
	{
	}

	// Rows are found by bytesPerRow, not by width, so padding is stepped over. Nothing checks x
	// and y against the size.
	uint8* At(uint32 x, uint32 y)
	{
		return bytes.data() + (size_t)y * bytesPerRow + x * 4;
	}

	// The pixel must hold at least four bytes, since four are copied whatever its length.
	void Set(uint32 x, uint32 y, const Pixel& pixel)
	{
		memcpy(At(x, y), pixel.data(), 4);
	}

	Pixel Get(uint32 x, uint32 y)
	{
		return Pixel(At(x, y), At(x, y) + 4);
	}

	uint32 width;
	uint32 height;
	// Has to stay declared before bytes: members are initialised in this order, and the size of
	// bytes is computed from it.
	uint32 bytesPerRow;
	std::vector<uint8> bytes;
};


// Passes on the sizes the buffers claim, which a test may set apart from the storage they really
// have.
status_t
Scale(Buffer& source, Buffer& destination,
	color_space sourceSpace = B_RGBA32,
	color_space destinationSpace = B_RGBA32)
{
	return ScaleBitmap(source.bytes.data(), source.width, source.height,
		source.bytesPerRow, sourceSpace, destination.bytes.data(),
		destination.width, destination.height, destination.bytesPerRow,
		destinationSpace);
}

}	// namespace


TEST(Scaling, HalvingAveragesEachBlockTruncated)
{
	Buffer source(32, 32);
	for (uint32 y = 0; y < 32; y++) {
		for (uint32 x = 0; x < 32; x++) {
			// Each channel follows its own pattern, so mixed-up channels show. Alpha alternates
			// between 0 and 255, making each block's sum 510: truncation gives 127 where rounding
			// would give 128.
			source.Set(x, y, { (uint8)(x * 8 + y), (uint8)(255 - x * y % 256),
				(uint8)((x + 1) * (y + 3) % 251), (uint8)(x % 2 ? 255 : 0) });
		}
	}
	Buffer destination(16, 16);
	ASSERT_EQ(B_OK, Scale(source, destination));
	for (uint32 y = 0; y < 16; y++) {
		for (uint32 x = 0; x < 16; x++) {
			for (int c = 0; c < 4; c++) {
				// Summed as int, because four bytes can reach 1020.
				int sum = source.At(2 * x, 2 * y)[c]
					+ source.At(2 * x + 1, 2 * y)[c]
					+ source.At(2 * x, 2 * y + 1)[c]
					+ source.At(2 * x + 1, 2 * y + 1)[c];
				ASSERT_EQ(sum / 4, destination.At(x, y)[c])
					<< x << "," << y << " channel " << c;
			}
		}
	}
}


TEST(Scaling, AreaWeightsOfThirds)
{
	// Each destination pixel spans one and a half source pixels: one whole and half of the middle
	// one, hence weights of 2 and 1 over 3.
	Buffer source(3, 1);
	source.Set(0, 0, { 0, 30, 255, 9 });
	source.Set(1, 0, { 90, 0, 255, 3 });
	source.Set(2, 0, { 30, 60, 0, 0 });
	Buffer destination(2, 1);
	ASSERT_EQ(B_OK, Scale(source, destination));
	// (2 p0 + p1) / 3 and (p1 + 2 p2) / 3, truncated
	EXPECT_EQ((Pixel{ 30, 20, 255, 7 }), destination.Get(0, 0));
	// Worked out: (90 + 60) / 3 = 50, (0 + 120) / 3 = 40, 255 / 3 = 85 and 3 / 3 = 1. Alpha is
	// averaged like the colours and does not weight them.
	EXPECT_EQ((Pixel{ 50, 40, 85, 1 }), destination.Get(1, 0));
}


TEST(Scaling, AreaWeightsVertically)
{
	// 1 x 3 to 1 x 2: the same thirds down a column
	Buffer source(1, 3);
	source.Set(0, 0, { 0, 30, 255, 9 });
	source.Set(0, 1, { 90, 0, 255, 3 });
	source.Set(0, 2, { 30, 60, 0, 0 });
	Buffer destination(1, 2);
	ASSERT_EQ(B_OK, Scale(source, destination));
	EXPECT_EQ((Pixel{ 30, 20, 255, 7 }), destination.Get(0, 0));
	EXPECT_EQ((Pixel{ 50, 40, 85, 1 }), destination.Get(0, 1));
}


TEST(Scaling, SameSizeCopiesExactlyAndKeepsPadding)
{
	// Rows take 28 bytes here and 32 in the destination, so copying everything as one block would
	// shift each row after the first.
	Buffer source(5, 4, 8);
	for (uint32 y = 0; y < 4; y++) {
		for (uint32 x = 0; x < 5; x++)
			source.Set(x, y, { (uint8)(x * 50), (uint8)(y * 60), 7, 255 });
	}
	Buffer destination(5, 4, 12);
	ASSERT_EQ(B_OK, Scale(source, destination));
	for (uint32 y = 0; y < 4; y++) {
		for (uint32 x = 0; x < 5; x++)
			EXPECT_EQ(source.Get(x, y), destination.Get(x, y));
		// The padding past each row's last pixel is left alone.
		for (uint32 i = 20; i < destination.bytesPerRow; i++)
			EXPECT_EQ(0xEE, destination.bytes[y * destination.bytesPerRow + i]);
	}
}


TEST(Scaling, BilinearTwoToThree)
{
	// Destination pixel i lies at i * (2 - 1) / (3 - 1) = i / 2, so the corners fall exactly on
	// source pixels and the others halfway between them.
	Buffer source(2, 2, 4);
	source.Set(0, 0, { 10, 20, 30, 40 });
	source.Set(1, 0, { 20, 41, 0, 255 });
	source.Set(0, 1, { 0, 0, 0, 0 });
	source.Set(1, 1, { 255, 255, 255, 255 });
	Buffer destination(3, 3, 4);
	ASSERT_EQ(B_OK, Scale(source, destination));

	EXPECT_EQ(source.Get(0, 0), destination.Get(0, 0));
	EXPECT_EQ(source.Get(1, 0), destination.Get(2, 0));
	EXPECT_EQ(source.Get(0, 1), destination.Get(0, 2));
	EXPECT_EQ(source.Get(1, 1), destination.Get(2, 2));
	EXPECT_EQ((Pixel{ 15, 30, 15, 147 }), destination.Get(1, 0));
	EXPECT_EQ((Pixel{ 5, 10, 15, 20 }), destination.Get(0, 1));
	EXPECT_EQ((Pixel{ 137, 148, 127, 255 }), destination.Get(2, 1));
	EXPECT_EQ((Pixel{ 127, 127, 127, 127 }), destination.Get(1, 2));
	// The centre is divided once, after all four pixels are summed: green is (20 + 41 + 0 + 255) /
	// 4 = 79. Truncating each row first, to 30 and 127, would give 78.
	EXPECT_EQ((Pixel{ 71, 79, 71, 137 }), destination.Get(1, 1));
	for (uint32 y = 0; y < 3; y++) {
		for (uint32 i = 12; i < 16; i++)
			EXPECT_EQ(0xEE, destination.bytes[y * 16 + i]);
	}
}


TEST(Scaling, GrowingOneWayShrinkingTheOtherSamples)
{
	// 32 x 16 to 16 x 32 grows vertically: bilinear, so columns are
	// sampled at i * 31 / 15 and interpolated, not averaged.
	Buffer source(32, 16);
	// The first channel rises only with x and the second only with y, so each axis can be checked
	// by itself. Their largest values, 248 and 240, still fit a byte.
	for (uint32 y = 0; y < 16; y++) {
		for (uint32 x = 0; x < 32; x++)
			source.Set(x, y, { (uint8)(x * 8), (uint8)(y * 16), 0, 255 });
	}
	Buffer destination(16, 32);
	ASSERT_EQ(B_OK, Scale(source, destination));

	// Column 1 lies at 31/15 = 2 + 1/15 on row 0.
	EXPECT_EQ((14 * 16 + 1 * 24) / 15, destination.At(1, 0)[0]);
	// Column 15 is the source's last; row 31 its last.
	EXPECT_EQ(source.Get(31, 15), destination.Get(15, 31));
	// Row 2 lies at 2 * 15 / 31 = 30/31 between source rows 0 and 1.
	EXPECT_EQ((0 * 1 + 16 * 30) / 31, destination.At(0, 2)[1]);
	// Area averaging would give the mean of columns 0 and 1 (4) here.
	EXPECT_EQ(0, destination.At(0, 0)[0]);
}


TEST(Scaling, RefusedCases)
{
	// Growing needs at least two source pixels each way, as there is no neighbour to interpolate
	// towards otherwise. Shrinking and growing both demand B_RGBA32. A destination without area
	// counts as success with nothing to do.
	struct Case {
		const char* what;
		uint32 sw, sh, dw, dh;
		color_space sourceSpace, destinationSpace;
		status_t result;
	} cases[] = {
		{ "1x1 grown", 1, 1, 16, 16, B_RGBA32, B_RGBA32, B_ERROR },
		{ "1 wide grown", 1, 4, 1, 8, B_RGBA32, B_RGBA32, B_ERROR },
		{ "RGB32 source shrunk", 4, 4, 2, 2, B_RGB32, B_RGBA32, B_ERROR },
		{ "RGB32 source grown", 2, 2, 4, 4, B_RGB32, B_RGBA32, B_ERROR },
		{ "CMAP8 source shrunk", 4, 4, 2, 2, B_CMAP8, B_RGBA32, B_ERROR },
		{ "CMAP8 destination grown", 2, 2, 4, 4, B_RGBA32, B_CMAP8,
			B_ERROR },
		{ "to 0 wide", 4, 4, 0, 4, B_RGBA32, B_RGBA32, B_OK },
		{ "to 0 high", 4, 4, 4, 0, B_RGBA32, B_RGBA32, B_OK },
		{ "0 to 0", 0, 0, 0, 0, B_RGBA32, B_RGBA32, B_OK },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// For the 0 by 0 case the vector is empty and its data() may be null, yet B_OK is
		// expected.
		Buffer source(c.sw, c.sh);
		for (uint8& byte : source.bytes)
			byte = 0x11;
		// The storage stays 4 x 4 whatever size is claimed below, leaving 64 bytes to inspect even
		// when the destination has no area. For 16 x 16 a 16 byte row is too short as well, but
		// the expected answer is B_ERROR, not B_BAD_VALUE.
		Buffer destination(4, 4);
		destination.width = c.dw;
		destination.height = c.dh;
		destination.bytesPerRow = 16;
		EXPECT_EQ(c.result, Scale(source, destination, c.sourceSpace,
			c.destinationSpace));
		// Neither a refusal nor an empty destination may write a byte; the source's 0x11 would
		// stand out.
		for (uint8 byte : destination.bytes)
			ASSERT_EQ(0xEE, byte);
	}
}


TEST(Scaling, RowsShorterThanTheirPixelsAreRefused)
{
	Buffer source(4, 4);
	Buffer destination(2, 2);
	// Four pixels need 16 bytes a row and only 8 are given. Accepting that would read beyond what
	// a row holds.
	EXPECT_EQ(B_BAD_VALUE, ScaleBitmap(source.bytes.data(), 4, 4, 8,
		B_RGBA32, destination.bytes.data(), 2, 2, 8, B_RGBA32));
	EXPECT_EQ(B_BAD_VALUE, ScaleBitmap(NULL, 4, 4, 16, B_RGBA32,
		destination.bytes.data(), 2, 2, 8, B_RGBA32));
}


TEST(Scaling, LargeRatiosStayExact)
{
	// 255 * Q * Qy and 255 * nx * ny pass 2^31 here.
	{
		// Neighbouring sizes share no common factor, so the weights cannot be reduced to small
		// numbers. With each byte at 255 the sums are as large as they get, and any lost weight or
		// overflow gives something other than 255.
		Buffer source(2900, 2900);
		std::fill(source.bytes.begin(), source.bytes.end(), 255);
		Buffer destination(2899, 2899);
		ASSERT_EQ(B_OK, Scale(source, destination));
		EXPECT_EQ((Pixel{ 255, 255, 255, 255 }), destination.Get(1000, 2000));
		EXPECT_EQ((Pixel{ 255, 255, 255, 255 }), destination.Get(2898, 2898));
	}
	{
		Buffer source(2, 2);
		std::fill(source.bytes.begin(), source.bytes.end(), 255);
		// Positions are fractions of 2999 on each axis, so a full sum is 255 * 2999 * 2999 =
		// 2293470255, above the 2147483647 a signed 32 bit integer holds.
		Buffer destination(3000, 3000);
		ASSERT_EQ(B_OK, Scale(source, destination));
		EXPECT_EQ((Pixel{ 255, 255, 255, 255 }), destination.Get(1500, 700));
	}
}


TEST(Scaling, BitmapForm)
{
	auto source = MakeBitmap(2, 2);
	FillSolid(source.get(), 10, 20, 30, 40);
	auto grown = MakeBitmap(5, 5);
	ASSERT_EQ(B_OK, ScaleBitmap(*source, *grown));
	// A source of one colour must keep it under whatever weights are used, so any pixel will do
	// for the check.
	EXPECT_EQ((Pixel{ 10, 20, 30, 40 }), PixelAt(grown.get(), 2, 3));

	auto large = MakeBitmap(8, 8);
	FillSolid(large.get(), 200, 100, 50, 255);
	auto small = MakeBitmap(4, 4);
	ASSERT_EQ(B_OK, ScaleBitmap(*large, *small));
	EXPECT_EQ((Pixel{ 200, 100, 50, 255 }), PixelAt(small.get(), 3, 3));

	// A palette bitmap is refused on either side, as source and as destination.
	auto palette = MakeBitmap(8, 8, B_CMAP8);
	EXPECT_EQ(B_ERROR, ScaleBitmap(*palette, *small));
	EXPECT_EQ(B_ERROR, ScaleBitmap(*small, *palette));

	// A rectangle without area leaves the bitmap invalid. That is reported as B_NO_INIT on either
	// side, distinct from the B_ERROR of an unsupported colour space.
	BBitmap invalid(BRect(0, 0, -1, -1), B_RGBA32);
	ASSERT_FALSE(invalid.IsValid());
	EXPECT_EQ(B_NO_INIT, ScaleBitmap(*small, invalid));
	EXPECT_EQ(B_NO_INIT, ScaleBitmap(invalid, *small));
}
