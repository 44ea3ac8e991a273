// The bar's layout: where the items sit and how large and where the window
// is, for each screen edge and icon size.
#include "BarTestSupport.h"

#include "WQLSettings.h"

#include <Directory.h>
#include <Entry.h>

#include <math.h>

using namespace bartest;

namespace {

::testing::AssertionResult
SameRect(BRect expected, BRect found)
{
	if (fabsf(expected.left - found.left) < 0.01f
		&& fabsf(expected.top - found.top) < 0.01f
		&& fabsf(expected.right - found.right) < 0.01f
		&& fabsf(expected.bottom - found.bottom) < 0.01f) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "expected (" << expected.left
		<< ", " << expected.top << ", " << expected.right << ", "
		<< expected.bottom << "), found (" << found.left << ", " << found.top
		<< ", " << found.right << ", " << found.bottom << ")";
}


// The layout worked out by hand: items of side a = size + 6, 5 apart,
// 17 from the bar's end; the bar 25 (31) longer than its items and 36
// thicker than one; centred on its edge.
struct Expected {
	std::vector<BRect>	items;
	BRect				window;
};


Expected
Layout(uint32 position, int32 size, int32 count)
{
	Expected expected;
	float a = size + 6;
	float W = kScreen.Width();
	float H = kScreen.Height();
	bool horizontal = position == kBottom || position == kTop;
	for (int32 i = 0; i < count; i++) {
		float along = 17 + i * (a + 5);
		if (horizontal) {
			float top = position == kBottom ? 18.5f : 18;
			expected.items.push_back(BRect(along, top, along + a, top + a));
		} else {
			float left = position == kLeft ? 19.5f : 17;
			expected.items.push_back(BRect(left, along, left + a, along + a));
		}
	}
	float w = horizontal ? count * (a + 5) + 25 : a + 36;
	float h = horizontal ? a + 36 : count * (a + 5) + 31;
	float left, top;
	if (horizontal) {
		left = W * 0.5f - w * 0.5f;
		top = position == kBottom ? kScreen.bottom - h : 0;
	} else {
		top = H * 0.5f - h * 0.5f;
		left = position == kLeft ? 0 : kScreen.right - w;
	}
	expected.window = BRect(left, top, left + w, top + h);
	return expected;
}


class BarLayoutTest : public ::testing::Test {
protected:
	vxtest::TempRoot	fRoot;
	LauncherRun			fLauncher;
};


TEST_F(BarLayoutTest, ItemsAndWindowForEachEdgeAndSize)
{
	InstallRecorder();
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/QuickLaunch", 0755));

	const struct {
		int32	count;
		int32	size;
	} runs[] = {
		{ 1, 64 },		// the single 64-pixel item of the bottom-edge example
		{ 1, 32 },		// a single item is docked by its own size too
		{ 3, 32 },		// three 32-pixel items, as on the left edge
		{ 4, 16 },
		{ 2, 128 },
	};
	for (const auto& run : runs) {
		SCOPED_TRACE(::testing::Message() << run.count << " items of "
			<< run.size);
		// The folder holds exactly the run's items.
		for (int32 i = 0; i < 4; i++) {
			std::string path = "/boot/home/config/QuickLaunch/item"
				+ std::to_string(i);
			if (i < run.count)
				PutFile(path.c_str(), "");
			else
				BEntry(path.c_str()).Remove();
		}

		// Without auto-hide: an idle bar would slide away between two looks.
		WriteSettings(run.size, kBottom, false);
		fLauncher.Start();
		for (uint32 position : { kBottom, kLeft, kRight, kTop }) {
			SCOPED_TRACE(NameFer(position));
			fLauncher.Locked([&]() {
				fLauncher.Bar()->SetPosture(position == kBottom
					|| position == kTop ? kHorizontal : kVertical, position);
			});
			Expected expected = Layout(position, run.size, run.count);
			std::vector<BRect> items = fLauncher.ItemFrames();
			ASSERT_EQ(expected.items.size(), items.size());
			for (size_t i = 0; i < items.size(); i++)
				EXPECT_TRUE(SameRect(expected.items[i], items[i])) << i;
			EXPECT_TRUE(SameRect(expected.window, fLauncher.WindowFrame()));
		}
		fLauncher.Quit();
	}
}


TEST_F(BarLayoutTest, EmptyFolderKeepsTheFirstSizeDockedAndUnshaped)
{
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/QuickLaunch", 0755));
	fLauncher.Start();
	EXPECT_TRUE(fLauncher.ItemFrames().empty());
	BRect frame = fLauncher.DockedFrame();
	EXPECT_TRUE(SameRect(BRect(466.5f, 677, 556.5f, 767), frame));
	fLauncher.Locked([&]() {
		EXPECT_EQ(nullptr, fLauncher.Bar()->ToolTips());
		EXPECT_NE(nullptr, fLauncher.Bar()->BackgroundBitmap());
	});
	// Not cut: every corner belongs to the window.
	for (BPoint corner : { BPoint(0, 0), BPoint(90, 0), BPoint(0, 90),
			BPoint(90, 90) }) {
		EXPECT_TRUE(TestDisplay::WindowShapeContains(fLauncher.Window(),
			corner));
	}
}

}	// namespace
