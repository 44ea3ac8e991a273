// Views at fractional frames: a view's area is the pixels its frame covers
// with each edge rounded half up, and its background, its Draw() and its
// updates all land on exactly those pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <Bitmap.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

using BPrivate::TestDisplay;

namespace {

const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kGreen = {0, 255, 0, 255};

bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// Fills its bounds in Draw(), over a transparent view colour.
class FillingView : public BView {
public:
	FillingView(BRect frame, rgb_color color)
		:
		BView(frame, "filling", B_FOLLOW_NONE, B_WILL_DRAW),
		fColor(color)
	{
		SetViewColor(B_TRANSPARENT_COLOR);
	}

	void Draw(BRect) override
	{
		SetHighColor(fColor);
		FillRect(Bounds());
	}

	void SetColor(rgb_color color)
	{
		fColor = color;
		Invalidate();
	}

private:
	rgb_color fColor;
};


// Every pixel of the window: "color" inside "area" (inclusive), red
// elsewhere. Reports the first few wrong pixels.
void
ExpectOnly(BWindow* window, clipping_rect area, rgb_color color,
	const std::string& what)
{
	TestDisplay::WaitForIdle();
	std::unique_ptr<BBitmap> shot(TestDisplay::WindowBitmap(window));
	ASSERT_NE(shot, nullptr);
	int32 wrong = 0;
	int32 inside = 0;
	for (int32 y = 0; y <= 79; y++) {
		for (int32 x = 0; x <= 79; x++) {
			const uint8* p = (const uint8*)shot->Bits()
				+ y * shot->BytesPerRow() + x * 4;
			rgb_color pixel = {p[2], p[1], p[0], 255};
			bool in = x >= area.left && x <= area.right && y >= area.top
				&& y <= area.bottom;
			if (in && SameColor(pixel, color))
				inside++;
			if (!SameColor(pixel, in ? color : kRed) && wrong++ < 4) {
				ADD_FAILURE() << what << ": pixel " << x << "," << y
					<< " is " << (int)pixel.red << "," << (int)pixel.green
					<< "," << (int)pixel.blue;
			}
		}
	}
	EXPECT_EQ(wrong, 0) << what;
	EXPECT_EQ(inside, (area.right - area.left + 1)
		* (area.bottom - area.top + 1)) << what;
}

}


TEST(FractionalFrame, ViewPaintsExactlyItsRoundedArea)
{
	struct Case {
		BRect frame;
		clipping_rect pixels;
		BPoint movedTo;
		clipping_rect movedPixels;
	};
	const Case cases[] = {
		// The launcher bar's placement: every edge on a half pixel.
		{BRect(19.5, 18.5, 49.5, 48.5), {20, 19, 50, 49},
			BPoint(10, 11), {10, 11, 40, 41}},
		// Whole pixels: the frame's own pixels.
		{BRect(19, 18, 49, 48), {19, 18, 49, 48},
			BPoint(10.5, 11.5), {11, 12, 41, 42}},
		// Less than half a pixel rounds down, more rounds up.
		{BRect(19.25, 18.75, 49.25, 48.75), {19, 19, 49, 49},
			BPoint(5.75, 6.25), {6, 6, 36, 36}},
	};
	for (const Case& c : cases) {
		for (bool inDraw : {false, true}) {
			std::string what = std::string(inDraw ? "Draw()" : "background")
				+ " of a view at " + std::to_string(c.frame.left) + ","
				+ std::to_string(c.frame.top);
			SCOPED_TRACE(what);
			BWindow* window = new BWindow(BRect(100, 100, 179, 179), "frac",
				B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
			BView* parent = new BView(BRect(0, 0, 79, 79), "parent",
				B_FOLLOW_NONE, 0);
			parent->SetViewColor(kRed);
			BView* child;
			FillingView* filling = NULL;
			if (inDraw) {
				filling = new FillingView(c.frame, kBlue);
				child = filling;
			} else {
				child = new BView(c.frame, "child", B_FOLLOW_NONE, 0);
				child->SetViewColor(kBlue);
			}
			parent->AddChild(child);
			window->AddChild(parent);
			window->Show();
			ASSERT_TRUE(TestDisplay::WaitForIdle());
			ExpectOnly(window, c.pixels, kBlue, what + ", shown");

			// An update of the view repaints all of it, no more.
			ASSERT_TRUE(window->Lock());
			if (filling != NULL)
				filling->SetColor(kGreen);
			else
				child->SetViewColor(kGreen);
			window->Unlock();
			ExpectOnly(window, c.pixels, kGreen, what + ", updated");

			// Moved: nothing is left where it was.
			ASSERT_TRUE(window->Lock());
			child->MoveTo(c.movedTo);
			window->Unlock();
			ExpectOnly(window, c.movedPixels, kGreen, what + ", moved");

			ASSERT_TRUE(window->Lock());
			window->Quit();
		}
	}
}
