// The view scaler on a headless window: the frames it records and prints,
// views and windows scaled from those frames (also from the window's own
// thread and with its lock already held), drawing at the new scale, and
// views or windows that have gone in the meantime.
#include <ViewScaler.h>

#include <Message.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>

#include <memory>
#include <string>

using BPrivate::TestDisplay;


namespace {

const BRect kWindowFrame(100, 100, 399, 299);
const rgb_color kRed = { 255, 0, 0, 255 };
const uint32 kScaleByTwo = 'scl2';


// Fills a 10 by 10 square at its origin, in its own (scaled) coordinates.
class SquareView : public BView {
public:
	SquareView(BRect frame, const char* name, bool square)
		:
		BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW),
		fSquare(square)
	{
		SetViewColor(255, 255, 255);
	}

	virtual void Draw(BRect updateRect)
	{
		(void)updateRect;
		if (!fSquare)
			return;
		SetHighColor(kRed);
		FillRect(BRect(0, 0, 9, 9));
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == kScaleByTwo && scaler != NULL) {
			scaler->Scale(2.0);
			return;
		}
		BView::MessageReceived(message);
	}

	LViewScaler* scaler = NULL;

private:
	bool fSquare;
};


class ViewScalerTest : public testing::Test {
protected:
	static void SetUpTestSuite() { TestDisplay::UseHeadless(800, 600, 1); }

	void SetUp() override
	{
		fWindow = new BWindow(kWindowFrame, "scaled", B_TITLED_WINDOW, 0);
		// Deep enough inside the target that the inner square stays in the
		// window when the target grows around its centre.
		fTarget = new SquareView(BRect(0, 0, 199, 149), "target", false);
		fFirst = new BView(BRect(40, 30, 139, 119), "first", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fInner = new SquareView(BRect(20, 20, 49, 49), "inner", true);
		fSecond = new BView(BRect(150, 10, 189, 49), "second",
			B_FOLLOW_NONE, B_WILL_DRAW);
		fFirst->AddChild(fInner);
		fTarget->AddChild(fFirst);
		fTarget->AddChild(fSecond);
		fWindow->AddChild(fTarget);
		fWindow->Show();
		ASSERT_TRUE(TestDisplay::WaitForIdle());
	}

	void TearDown() override
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}

	BRect FrameOf(BView* view)
	{
		EXPECT_TRUE(fWindow->Lock());
		BRect frame = view->Frame();
		fWindow->Unlock();
		return frame;
	}

	BRect WindowFrame()
	{
		EXPECT_TRUE(fWindow->Lock());
		BRect frame = fWindow->Frame();
		fWindow->Unlock();
		return frame;
	}

	// The red pixels' bounding box in window coordinates; an invalid
	// rectangle when there are none.
	BRect RedArea()
	{
		BRect area(1, 1, 0, 0);
		BRect bounds = WindowFrame().OffsetToCopy(0, 0);
		for (int32 y = 0; y <= (int32)bounds.bottom; y++) {
			for (int32 x = 0; x <= (int32)bounds.right; x++) {
				rgb_color pixel = TestDisplay::WindowPixel(fWindow,
					BPoint(x, y));
				if (pixel.red != 255 || pixel.green != 0 || pixel.blue != 0)
					continue;
				if (!area.IsValid())
					area.Set(x, y, x, y);
				else {
					area.left = std::min(area.left, (float)x);
					area.top = std::min(area.top, (float)y);
					area.right = std::max(area.right, (float)x);
					area.bottom = std::max(area.bottom, (float)y);
				}
			}
		}
		return area;
	}

	BWindow* fWindow = NULL;
	SquareView* fTarget = NULL;
	BView* fFirst = NULL;
	SquareView* fInner = NULL;
	BView* fSecond = NULL;
};


void
ExpectNear(BRect actual, BRect expected)
{
	EXPECT_NEAR(actual.left, expected.left, 0.51) << "left";
	EXPECT_NEAR(actual.top, expected.top, 0.51) << "top";
	EXPECT_NEAR(actual.right, expected.right, 0.51) << "right";
	EXPECT_NEAR(actual.bottom, expected.bottom, 0.51) << "bottom";
}

}	// namespace


