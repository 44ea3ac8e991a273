// Fitting a picture into a frame with its aspect kept: the launcher's icons
// and the icon stamper's pictures.
#include <AspectFit.h>

#include <gtest/gtest.h>


TEST(AspectFit, FitsAndCentres)
{
	const struct {
		BRect	source;
		BRect	target;
		bool	center;
		BRect	expected;
	} cases[] = {
		{ BRect(0, 0, 99, 49), BRect(0, 0, 63, 63), true,
			BRect(0, 15.909f, 63, 47.091f) },
		{ BRect(0, 0, 99, 49), BRect(0, 0, 63, 63), false,
			BRect(0, 0, 63, 31.182f) },
		// Square: at the origin, the smaller side, never centred.
		{ BRect(0, 0, 31, 31), BRect(0, 0, 63, 47), true,
			BRect(0, 0, 47, 47) },
		{ BRect(0, 0, 31, 31), BRect(10, 10, 73, 57), true,
			BRect(0, 0, 47, 47) },
		// Tall: height-bound, centred across.
		{ BRect(0, 0, 19, 39), BRect(0, 0, 63, 63), true,
			BRect(16.154f, 0, 46.846f, 63) },
		// A tie counts as height-bound.
		{ BRect(10, 0, 70, 30), BRect(0, 0, 30, 15), false,
			BRect(0, 0, 35, 15) },
		// The target's corner stays where it is.
		{ BRect(0, 0, 99, 49), BRect(5, 5, 68, 68), false,
			BRect(5, 5, 68, 31.182f) },
		// Square into a square: at the origin, never centred.
		{ BRect(0, 0, 31, 31), BRect(0, 0, 128, 128), true,
			BRect(0, 0, 128, 128) },
		// Wide: full width, centred vertically.
		{ BRect(0, 0, 63, 31), BRect(0, 0, 128, 128), true,
			BRect(0, 32.508f, 128, 95.492f) },
		{ BRect(0, 0, 63, 31), BRect(0, 0, 128, 128), false,
			BRect(0, 0, 128, 62.984f) },
		// Tall: full height, centred horizontally.
		{ BRect(0, 0, 39, 159), BRect(0, 0, 128, 128), true,
			BRect(48.302f, 0, 79.698f, 128) },
	};
	for (const auto& test : cases) {
		BRect result = AspectFit(test.source, test.target, test.center);
		EXPECT_NEAR(test.expected.left, result.left, 0.01);
		EXPECT_NEAR(test.expected.top, result.top, 0.01);
		EXPECT_NEAR(test.expected.right, result.right, 0.01);
		EXPECT_NEAR(test.expected.bottom, result.bottom, 0.01);
	}
}
