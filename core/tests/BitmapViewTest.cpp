// The button-strip view on the headless display: presses shown from the
// pressed image, drags out and back, releases inside and outside, the
// disabled image never drawn, and children showing the background under
// their frames.
#include <LBitmapView.h>

#include <Bitmap.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using BPrivate::TestDisplay;

namespace {

// Both edges count, so the window is 300 by 200 pixels, the size of the test bitmaps, and every
// window pixel has a background pixel at the same coordinates.
const BRect kWindowFrame(100, 100, 399, 299);
// The background's blue runs from 100 to 196. These three colours have a blue of 0, 200 and 30, so
// none of them can be mistaken for a background pixel.
const rgb_color kPressedColor = { 0, 200, 0, 255 };
const rgb_color kDisabledColor = { 200, 0, 200, 255 };
const rgb_color kViewColor = { 10, 20, 30, 255 };

// Three buttons: 0 and 1 overlap, 2 stands alone.
const BRect kButtons[] = {
	BRect(10, 10, 59, 39),
	BRect(40, 20, 99, 59),
	BRect(150, 100, 219, 149)
};
const char* const kNames[] = { "zero", "one", "two" };


// Every pixel differs from its neighbours, so a part drawn at the wrong
// place shows.
rgb_color
BackgroundAt(int32 x, int32 y)
{
	// Red repeats after 256 columns, but blue still tells the columns apart: (0, 0) has blue 100
	// and (256, 0) has 162.
	return { (uint8)(x % 256), (uint8)(y % 256), (uint8)((x + y) % 97 + 100),
		255 };
}


// The caller owns the bitmap; the fixture keeps it in a unique_ptr.
BBitmap*
MakeBackground()
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 299, 199), B_RGBA32);
	for (int32 y = 0; y < 200; y++) {
		uint8* row = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < 300; x++) {
			rgb_color color = BackgroundAt(x, y);
			// B_RGBA32 keeps its bytes in the order blue, green, red, alpha.
			row[x * 4] = color.blue;
			row[x * 4 + 1] = color.green;
			row[x * 4 + 2] = color.red;
			row[x * 4 + 3] = color.alpha;
		}
	}
	return bitmap;
}


BBitmap*
MakeSolid(rgb_color color)
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 299, 199), B_RGBA32);
	uint8* bits = (uint8*)bitmap->Bits();
	for (int32 i = 0; i < bitmap->BitsLength(); i += 4) {
		bits[i] = color.blue;
		bits[i + 1] = color.green;
		bits[i + 2] = color.red;
		bits[i + 3] = color.alpha;
	}
	return bitmap;
}


// Alpha is left out, so colours that differ in alpha alone count as equal.
bool
Same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// Opens the view's inner state to the tests and logs each call of the hook. The tests read it with
// the window locked, since the window's own thread handles the mouse events.
class Strip : public LBitmapView {
public:
	Strip(BBitmap* background, BBitmap* pressed, BBitmap* disabled)
		:
		LBitmapView(BRect(0, 0, 299, 199), "strip", B_FOLLOW_NONE,
			background, pressed, disabled)
	{
	}

	virtual void ButtonPressed(int32 id, const char* name)
	{
		// The released button still shows pressed while the hook runs.
		presses.push_back({ id, name });
		pressedInHook.push_back(fPressed);
	}

	int32 Selected() const { return fSelected; }
	int32 Pressed() const { return fPressed; }
	int32 SavedPress() const { return fSavedPress; }

	// Entry i of both lists comes from the same hook call.
	std::vector<std::pair<int32, std::string>> presses;
	std::vector<int32> pressedInHook;
};


class BitmapViewTest : public testing::Test {
protected:
	// Runs once, before the first test of the suite, so the headless display is in place before a
	// window is made.
	static void SetUpTestSuite() { TestDisplay::UseHeadless(640, 480, 1); }

	void SetUp() override
	{
		fBackground.reset(MakeBackground());
		fPressed.reset(MakeSolid(kPressedColor));
		fDisabled.reset(MakeSolid(kDisabledColor));
	}

	void TearDown() override
	{
		// Quit needs the window locked and deletes it together with the strip. The fixture's
		// bitmaps are freed later, with the fixture itself.
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
		// A failed ASSERT leaves a test early, perhaps with a button still down, which would
		// otherwise carry over into the next test.
		TestDisplay::ReleaseButtons();
	}

