// The bar's motion: sliding almost off the screen when idle and back when
// the pointer touches it, and moving to the edge it is dragged to.
#include "BarTestSupport.h"

#include "WQLSettings.h"

#include <PopUpMenu.h>

using namespace bartest;

namespace {

// Takes and releases the lock on each call, so polling it with WaitFor does not hold up the bar's
// motion.
bool
SlidAway(LauncherRun& launcher)
{
	bool hidden = false;
	launcher.Locked([&]() { hidden = launcher.Bar()->SlidAway(); });
	return hidden;
}


uint32
Position(LauncherRun& launcher)
{
	uint32 position = 0;
	launcher.Locked([&]() { position = launcher.Bar()->Position(); });
	return position;
}


TEST_F(BarTest, IdleBarSlidesAwayAndBackWhenTouched)
{
	// Replaces the settings from SetUp, which switch auto-hide off; it has to come before Start.
	WriteSettings(64, kBottom, true);
	fLauncher.Start();
	BRect docked = fLauncher.DockedFrame();
	ASSERT_FLOAT_EQ(kScreen.bottom, docked.bottom);

	// The pointer leaves the bar, and nothing happens on it.
	TestDisplay::MoveMouse(fLauncher.BackgroundPoint());
	// Crossing the bar first makes the pointer really leave it, instead of never having been
	// there.
	TestDisplay::MoveMouse(BPoint(10, 10));
	// Read after the pointer has left, so the measured time can come out slightly short of the
	// bar's one-second delay. The bound of 900000 microseconds allows for that.
	bigtime_t idleSince = system_time();
	ASSERT_TRUE(WaitFor([&]() { return SlidAway(fLauncher); }, 5000000));
	EXPECT_GT(system_time() - idleSince, 900000);
	// 16 rows stay on the screen.
	BRect hidden = fLauncher.WindowFrame();
	// Rows are counted inclusively: 767 - 15 = 752, and rows 752 to 767 make 16.
	EXPECT_FLOAT_EQ(kScreen.bottom - 15, hidden.top);
	EXPECT_FLOAT_EQ(docked.left, hidden.left);

	// Touching the strip brings it back, docked exactly.
	TestDisplay::MoveMouse(BPoint((hidden.left + hidden.right) / 2,
		kScreen.bottom - 5));
	ASSERT_TRUE(WaitFor([&]() { return !SlidAway(fLauncher); }, 3000000));
	EXPECT_EQ(docked, fLauncher.WindowFrame());
}


TEST_F(BarTest, BarStaysWhileAutoHideIsOffOrAnItemIsHeld)
{
	WriteSettings(64, kLeft, false);
	fLauncher.Start();
	TestDisplay::MoveMouse(BPoint(900, 10));
	// Longer than the one-second idle delay, so a bar that was going to slide would have started
	// by now.
	snooze(1500000);
	EXPECT_FALSE(SlidAway(fLauncher));
	EXPECT_FLOAT_EQ(0, fLauncher.WindowFrame().left);

	// Switched on: the bar goes; a held item keeps it.
	fLauncher.Locked([&]() { fLauncher.Bar()->Settings()->SetAutoHide(true); });
	ASSERT_TRUE(WaitFor([&]() { return SlidAway(fLauncher); }, 3000000));
	// Puts the right edge at 15, which leaves columns 0 to 15. For a Width() of 99 the left edge
	// is at -84, and -84 + 99 = 15.
	EXPECT_FLOAT_EQ(-(fLauncher.WindowFrame().Width() - 15),
		fLauncher.WindowFrame().left);

	// Switched off while hidden: back at the next tick.
	fLauncher.Locked([&]() {
		fLauncher.Bar()->Settings()->SetAutoHide(false);
	});
	ASSERT_TRUE(WaitFor([&]() { return !SlidAway(fLauncher); }, 1000000));
	EXPECT_FLOAT_EQ(0, fLauncher.WindowFrame().left);

	fLauncher.Locked([&]() { fLauncher.Bar()->Settings()->SetAutoHide(true); });
	// The centre is only on the screen because the bar was seen to be back first.
	TestDisplay::MoveMouse(fLauncher.ItemCenter(1));
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	// The button stays down while the pointer is far from the bar, so only the held item can keep
	// it from sliding.
	TestDisplay::MoveMouse(BPoint(900, 10));
	snooze(1500000);
	EXPECT_FALSE(SlidAway(fLauncher));
	TestDisplay::ReleaseButtons();
	// Sliding away after the release shows that the hold, and not the setting, kept the bar in
	// place.
	EXPECT_TRUE(WaitFor([&]() { return SlidAway(fLauncher); }, 3000000));
}


TEST_F(BarTest, ScreenDivisionChoosesTheEdge)
{
	fLauncher.Start();
	// These are the largest coordinates, 1023 and 767, not the pixel counts. The left area thus
	// ends at 255.75, and the point at 256.25 already falls into the gap; the top area still holds
	// 767.25, while 768.25 belongs to the right.
	const float W = kScreen.Width();
	const float H = kScreen.Height();
	const struct {
		BPoint	point;
		uint32	orientation;
		uint32	position;
	} table[] = {
		{ BPoint(0, 0), kVertical, kLeft },
		{ BPoint(W * 0.25f, H * 0.75f), kVertical, kLeft },
		{ BPoint(W * 0.5f, H * 0.25f), kHorizontal, kTop },
		{ BPoint(W * 0.5f, H * 0.75f), kHorizontal, kBottom },
		// The edges of the areas belong to both: the first one wins.
		{ BPoint(W * 0.75f, 10), kHorizontal, kTop },
		{ BPoint(W * 0.75f + 1, 10), kVertical, kRight },
		{ BPoint(W, H), kVertical, kRight },
		{ BPoint(W * 0.5f, H * 0.5f - 1), kHorizontal, kTop },
		// Between the left quarter and the top's area: no edge.
		{ BPoint(W * 0.25f + 0.5f, 100), kNoEdge, kNoEdge },
		{ BPoint(-5, 100), kNoEdge, kNoEdge },
	};
	fLauncher.Locked([&]() {
		for (const auto& row : table) {
			// The pair holds the orientation first and the edge second; a point that chooses no
			// edge gives kNoEdge for both.
			uintxx posture = fLauncher.Bar()->OrientationFor(row.point, false);
			EXPECT_EQ(row.orientation, posture.first)
				<< row.point.x << ", " << row.point.y;
			EXPECT_EQ(row.position, posture.second)
				<< row.point.x << ", " << row.point.y;
		}
	});
}


TEST_F(BarTest, DraggingTheBarMovesItToAnotherEdge)
{
	fLauncher.Start();
	TestDisplay::MoveMouse(fLauncher.BackgroundPoint());
	TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
	// The mover starts with the press itself, before the pointer has moved.
	EXPECT_TRUE(fLauncher.Bar()->MoverRunning());
	// x = 60 lies in the left quarter, which ends at 255.75. The later point (500, 100) lies
	// between the side areas and above the middle at 383.5, so it chooses the top. One press
	// covers both changes, and each is awaited so that the first is not skipped.
	TestDisplay::MoveMouse(BPoint(60, 400));
	ASSERT_TRUE(WaitFor([&]() { return Position(fLauncher) == kLeft; }));
	TestDisplay::MoveMouse(BPoint(500, 100));
	ASSERT_TRUE(WaitFor([&]() { return Position(fLauncher) == kTop; }));
	TestDisplay::ReleaseButtons();
	// The frame is measured only after the mover has ended, since it could still change the bar
	// until then.
	ASSERT_TRUE(WaitFor([&]() { return !fLauncher.Bar()->MoverRunning(); }));
	TestDisplay::WaitForIdle();

	// Docked on the top edge, centred, laid out as a row.
	BRect frame = fLauncher.WindowFrame();
	EXPECT_FLOAT_EQ(0, frame.top);
	EXPECT_FLOAT_EQ(kScreen.Width() / 2, (frame.left + frame.right) / 2);
	EXPECT_FLOAT_EQ(18, fLauncher.ItemFrames()[0].top);
	// The launcher has to be gone before its stored settings are read back.
	fLauncher.Quit();
	WQLSettings stored(NULL);
	EXPECT_EQ(kTop, stored.Position());
}


// Each row tries one reason alone: the lock with the settings window closed, then the open window
// with the lock off. The window is not closed again, so that row has to stay last.
TEST_F(BarTest, LockedOrWhileSettingsAreOpenTheBarStays)
{
	WriteSettings(64, kBottom, true, true);
	fLauncher.Start();
	const struct {
		bool	lock;
		bool	settingsOpen;
	} table[] = {
		{ true, false },
		{ false, true },
	};
	for (const auto& row : table) {
		fLauncher.Locked([&]() {
			fLauncher.Bar()->Settings()->SetLockPosition(row.lock);
			if (row.settingsOpen)
				fLauncher.Bar()->Settings()->Show();
		});
		if (row.settingsOpen) {
			ASSERT_TRUE(WaitFor([&]() {
				return !fLauncher.Bar()->Settings()->WindowClosed();
			}));
		}
		TestDisplay::MoveMouse(fLauncher.BackgroundPoint());
		TestDisplay::PressButtons(B_PRIMARY_MOUSE_BUTTON);
		EXPECT_FALSE(fLauncher.Bar()->MoverRunning());
		// The same point moves an unlocked bar to the left edge in the drag test, so staying at
		// the bottom is not down to the choice of point.
		TestDisplay::MoveMouse(BPoint(60, 400));
		// Gives a mover, had one been started, time to act before the position is checked.
		snooze(300000);
		TestDisplay::ReleaseButtons();
		EXPECT_EQ(kBottom, Position(fLauncher));
	}
}


TEST_F(BarTest, SecondaryPressOpensTheMenuAndMovesNothing)
{
	fLauncher.Start();
	TestDisplay::MoveMouse(fLauncher.BackgroundPoint());
	TestDisplay::PressButtons(B_SECONDARY_MOUSE_BUTTON);
	EXPECT_TRUE(WaitFor([&]() {
		return fLauncher.Bar()->BarMenu()->Window() != NULL;
	}));
	// Waits instead of checking once, so a mover may run briefly after the press. It must end
	// while the button is still down, without the release ending it.
	EXPECT_TRUE(WaitFor([&]() { return !fLauncher.Bar()->MoverRunning(); },
		1000000));
	TestDisplay::ReleaseButtons();
	EXPECT_EQ(kBottom, Position(fLauncher));
}

}	// namespace
