// The program's window: shaped to frame 1 when it opens, reshaped to the
// next frame on each pulse, and moved by a drag with the primary button
// only, one drag at a time.
#include "BurnTestSupport.h"

#include "BurnApp.h"
#include "BurnView.h"

#include <Bitmap.h>
#include <Window.h>

#include <stdlib.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace burntest;

namespace {

const rgb_color kMagenta = { 255, 0, 255, 255 };
// On the log, inside every frame's shape.
const BPoint kGrip(70, 200);
const char* const kMoverName = "Moving window...";


rgb_color
Pixel(const BBitmap* bitmap, int32 x, int32 y)
{
	const uint8* p = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow()
		+ x * 4;
	return rgb_color{ p[2], p[1], p[0], 255 };
}


// A hidden view that notes the animation's frame at every pulse.
class PulseProbe : public BView {
public:
	PulseProbe(DView* animation)
		:
		BView(BRect(0, 0, 0, 0), "pulse probe", B_FOLLOW_NONE,
			B_PULSE_NEEDED),
		fAnimation(animation)
	{
		Hide();
	}

	void Pulse() override
	{
		std::lock_guard<std::mutex> lock(fLock);
		fSeen.push_back(fAnimation->FrameIndex());
	}

	std::vector<int32> Seen()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fSeen;
	}

private:
	DView* fAnimation;
	std::mutex fLock;
	std::vector<int32> fSeen;
};


class BurnWindowTest : public ::testing::Test {
protected:
	void TearDown() override { fApp.Quit(); }

	void Start(bigtime_t pulseRate)
	{
		fApp.Start([pulseRate]() -> BApplication* {
			return new app(kBurnSignature, pulseRate);
		});
		app* burn = (app*)fApp.Application();
		// Loading and shaping the frames takes long on a loaded machine.
		ASSERT_TRUE(WaitFor([&]() { return burn->Window() != NULL; },
			120000000));
		fWindow = burn->Window();
		fView = burn->AnimView();
		TestDisplay::WaitForIdle();
		ASSERT_TRUE(fWindow->Lock());
		bool ready = fView->IsReady();
		fWindow->Unlock();
		ASSERT_TRUE(ready);
	}

	int32 FrameIndex()
	{
		fWindow->Lock();
		int32 index = fView->FrameIndex();
		fWindow->Unlock();
		return index;
	}

	BRect Frame()
	{
		fWindow->Lock();
		BRect frame = fWindow->Frame();
		fWindow->Unlock();
		return frame;
	}

	// The pixels where the window's shape and the frame's opaque pixels
	// disagree.
	int32 ShapeMismatches(int32 index)
	{
		fWindow->Lock();
		const BBitmap* frame = fView->FrameBitmap(index);
		fWindow->Unlock();
		int32 mismatches = 0;
		BRect bounds = frame->Bounds();
		for (int32 y = 0; y <= bounds.IntegerHeight(); y++) {
			for (int32 x = 0; x <= bounds.IntegerWidth(); x++) {
				rgb_color pixel = Pixel(frame, x, y);
				bool opaque = !(abs(pixel.red - 255) <= 3
					&& pixel.green <= 3 && abs(pixel.blue - 255) <= 3);
				if (opaque != TestDisplay::WindowShapeContains(fWindow,
						BPoint(x, y))) {
					mismatches++;
				}
			}
		}
		return mismatches;
	}

	AppRun fApp;
	BWindow* fWindow = NULL;
	DView* fView = NULL;
};


TEST_F(BurnWindowTest, OpensWithFrameOnesSizeShapeAndPicture)
{
	// Pulses far apart: nothing moves on while the test looks.
	Start(60000000);
	EXPECT_EQ(0, FrameIndex());
	fWindow->Lock();
	BRect first = fView->FrameBitmap(0)->Bounds();
	for (int32 i = 1; i < kFrameCount; i++) {
		// Every frame has its shape.
		EXPECT_NE(nullptr, fView->FrameShape(i));
	}
	EXPECT_EQ(B_NO_BORDER_WINDOW_LOOK, fWindow->Look());
	fWindow->Unlock();
	EXPECT_FLOAT_EQ(first.Width(), Frame().Width());
	EXPECT_FLOAT_EQ(first.Height(), Frame().Height());
	EXPECT_EQ(0, ShapeMismatches(0));
	// Its corner is cut away; the log is in.
	EXPECT_FALSE(TestDisplay::WindowShapeContains(fWindow, BPoint(0, 0)));
	EXPECT_TRUE(TestDisplay::WindowShapeContains(fWindow, kGrip));

	// What it shows is the frame.
	fWindow->Lock();
	rgb_color expected = Pixel(fView->FrameBitmap(0), 70, 200);
	fWindow->Unlock();
	rgb_color shown = TestDisplay::WindowPixel(fWindow, kGrip);
	EXPECT_EQ(expected.red, shown.red);
	EXPECT_EQ(expected.green, shown.green);
	EXPECT_EQ(expected.blue, shown.blue);
}


TEST_F(BurnWindowTest, PulsesReshapeTheWindowThroughFramesTwoToFive)
{
	Start(60000000);
	// Frame 1 opens the show only: 2, 3, 4, 5, 2, 3, ...
	const int32 expected[] = { 1, 2, 3, 4, 1, 2 };
	for (int32 index : expected) {
		SCOPED_TRACE(testing::Message() << "frame " << index + 1);
		fWindow->Lock();
		fView->Pulse();
		EXPECT_EQ(index, fView->FrameIndex());
		fWindow->Unlock();
		TestDisplay::WaitForIdle();
		EXPECT_EQ(0, ShapeMismatches(index));
	}
}