	// The strip belongs to the window once it is added, so callers must not delete it. Buttons go
	// in before the window is shown, and their ids must match their places in kButtons.
	Strip* Show(BBitmap* background, BBitmap* pressed, BBitmap* disabled,
		bool withButtons = true)
	{
		fWindow = new BWindow(kWindowFrame, "strip", B_TITLED_WINDOW, 0);
		Strip* strip = new Strip(background, pressed, disabled);
		strip->SetViewColor(kViewColor);
		if (withButtons) {
			for (int32 i = 0; i < 3; i++)
				EXPECT_EQ(i, strip->AddButton(kButtons[i], kNames[i]));
		}
		fWindow->AddChild(strip);
		fWindow->Show();
		// Pixels can be compared only after the first drawing is done.
		EXPECT_TRUE(TestDisplay::WaitForIdle());
		return strip;
	}

	BPoint Screen(BPoint viewPoint) const
	{
		// The strip sits at the window's origin, so adding the window's corner is enough: (180,
		// 120) becomes (280, 220) on the screen.
		return viewPoint + kWindowFrame.LeftTop();
	}

	rgb_color Pixel(BPoint viewPoint) const
	{
		return TestDisplay::WindowPixel(fWindow, viewPoint);
	}

	// Pixels of a view rectangle that do not show the background.
	int32 CountNotBackground(BRect rect) const
	{
		int32 count = 0;
		for (int32 y = (int32)rect.top; y <= (int32)rect.bottom; y++) {
			for (int32 x = (int32)rect.left; x <= (int32)rect.right; x++) {
				if (!Same(Pixel(BPoint(x, y)), BackgroundAt(x, y)))
					count++;
			}
		}
		return count;
	}

	int32 CountColor(BRect rect, rgb_color color) const
	{
		int32 count = 0;
		for (int32 y = (int32)rect.top; y <= (int32)rect.bottom; y++) {
			for (int32 x = (int32)rect.left; x <= (int32)rect.right; x++) {
				if (Same(Pixel(BPoint(x, y)), color))
					count++;
			}
		}
		return count;
	}

	static int32 Area(BRect rect)
	{
		// IntegerWidth is right minus left, one less than the pixels covered. Button 2 spans 150
		// to 219 and 100 to 149, so its area is 70 * 50 = 3500.
		return (rect.IntegerWidth() + 1) * (rect.IntegerHeight() + 1);
	}

	std::unique_ptr<BBitmap> fBackground;
	std::unique_ptr<BBitmap> fPressed;
	std::unique_ptr<BBitmap> fDisabled;
	// Stays NULL until Show is called, which TearDown allows for.
	BWindow* fWindow = NULL;
};

const BRect kWhole(0, 0, 299, 199);

}


TEST_F(BitmapViewTest, PressDragOutAndBackReleaseInsideCallsTheHookOnce)
{
	Strip* strip = Show(fBackground.get(), fPressed.get(), fDisabled.get());
	EXPECT_EQ(0, CountNotBackground(kWhole));

	BPoint inside(180, 120);
	TestDisplay::MoveMouse(Screen(inside));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	// Exactly the button's rectangle shows the pressed image.
	EXPECT_EQ(Area(kButtons[2]), CountColor(kButtons[2], kPressedColor));
	// The check before shows the button filled with the pressed colour; the same number over the
	// whole strip shows that nothing outside it changed.
	EXPECT_EQ(Area(kButtons[2]), CountNotBackground(kWhole));
	// The disabled image is kept but never drawn.
	EXPECT_EQ(0, CountColor(kWhole, kDisabledColor));

	// Outside all three buttons with the mouse button still held: the background must come back.
	TestDisplay::MoveMouse(Screen(BPoint(250, 180)));
	EXPECT_EQ(0, CountNotBackground(kWhole));
	// A different point of the same button, reached without a new press, must show it pressed
	// again.
	TestDisplay::MoveMouse(Screen(BPoint(160, 110)));
	EXPECT_EQ(Area(kButtons[2]), CountColor(kButtons[2], kPressedColor));
	TestDisplay::MoveMouse(Screen(inside));
	TestDisplay::ReleaseButtons();

	ASSERT_TRUE(fWindow->Lock());
	// ASSERT rather than EXPECT, as the lines below read entry 0.
	ASSERT_EQ(1u, strip->presses.size());
	EXPECT_EQ(2, strip->presses[0].first);
	EXPECT_EQ("two", strip->presses[0].second);
	EXPECT_EQ(2, strip->pressedInHook[0]);
	EXPECT_EQ(2, strip->Selected());
	EXPECT_EQ(-1, strip->Pressed());
	fWindow->Unlock();
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(0, CountNotBackground(kWhole));
}