TEST_F(ViewScalerTest, RecordsTheTreeDepthFirstAndPrintsIt)
{
	LViewScaler scaler(fTarget, 0);
	EXPECT_EQ(scaler.TargetView(), fTarget);

	testing::internal::CaptureStdout();
	scaler.PrintHash();
	std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ(printed,
		"\tLScaler Rect Hash\n"
		"Entries 4\n"
		"Entry\t\tRect\n"
		"0\tBRect(l:0.0, t:0.0, r:199.0, b:149.0)\n"
		"1\tBRect(l:40.0, t:30.0, r:139.0, b:119.0)\n"
		"2\tBRect(l:20.0, t:20.0, r:49.0, b:49.0)\n"
		"3\tBRect(l:150.0, t:10.0, r:189.0, b:49.0)\n"
		"\n\tWindow Center (249, 199)\n");

	// Recorded again after the tree changed.
	ASSERT_TRUE(fWindow->Lock());
	fSecond->AddChild(new BView(BRect(0, 0, 4, 4), "late", B_FOLLOW_NONE, 0));
	scaler.DoHash();
	fWindow->Unlock();
	testing::internal::CaptureStdout();
	scaler.PrintHash();
	printed = testing::internal::GetCapturedStdout();
	EXPECT_NE(printed.find("Entries 5\n"), std::string::npos);
	EXPECT_NE(printed.find("4\tBRect(l:0.0, t:0.0, r:4.0, b:4.0)\n"),
		std::string::npos);
}


TEST_F(ViewScalerTest, ScalesFromTheRecordedFramesKeepingTheTargetCentred)
{
	LViewScaler scaler(fTarget, 0);
	EXPECT_EQ(RedArea(), BRect(60, 50, 69, 59));

	scaler.Scale(2.0);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	// The target's centre, (199 / 2, 149 / 2), stays where it was.
	ExpectNear(FrameOf(fTarget), BRect(-99.5, -74.5, 298.5, 223.5));
	ExpectNear(FrameOf(fFirst), BRect(80, 60, 278, 238));
	ExpectNear(FrameOf(fInner), BRect(40, 40, 98, 98));
	ExpectNear(FrameOf(fSecond), BRect(300, 20, 378, 98));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fTarget->Scale(), 2.0f);
	EXPECT_EQ(fInner->Scale(), 2.0f);
	fWindow->Unlock();
	EXPECT_EQ(WindowFrame(), kWindowFrame);
	// The inner square is drawn twice as large where the inner view now
	// lies: -99.5 + 80 + 40 across, -74.5 + 60 + 40 down.
	BRect red = RedArea();
	EXPECT_NEAR(red.Width() + 1, 20, 1.01);
	EXPECT_NEAR(red.Height() + 1, 20, 1.01);
	EXPECT_NEAR(red.left, 20.5, 1.01);
	EXPECT_NEAR(red.top, 25.5, 1.01);

	// Back to 1: the recorded layout, not half of the scaled one.
	scaler.Scale(1.0);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	ExpectNear(FrameOf(fTarget), BRect(0, 0, 199, 149));
	ExpectNear(FrameOf(fFirst), BRect(40, 30, 139, 119));
	ExpectNear(FrameOf(fInner), BRect(20, 20, 49, 49));
	EXPECT_EQ(RedArea(), BRect(60, 50, 69, 59));
}