TEST_F(BurnWindowTest, TheWindowsOwnPulsesAnimateIt)
{
	// The program's own rate.
	Start(kWindowPulseRate);
	// Pulses go to the window's views in order, so a view added after the
	// animation sees the frame each pulse left, however late the test runs.
	PulseProbe* probe = new PulseProbe(fView);
	fWindow->Lock();
	fWindow->AddChild(probe);
	fWindow->Unlock();
	// Frames 2 to 5 come in turn; once the first pulse is past, frame 1
	// never comes back.
	ASSERT_TRUE(WaitFor([&]() { return probe->Seen().size() >= 9; },
		60000000));
	std::vector<int32> seen = probe->Seen();
	for (size_t i = 0; i < seen.size(); i++) {
		SCOPED_TRACE(testing::Message() << "pulse " << i);
		EXPECT_NE(0, seen[i]);
		if (i > 0) {
			EXPECT_EQ(seen[i - 1] % 4 + 1, seen[i]);
		}
	}
}


TEST_F(BurnWindowTest, PrimaryDragMovesTheWindowOtherButtonsDoNot)
{
	Start(60000000);
	fWindow->Lock();
	fWindow->MoveTo(200, 100);
	fWindow->Unlock();
	TestDisplay::WaitForIdle();

	struct Case {
		uint32 buttons;
		bool moves;
	} cases[] = {
		{ B_SECONDARY_MOUSE_BUTTON, false },
		{ B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON, false },
		{ B_PRIMARY_MOUSE_BUTTON, true },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << "buttons " << test.buttons);
		BRect before = Frame();
		BPoint from = before.LeftTop() + kGrip;
		BPoint offset(60, -40);
		TestDisplay::MoveMouse(from);
		TestDisplay::PressButtons(test.buttons);
		// The drag thread looks at the pointer from its start on.
		bool mover = WaitFor([]() {
			return find_thread(kMoverName) >= 0;
		}, test.moves ? 2000000 : 50000);
		EXPECT_EQ(test.moves, mover);
		for (int32 step = 1; step <= 3; step++)
			TestDisplay::MoveMouse(from + BPoint(offset.x * step / 3,
				offset.y * step / 3));
		if (test.moves) {
			EXPECT_TRUE(WaitFor([&]() {
				return Frame().LeftTop() == before.LeftTop() + offset;
			}, 2000000)) << "at " << Frame().left << "," << Frame().top;
		} else {
			snooze(50000);
			EXPECT_EQ(before, Frame());
		}
		TestDisplay::ReleaseButtons();
		EXPECT_TRUE(WaitFor([]() { return find_thread(kMoverName) < 0; }));
	}
}


TEST_F(BurnWindowTest, OnlyOneDragThreadMovesTheWindow)
{
	Start(60000000);
	fWindow->Lock();
	fWindow->MoveTo(200, 100);
	fWindow->Unlock();
	TestDisplay::WaitForIdle();

	BPoint from = Frame().LeftTop() + kGrip;
	TestDisplay::MoveMouse(from);
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	// A second press reaches the view while the first drag runs.
	fWindow->Lock();
	fView->MouseDown(kGrip);
	fWindow->Unlock();
	snooze(20000);

	TestDisplay::MoveMouse(from + BPoint(30, 25));
	EXPECT_TRUE(WaitFor([&]() {
		return Frame().LeftTop() == BPoint(230, 125);
	}, 2000000));
	// Two movers would have moved it twice as far.
	snooze(30000);
	EXPECT_EQ(BPoint(230, 125), Frame().LeftTop());
	TestDisplay::ReleaseButtons();
	ASSERT_TRUE(WaitFor([]() { return find_thread(kMoverName) < 0; }));

	// After the release the window stays where it is.
	TestDisplay::MoveMouse(from + BPoint(80, 80));
	snooze(30000);
	EXPECT_EQ(BPoint(230, 125), Frame().LeftTop());
}


// The drag is measured from the press: the pointer moved before the drag
// thread first looks (here it waits for the window, which the test holds
// over the press and the move) still moves the window all the way.
TEST_F(BurnWindowTest, ADragMadeBeforeTheThreadLooksCounts)
{
	ASSERT_NO_FATAL_FAILURE(Start(60000000));
	fWindow->Lock();
	fWindow->MoveTo(200, 100);
	fWindow->Unlock();
	TestDisplay::WaitForIdle();

	// The button goes down away from the window, so only the press below
	// starts a drag.
	TestDisplay::MoveMouse(BPoint(5, 5));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	BPoint from = Frame().LeftTop() + kGrip;
	const BPoint offset(45, -35);

	ASSERT_TRUE(fWindow->Lock());
	fView->MouseDown(kGrip);
	// The move is made while the window is held; it is waited for by
	// its own thread, which waits for the window in turn.
	std::thread mover([&]() { TestDisplay::MoveMouse(from + offset); });
	bool moved = WaitFor([&]() {
		BPoint point;
		uint32 buttons;
		fView->GetMouse(&point, &buttons, false);
		return fView->ConvertToScreen(point) == from + offset;
	}, 5000000);
	fWindow->Unlock();
	mover.join();
	ASSERT_TRUE(moved);

	EXPECT_TRUE(WaitFor([&]() {
		return Frame().LeftTop() == BPoint(200, 100) + offset;
	}, 5000000)) << "at " << Frame().left << "," << Frame().top;
	TestDisplay::ReleaseButtons();
	EXPECT_TRUE(WaitFor([]() { return find_thread(kMoverName) < 0; }));
}

}
