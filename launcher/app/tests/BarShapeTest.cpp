// The bar's skin and shape: the window shows the skin and is cut to it,
// on every edge; without a skin it is cut to the items.
#include "BarTestSupport.h"

#include "ThemeLoader.h"

#include <Bitmap.h>

#include <memory>

using namespace bartest;

namespace {

const rgb_color kMagenta = { 255, 0, 255, 255 };


rgb_color
Pixel(const BBitmap* bitmap, int32 x, int32 y)
{
	const uint8* p = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow()
		+ x * 4;
	return rgb_color{ p[2], p[1], p[0], p[3] };
}


TEST_F(BarTest, WindowIsCutToTheSkinOnEveryEdge)
{
	fLauncher.Start();
	for (uint32 position : { kBottom, kTop, kLeft, kRight }) {
		SCOPED_TRACE(NameFer(position));
		std::unique_ptr<BBitmap> skin;
		fLauncher.Locked([&]() {
			PWQLView* bar = fLauncher.Bar();
			bar->SetPosture(position == kBottom || position == kTop
				? kHorizontal : kVertical, position);
			ASSERT_NE(nullptr, bar->BackgroundBitmap());
			skin.reset(new BBitmap(bar->BackgroundBitmap()));
			EXPECT_EQ(bar->Bounds(), skin->Bounds());
		});
		ASSERT_NE(nullptr, skin);
		TestDisplay::WaitForIdle();

		int32 width = skin->Bounds().IntegerWidth() + 1;
		int32 height = skin->Bounds().IntegerHeight() + 1;
		int32 holes = 0;
		int32 mismatches = 0;
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++) {
				bool transparent = LazyCompare(3, kMagenta, Pixel(skin.get(),
					x, y));
				holes += transparent ? 1 : 0;
				bool inside = TestDisplay::WindowShapeContains(
					fLauncher.Window(), BPoint(x, y));
				if (inside == transparent && mismatches++ < 5) {
					ADD_FAILURE() << "pixel " << x << ", " << y << ": skin "
						<< (transparent ? "transparent" : "opaque")
						<< ", shape " << (inside ? "in" : "out");
				}
			}
		}
		// The skin's rounded corners are the holes.
		EXPECT_GT(holes, 0);
		EXPECT_LT(holes, width * height / 10);

		// What the window shows beside the items is the skin.
		BPoint background = fLauncher.BackgroundPoint();
		BPoint local = background - fLauncher.WindowFrame().LeftTop();
		rgb_color shown = TestDisplay::WindowPixel(fLauncher.Window(), local);
		rgb_color expected = Pixel(skin.get(), (int32)local.x,
			(int32)local.y);
		EXPECT_EQ(expected.red, shown.red);
		EXPECT_EQ(expected.green, shown.green);
		EXPECT_EQ(expected.blue, shown.blue);

		std::string name = std::string("launcher-bar-")
			+ NameFer(position) + ".png";
		TestDisplay::SaveWindowPNG(fLauncher.Window(), OutputPath(
			name.c_str()).c_str());
	}
	TestDisplay::SaveScreenPNG(OutputPath("launcher-screen.png").c_str());
}

}	// namespace