TEST_F(BitmapViewTest, ReleaseOutsideCallsNoHook)
{
	Strip* strip = Show(fBackground.get(), fPressed.get(), fDisabled.get());

	// Dragged out and released there: nothing is selected, and the saved
	// press goes with the next move.
	TestDisplay::Drag(Screen(BPoint(180, 120)), Screen(BPoint(260, 170)));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_TRUE(strip->presses.empty());
	EXPECT_EQ(-1, strip->Selected());
	EXPECT_EQ(2, strip->SavedPress());
	fWindow->Unlock();
	TestDisplay::MoveMouse(Screen(BPoint(262, 172)));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(-1, strip->SavedPress());
	EXPECT_EQ(-1, strip->Pressed());
	fWindow->Unlock();
	EXPECT_EQ(0, CountNotBackground(kWhole));

	// Released outside with no move in between: no hook, but selected.
	TestDisplay::MoveMouse(Screen(BPoint(180, 120)));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	ASSERT_TRUE(fWindow->Lock());
	// Called directly, since moving the mouse out first would clear the press before the release.
	// The display still holds its button down; TearDown lets it go.
	strip->MouseUp(BPoint(260, 170));
	EXPECT_TRUE(strip->presses.empty());
	EXPECT_EQ(2, strip->Selected());
	EXPECT_EQ(-1, strip->Pressed());
	fWindow->Unlock();
}


TEST_F(BitmapViewTest, OnlyThePrimaryButtonAloneAndTheLowestIndexPress)
{
	Strip* strip = Show(fBackground.get(), fPressed.get(), fDisabled.get());
	// Inside button 0, which ends at (59, 39), and inside button 1, which starts at (40, 20).
	BPoint overlap(50, 30);

	struct Case {
		uint32 buttons;
		// The index expected while the mouse buttons are held, -1 for none.
		int32 pressed;
	} cases[] = {
		{ B_SECONDARY_MOUSE_BUTTON, -1 },
		{ B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON, -1 },
		{ B_TERTIARY_MOUSE_BUTTON, -1 },
		{ B_PRIMARY_MOUSE_BUTTON, 0 },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.buttons);
		TestDisplay::MoveMouse(Screen(overlap));
		TestDisplay::PressButtons(test.buttons);
		ASSERT_TRUE(fWindow->Lock());
		EXPECT_EQ(test.pressed, strip->Pressed());
		fWindow->Unlock();
		if (test.pressed < 0)
			EXPECT_EQ(0, CountNotBackground(kWhole));
		else {
			// Button 0 wins the overlap; button 1 shows only background.
			EXPECT_EQ(Area(kButtons[0]), CountNotBackground(kWhole));
			EXPECT_EQ(Area(kButtons[0]), CountColor(kButtons[0],
				kPressedColor));
		}
		TestDisplay::ReleaseButtons();
	}
	ASSERT_TRUE(fWindow->Lock());
	// Four rounds of press and release, but only the last, with the primary button alone, may
	// reach the hook.
	ASSERT_EQ(1u, strip->presses.size());
	EXPECT_EQ(0, strip->presses[0].first);
	EXPECT_EQ("zero", strip->presses[0].second);
	fWindow->Unlock();
}


TEST_F(BitmapViewTest, WithoutAPressedImageTracksPressesAndDrawsNothing)
{
	Strip* strip = Show(fBackground.get(), NULL, fDisabled.get());
	TestDisplay::MoveMouse(Screen(BPoint(180, 120)));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(0, CountNotBackground(kWhole));
	TestDisplay::ReleaseButtons();
	ASSERT_TRUE(fWindow->Lock());
	// The hook still reports button 2, so tracking does not depend on having a pressed image.
	ASSERT_EQ(1u, strip->presses.size());
	EXPECT_EQ(2, strip->presses[0].first);
	fWindow->Unlock();
}


TEST_F(BitmapViewTest, ChildrenShowTheBackgroundUnderTheirFrames)
{
	Strip* strip = Show(fBackground.get(), fPressed.get(), fDisabled.get(),
		false);
	const rgb_color kChildColor = { 255, 255, 255, 255 };
	BRect withFrame(200, 20, 279, 79);
	BRect plainFrame(20, 120, 99, 179);

	ASSERT_TRUE(fWindow->Lock());
	BView* child = new BView(withFrame, "child", B_FOLLOW_NONE, B_WILL_DRAW);
	child->SetViewColor(kChildColor);
	strip->AddChild(child);
	// Added as a plain BView: the child keeps its own colour.
	BView* plain = new BView(plainFrame, "plain", B_FOLLOW_NONE, B_WILL_DRAW);
	plain->SetViewColor(kChildColor);
	static_cast<BView*>(strip)->AddChild(plain, NULL);
	fWindow->Unlock();
	EXPECT_TRUE(TestDisplay::WaitForIdle());

	// The child must show the part of the background under its own place. A bitmap drawn from its
	// own corner would put the pixel of (0, 0) at (200, 20) and be counted.
	EXPECT_EQ(0, CountNotBackground(withFrame));
	EXPECT_EQ(Area(plainFrame), CountColor(plainFrame, kChildColor));
	// Together with the line above: the 80 by 60 pixels of the plain child are the only ones in
	// the strip that differ from the background.
	EXPECT_EQ(Area(plainFrame), CountNotBackground(kWhole));
}