TEST_F(ViewScalerTest, ScalesTheWindowAroundItsCentre)
{
	struct Case {
		float factor;
		bool fromFrame;
	} cases[] = { { 0.5, false }, { 1.5, false }, { 2.0, true } };
	const BRect kOtherFrame(200, 150, 299, 249);
	for (const Case& test : cases) {
		SCOPED_TRACE(test.factor);
		BRect from = test.fromFrame ? kOtherFrame : kWindowFrame;
		std::unique_ptr<LViewScaler> scaler(test.fromFrame
			? new LViewScaler(from, fWindow, 1)
			: new LViewScaler(fWindow, 1));
		EXPECT_EQ(scaler->TargetView(), fTarget);
		scaler->Scale(test.factor);
		ASSERT_TRUE(TestDisplay::WaitForIdle());
		BRect frame = WindowFrame();
		EXPECT_NEAR(frame.Width(), from.Width() * test.factor, 1.01);
		EXPECT_NEAR(frame.Height(), from.Height() * test.factor, 1.01);
		EXPECT_NEAR((frame.left + frame.right) / 2,
			(from.left + from.right) / 2, 1.01);
		EXPECT_NEAR((frame.top + frame.bottom) / 2,
			(from.top + from.bottom) / 2, 1.01);
		// The target is not kept centred when the window is scaled: it
		// goes to its recorded place times the factor, like the others.
		float f = test.factor;
		ExpectNear(FrameOf(fTarget), BRect(0, 0, 199 * f, 149 * f));
		ExpectNear(FrameOf(fSecond),
			BRect(150 * f, 10 * f, 189 * f, 49 * f));

		// Back to the recorded views, and the window where it was.
		scaler->Scale(1.0);
		ASSERT_TRUE(fWindow->Lock());
		fWindow->ResizeTo(kWindowFrame.Width(), kWindowFrame.Height());
		fWindow->MoveTo(kWindowFrame.LeftTop());
		fWindow->Unlock();
		ExpectNear(FrameOf(fSecond), BRect(150, 10, 189, 49));
	}
}


TEST_F(ViewScalerTest, WorksWithTheLockHeldAndFromTheWindowThread)
{
	// Made by a thread that holds the lock: recorded there, no deadlock.
	ASSERT_TRUE(fWindow->Lock());
	LViewScaler scaler(fTarget, 0);
	scaler.Scale(2.0);
	EXPECT_EQ(fTarget->Scale(), 2.0f);
	fWindow->Unlock();
	ExpectNear(FrameOf(fFirst), BRect(80, 60, 278, 238));

	// From the window's own thread, in a message handler.
	scaler.Scale(1.0);
	ExpectNear(FrameOf(fFirst), BRect(40, 30, 139, 119));
	ASSERT_TRUE(fWindow->Lock());
	fTarget->scaler = &scaler;
	fWindow->Unlock();
	fWindow->PostMessage(kScaleByTwo, fTarget);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	ExpectNear(FrameOf(fFirst), BRect(80, 60, 278, 238));
	ASSERT_TRUE(fWindow->Lock());
	fTarget->scaler = NULL;
	fWindow->Unlock();
}


TEST_F(ViewScalerTest, ViewsAndWindowsThatHaveGoneAreLeftAlone)
{
	LViewScaler scaler(fTarget, 1);

	// A recorded view removed and deleted: the others are still scaled.
	ASSERT_TRUE(fWindow->Lock());
	fFirst->RemoveSelf();
	delete fFirst;
	fFirst = NULL;
	fInner = NULL;
	fWindow->Unlock();
	scaler.Scale(2.0);
	ExpectNear(FrameOf(fSecond), BRect(300, 20, 378, 98));

	// The window quit: nothing is touched.
	ASSERT_TRUE(fWindow->Lock());
	fWindow->Quit();
	fWindow = NULL;
	scaler.Scale(0.5);
	scaler.Scale(1.0);
}


TEST_F(ViewScalerTest, AWindowWithoutChildrenGivesNoTarget)
{
	BWindow* window = new BWindow(kWindowFrame, "empty", B_TITLED_WINDOW, 0);
	window->Show();
	ASSERT_TRUE(TestDisplay::WaitForIdle());

	for (int32 i = 0; i < 2; i++) {
		testing::internal::CaptureStderr();
		std::unique_ptr<LViewScaler> scaler(i == 0
			? new LViewScaler(window, 1)
			: new LViewScaler(BRect(0, 0, 9, 9), window, 1));
		EXPECT_EQ(testing::internal::GetCapturedStderr(),
			"The scaler requires the window to have a child view!\n");
		EXPECT_EQ(scaler->TargetView(), nullptr);
		scaler->Scale(2.0);
		testing::internal::CaptureStdout();
		scaler->PrintHash();
		std::string printed = testing::internal::GetCapturedStdout();
		EXPECT_NE(printed.find("Entries 0\n"), std::string::npos);
	}
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Frame(), kWindowFrame);
	window->Quit();
}
