// The bar's motion: sliding almost off the screen when idle and back when
// touched (the timer thread), and moving to the edge it is dragged to
// (one mover thread per press on the bar).
#include "WQLView.h"

#include "LaunchItem.h"
#include "Utilities.h"
#include "WQLSettings.h"

#include <Screen.h>
#include <Window.h>

#include <math.h>

namespace {

const bigtime_t kTimerPeriod = 20000;
const bigtime_t kMoverPeriod = 125000;
// Microseconds between the one-pixel moves of a slide; 85 moves take about 0.17 seconds plus the
// time of the moves themselves.
const bigtime_t kSlideStep = 2000;

}	// namespace


bool
PWQLView::MoverRunning() const
{
	return fMover.IsActive();
}


// Looks at the pointer once per period and starts a slide when the bar's state no longer fits. A
// slide runs with the looper locked, so the window handles no messages until it is over. A failed
// sleep or lock ends the thread.
void
PWQLView::TimerThread()
{
	while (fTimer.Sleep(kTimerPeriod)) {
		if (!fTimer.LockLooperOf(this))
			return;
		BPoint where;
		uint32 buttons = 0;
		GetMouse(&where, &buttons, true);
		bool inside = Bounds().Contains(where);
		// A hidden bar also returns without the pointer, for instance once auto-hide is switched
		// off.
		if (fHidden && (inside || !NeedsToHide()))
			AnimateUnhide();
		else if (!fHidden && !inside && NeedsToHide())
			AnimateHide();
		UnlockLooper();
	}
}


// True when auto-hide is on, the bar has been idle for longer than fHideDelay (one second as set
// by Init()), no mover runs and no button is pressed. The caller holds the looper lock, as the
// children are walked.
bool
PWQLView::NeedsToHide()
{
	if (!fSettings->AutoHide())
		return false;
	if (system_time() - fLastActivity <= fHideDelay)
		return false;
	if (fMover.IsActive())
		return false;
	for (int32 i = 0; i < CountChildren(); i++) {
		LaunchItem* item = dynamic_cast<LaunchItem*>(ChildAt(i));
		if (item != NULL && item->Mode() == kItemPressed)
			return false;
	}
	return true;
}


void
PWQLView::AnimateHide()
{
	if (fHidden)
		return;
	BRect frame = Window()->Frame();
	float extent;
	if (fPosition == kBottom || fPosition == kTop)
		extent = frame.Height();
	else if (fPosition == kLeft || fPosition == kRight)
		extent = frame.Width();
	else {
		DPrint("AnimateHide: no edge %s\n", NameFer(fPosition));
		return;
	}
	// Height() is one less than the rows, so a height of 100 means 101 rows. The bar moves 85 and
	// 16 rows remain.
	float distance = extent - 15;
	if (distance <= 0)
		return;

	// Whole pixels for a whole distance; 16 rows or columns stay on the
	// screen.
	float step = truncf(distance) / distance;
	BPoint where = frame.LeftTop();
	for (float moved = 1; moved <= distance; moved += step) {
		switch (fPosition) {
			case kBottom: where.y += step; break;
			case kTop: where.y -= step; break;
			case kLeft: where.x -= step; break;
			case kRight: where.x += step; break;
		}
		Window()->MoveTo(where);
		snooze(kSlideStep);
	}
	// Set once the slide is done; the early returns leave it false, so the timer tries again.
	fHidden = true;
}