TEST_F(BitmapViewTest, WithoutABackgroundNoViewBitmapIsSet)
{
	Strip* strip = Show(NULL, fPressed.get(), NULL, false);
	const rgb_color kChildColor = { 255, 255, 255, 255 };
	BRect frame(200, 20, 279, 79);
	ASSERT_TRUE(fWindow->Lock());
	BView* child = new BView(frame, "child", B_FOLLOW_NONE, B_WILL_DRAW);
	child->SetViewColor(kChildColor);
	strip->AddChild(child);
	fWindow->Unlock();
	EXPECT_TRUE(TestDisplay::WaitForIdle());

	EXPECT_EQ(Area(frame), CountColor(frame, kChildColor));
	// The rest of the strip falls back to its view colour: 60000 - 4800 = 55200 pixels.
	EXPECT_EQ(Area(kWhole) - Area(frame), CountColor(kWhole, kViewColor));
}


TEST_F(BitmapViewTest, ChangeImagesNeedsBackgroundAndPressedImage)
{
	Strip* strip = Show(fBackground.get(), fPressed.get(), fDisabled.get());
	std::unique_ptr<BBitmap> other(MakeSolid({ 40, 40, 160, 255 }));

	ASSERT_TRUE(fWindow->Lock());
	// A refused call must leave the images in use as they were, which the background count below
	// confirms.
	EXPECT_EQ(B_BAD_VALUE, strip->ChangeImages(NULL, other.get(), NULL));
	EXPECT_EQ(B_BAD_VALUE, strip->ChangeImages(other.get(), NULL, NULL));
	fWindow->Unlock();
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(0, CountNotBackground(kWhole));

	// The old pressed image is gone too: a press shows the new one.
	ASSERT_TRUE(fWindow->Lock());
	// The disabled bitmap serves as the new pressed image here, so its colour on the screen can
	// come only from this call.
	EXPECT_EQ(B_OK, strip->ChangeImages(other.get(), fDisabled.get(), NULL));
	fWindow->Unlock();
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(Area(kWhole), CountColor(kWhole, { 40, 40, 160, 255 }));
	TestDisplay::MoveMouse(Screen(BPoint(180, 120)));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(Area(kButtons[2]), CountColor(kWhole, kDisabledColor));
	TestDisplay::ReleaseButtons();
}


TEST_F(BitmapViewTest, ButtonsAreAddedMovedAndChangedByIndex)
{
	Strip* strip = Show(fBackground.get(), fPressed.get(), NULL);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(3, strip->CountButtons());
	// The fourth button gets the next index, 3, and a NULL name is accepted.
	EXPECT_EQ(3, strip->AddButton(BRect(0, 150, 9, 159), NULL));

	// Indexes outside the buttons change nothing.
	for (int32 id : { -1, 4 }) {
		// With four buttons the valid indexes are 0 to 3, so -1 and 4 lie just outside either end.
		strip->MoveButtonBy(id, BPoint(100, 100));
		strip->ModifyButton(id, BRect(0, 0, 5, 5), "x");
	}
	// The rectangle is replaced, while an empty name keeps the old one, as the first case below
	// expects.
	strip->ModifyButton(1, BRect(240, 150, 279, 189), "");
	// The offset is added to the button's place: 150 to 219 across becomes 0 to 69, with top and
	// bottom unchanged.
	strip->MoveButtonBy(2, BPoint(-150, 0));
	fWindow->Unlock();

	struct Case {
		BPoint where;
		int32 id;
		const char* name;
	} cases[] = {
		{ BPoint(260, 170), 1, "one" },	// moved, name kept
		{ BPoint(30, 120), 2, "two" },	// moved left by 150
		{ BPoint(5, 155), 3, "" },		// a NULL name is empty
	};
	for (const Case& test : cases) {
		TestDisplay::Click(Screen(test.where));
		ASSERT_TRUE(fWindow->Lock());
		ASSERT_FALSE(strip->presses.empty());
		EXPECT_EQ(test.id, strip->presses.back().first);
		EXPECT_EQ(test.name, strip->presses.back().second);
		fWindow->Unlock();
	}
	// Where button 2 was, nothing is pressed any more.
	TestDisplay::Click(Screen(BPoint(180, 120)));
	ASSERT_TRUE(fWindow->Lock());
	// Still one press for each case above, so the click on the empty place added none.
	EXPECT_EQ(3u, strip->presses.size());
	fWindow->Unlock();
}
