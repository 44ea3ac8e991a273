// The framed box that takes a control as its label: its size limits and
// where it puts the child and the label.
#include <Arrange.h>
#include <Font.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <math.h>

#include "MBox.h"
#include "WindowTestKit.h"

namespace {

// A layout view of a fixed minimum size
class FixedView : public MView, public BView {
public:
	FixedView(float width, float height)
		:
		BView(BRect(0, 0, 10, 10), "fixed", B_FOLLOW_NONE, 0),
		fWidth(width),
		fHeight(height)
	{
	}

	minimax layoutprefs() override
	{
		return minimax(fWidth, fHeight, 10000, 10000);
	}

	BRect layout(BRect rect) override
	{
		return PlaceView(rect);
	}

private:
	float fWidth;
	float fHeight;
};


TEST(MBox, ATextLabelAddsItsHeightAndTheFrameItsRoom)
{
	FixedView* child = new FixedView(100, 20);
	MBox box(B_FANCY_BORDER, "Settings", child);
	font_height height;
	box.GetFontHeight(&height);
	float label = ceilf(height.ascent + height.descent);

	minimax limits = box.layoutprefs();
	EXPECT_EQ(112, limits.mini.x);
	EXPECT_EQ(20 + label + 6, limits.mini.y);
	EXPECT_GE(limits.maxi.x, limits.mini.x);
	EXPECT_GE(limits.maxi.y, limits.mini.y);

	// The child starts below the label, 6 pixels inside the sides
	box.layout(BRect(0, 0, 299, 199));
	EXPECT_EQ(BRect(6, label, 293, 193), child->Frame());
	EXPECT_EQ(BRect(0, 0, 299, 199), box.Frame());
}


TEST(MBox, AControlAsLabelIsLaidOutAtItsOwnSize)
{
	BWindow* window = new BWindow(BRect(50, 50, 450, 350), "MBox",
		B_TITLED_WINDOW, 0);
	MPopup* popup = new MPopup("Encoder:", new BMessage('pset'), NULL,
		"An encoder with a long name", (const char*)NULL);
	FixedView* child = new FixedView(50, 30);
	MBox* box = new MBox(B_FANCY_BORDER, popup, child);
	window->AddChild(box);

	airtest::Locked(window, [&] {
		minimax popupLimits = popup->layoutprefs();
		minimax limits = box->layoutprefs();
		// Wide enough for the whole pop-up where the box puts it
		EXPECT_GE(limits.mini.x, popupLimits.mini.x + popup->Frame().left);
		EXPECT_EQ(30 + popupLimits.mini.y + 6, limits.mini.y);

		box->layout(BRect(0, 0, 399, 299));
		EXPECT_EQ(popupLimits.mini.y, child->Frame().top);
		EXPECT_EQ(popupLimits.mini.x, popup->Frame().Width());
		EXPECT_EQ(popupLimits.mini.y, popup->Frame().Height());
		EXPECT_EQ(box, popup->Parent());
	});
	window->Lock();
	window->Quit();
}


TEST(MBoxDeathTest, AChildThatIsNoLayoutViewStopsInTheDebugger)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	EXPECT_DEATH({
		MBox box(B_FANCY_BORDER, "Label", NULL);
		box.AddChild(new BView(BRect(0, 0, 10, 10), "plain", 0, 0));
	}, "MBox child must be an MView");
}

}	// namespace