void
PWQLView::AnimateUnhide()
{
	BRect frame = Window()->Frame();
	if ((fPosition == kLeft && frame.left == 0)
		|| (fPosition == kTop && frame.top == 0)) {
		return;
	}
	float extent;
	if (fPosition == kBottom || fPosition == kTop)
		extent = frame.Height();
	else if (fPosition == kLeft || fPosition == kRight)
		extent = frame.Width();
	else {
		DPrint("AnimateUnhide: no edge %s\n", NameFer(fPosition));
		return;
	}
	// One less than the slide out: 84 moves for a height of 100. The exact move at the end makes
	// up the last pixel.
	float distance = extent - 16;
	if (distance <= 0)
		return;

	float step = truncf(distance) / distance;
	BPoint where = frame.LeftTop();
	for (float moved = 1; moved <= distance; moved += step) {
		switch (fPosition) {
			case kBottom: where.y -= step; break;
			case kTop: where.y += step; break;
			case kLeft: where.x += step; break;
			case kRight: where.x -= step; break;
		}
		Window()->MoveTo(where);
		snooze(kSlideStep);
	}

	// Docked exactly, whatever the steps added up to.
	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	// With a screen bottom of 767 and a height of 100 the top becomes 667. The other coordinate
	// comes from the frame taken before the slide, which did not change it.
	switch (fPosition) {
		case kBottom:
			Window()->MoveTo(frame.left, screen.bottom - frame.Height());
			break;
		case kTop:
			Window()->MoveTo(frame.left, 0);
			break;
		case kLeft:
			Window()->MoveTo(0, frame.top);
			break;
		case kRight:
			Window()->MoveTo(screen.right - frame.Width(), frame.top);
			break;
	}
	fHidden = false;
}


// Follows the pointer while the primary button alone is held and re-docks the bar when the pointer
// enters another edge's area. The lock is given up during each sleep, so the window goes on
// handling messages.
void
PWQLView::MoverThread()
{
	if (!fMover.LockLooperOf(this))
		return;
	uintxx current(fOrientation, fPosition);
	// Compared with where the press was, not with where the pointer is
	// when this thread first looks: a drag made before then still counts.
	BPoint last = fPressPoint;
	BPoint where;
	uint32 buttons = 0;
	GetMouse(&where, &buttons, true);
	UnlockLooper();

	while (buttons == B_PRIMARY_MOUSE_BUTTON) {
		if (!fMover.Sleep(kMoverPeriod) || !fMover.LockLooperOf(this))
			return;
		GetMouse(&where, &buttons, true);
		// Counts as activity, so the bar does not start to hide right after the drag.
		fLastActivity = system_time();
		// Both points are in view coordinates, so after the window has moved even a still pointer
		// differs. The comparison with current keeps that from causing another layout.
		if (where != last) {
			last = where;
			uintxx posture = OrientationFor(where, true);
			if (posture != current && posture.second != kNoEdge) {
				SetPosture(posture);
				current = posture;
			}
		}
		UnlockLooper();
	}
}


uintxx
PWQLView::OrientationFor(BPoint point, bool convert)
{
	if (convert)
		point = ConvertToScreen(point);
	BRect screen = BScreen(Window()).Frame();
	float W = screen.Width();
	float H = screen.Height();

	// The first area holding the point wins. On a 1024 by 768 screen W is 1023: x up to 255.75 is
	// left, from 767.25 right, and between them y = 382.5 parts top from bottom. A point in no
	// area, such as (256, 100), gives kNoEdge, which MoverThread() ignores.
	const struct {
		BRect	area;
		uintxx	posture;
	} division[] = {
		{ BRect(0, 0, W * 0.25f, H), uintxx(kVertical, kLeft) },
		{ BRect(W * 0.25f + 1, 0, W - W * 0.25f, H * 0.5f - 1),
			uintxx(kHorizontal, kTop) },
		{ BRect(W - W * 0.25f, 0, W, H), uintxx(kVertical, kRight) },
		{ BRect(W * 0.25f, H * 0.5f - 1, W - W * 0.25f, H),
			uintxx(kHorizontal, kBottom) },
	};
	for (const auto& part : division) {
		if (part.area.Contains(point))
			return part.posture;
	}
	return uintxx(kNoEdge, kNoEdge);
}


void
PWQLView::SetPosture(uintxx posture)
{
	SetPosture(posture.first, posture.second);
}


// Position and orientation are set before the layout calls, which read them. The background comes
// after the window has its new size, because it is made for the view's bounds. The setting changes
// in memory here and is saved by DetachedFromWindow(). Call it with the looper locked.
void
PWQLView::SetPosture(uint32 orientation, uint32 position)
{
	UpdateToolTips(true);
	fPosition = position;
	fOrientation = orientation;
	fSettings->SetPosition(position);
	PositionItems();
	PositionOnScreen();
	UpdateDrawMap();
	UpdateToolTips(false);
	fLastActivity = system_time();
}
