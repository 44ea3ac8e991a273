// Scroll bars follow their target however it is scrolled.
#include <gtest/gtest.h>

#include <ScrollBar.h>
#include <ScrollView.h>

#include "ControlsTestSupport.h"

using namespace ctltest;


TEST(ControlsScrollBar, BarsFollowAnyTargetScrolledByCode)
{
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299));
	// A plain view with no scrolling code of its own.
	BView* target = new BView(BRect(0, 0, 149, 99), "target", B_FOLLOW_NONE,
		B_WILL_DRAW);
	BScrollView* scroll = new BScrollView("scroll", target, B_FOLLOW_NONE, 0,
		true, true);
	window->AddChild(scroll);
	Shown shown(window);

	ASSERT_TRUE(window->Lock());
	BScrollBar* horizontal = scroll->ScrollBar(B_HORIZONTAL);
	BScrollBar* vertical = scroll->ScrollBar(B_VERTICAL);
	horizontal->SetRange(0, 300);
	vertical->SetRange(0, 400);

	struct Case {
		const char* what;
		BPoint scrollTo;	// or, with byX/byY, the start of a ScrollBy
		float byX, byY;
		BPoint expected;
	};
	const Case cases[] = {
		{"both", BPoint(40, 120), 0, 0, BPoint(40, 120)},
		{"vertical only", BPoint(40, 10), 0, 0, BPoint(40, 10)},
		{"by", BPoint(40, 10), 25, 35, BPoint(65, 45)},
		{"back to the start", BPoint(0, 0), 0, 0, BPoint(0, 0)},
		// The bars keep to their range, and the view with them.
		{"past the range", BPoint(500, 900), 0, 0, BPoint(300, 400)},
	};
	for (const Case& c : cases) {
		target->ScrollTo(c.scrollTo);
		if (c.byX != 0 || c.byY != 0)
			target->ScrollBy(c.byX, c.byY);
		EXPECT_EQ(horizontal->Value(), c.expected.x) << c.what;
		EXPECT_EQ(vertical->Value(), c.expected.y) << c.what;
		EXPECT_EQ(target->Bounds().LeftTop(), c.expected) << c.what;
	}

	// Moving a bar still scrolls the view.
	vertical->SetValue(77);
	EXPECT_EQ(target->Bounds().top, 77);
	EXPECT_EQ(horizontal->Value(), 300);
	window->Unlock();
}
