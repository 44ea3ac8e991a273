/*
 * Implements the scroll bar and keeps it in step with the view it scrolls. SetValue rounds and
 * limits the value, then ValueChanged scrolls the target; ScrollBarsFollow goes the other way and
 * sets the bars from the target's bounds. Each direction stops when nothing differs, so the two do
 * not chase each other. Drawing and mouse handling share one geometry, computed anew from bounds,
 * range, proportion and value: an arrow at each end, the trough between them and the thumb inside
 * it.
 */
#include <ScrollBar.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include <Window.h>

#include "controls/ControlLook.h"
#include "scroll/ScrollBarsFollow.h"

using namespace BPrivate;

namespace {

// The part the mouse went down on, kept until it comes up. The arrows draw pressed by it, and only
// the thumb reacts to moves.
enum {
	kTrackNone = 0,
	kTrackDecrease,
	kTrackIncrease,
	kTrackThumb,
	kTrackPage
};

const float kMinimumThumb = 15;


void
ForEachScrollBarOf(BView* target, const std::function<void(BScrollBar*)>& call)
{
	BWindow* window = target->Window();
	if (window == NULL)
		return;
	// Walks the window's whole view tree by index, so the call must not add or remove views. Bars
	// are matched by target, wherever they sit.
	std::function<void(BView*)> visit = [&](BView* view) {
		if (BScrollBar* bar = dynamic_cast<BScrollBar*>(view)) {
			if (bar->Target() == target)
				call(bar);
		}
		for (int32 i = 0; BView* child = view->ChildAt(i); i++)
			visit(child);
	};
	for (int32 i = 0; BView* child = window->ChildAt(i); i++)
		visit(child);
}

}


namespace BPrivate {

void
ScrollBarsFollow(BView* target)
{
	BRect bounds = target->Bounds();
	ForEachScrollBarOf(target, [&](BScrollBar* bar) {
		bar->SetValue(bar->Orientation() == B_VERTICAL ? bounds.top
			: bounds.left);
	});
}


void
SetScrollBarsFor(BView* target, float contentWidth, float contentHeight,
	float smallStep)
{
	BRect bounds = target->Bounds();
	ForEachScrollBarOf(target, [&](BScrollBar* bar) {
		bool vertical = bar->Orientation() == B_VERTICAL;
		float content = vertical ? contentHeight : contentWidth;
		// Bounds include both edges, hence the 1. A height of 199 shows 200; with content of 500
		// the range is 0 to 300, the proportion 0.4 and, with a small step of 10, the large step
		// 190, which leaves one small step of overlap between pages.
		float shown = (vertical ? bounds.Height() : bounds.Width()) + 1;
		float max = std::max(0.0f, content - shown);
		bar->SetRange(0, max);
		bar->SetProportion(content > 0 ? std::min(1.0f, shown / content) : 1);
		bar->SetSteps(smallStep, std::max(smallStep, shown - smallStep));
	});
}

}


// A max below min becomes an empty range, in which the bar draws no thumb and ignores presses. A
// proportion of 0 stands for one not set yet.
BScrollBar::BScrollBar(BRect frame, const char* name, BView* target,
	float min, float max, orientation direction)
	:
	BView(frame, name, direction == B_VERTICAL
			? B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT
			: B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
		B_WILL_DRAW | B_FRAME_EVENTS),
	fTarget(target),
	fTargetName(NULL),
	fOrientation(direction),
	fMin(min),
	fMax(max > min ? max : min),
	fValue(min),
	fProportion(0),
	fSmallStep(1),
	fLargeStep(10),
	fTracking(kTrackNone),
	fGrabOffset(0)
{
	// Draw paints the bar itself, so no background is filled first.
	SetViewColor(B_TRANSPARENT_COLOR);
}


BScrollBar::~BScrollBar()
{
	free(fTargetName);
}


void
BScrollBar::AttachedToWindow()
{
	// A target given by name can be found only once there is a window; one given as a view is
	// kept.
	if (fTarget == NULL && fTargetName != NULL)
		fTarget = Window()->FindView(fTargetName);
	BView::AttachedToWindow();
}


void
BScrollBar::DetachedFromWindow()
{
	fTracking = kTrackNone;
	BView::DetachedFromWindow();
}


float
BScrollBar::_Along(BPoint point) const
{
	return fOrientation == B_VERTICAL ? point.y : point.x;
}


BRect
BScrollBar::_ArrowRect(bool decrease) const
{
	BRect bounds = Bounds();
	// The arrows are squares as long as the bar is thick: with bounds of 14 by 199, they cover 0
	// to 14 and 185 to 199 along a vertical bar.
	if (fOrientation == B_VERTICAL) {
		float size = bounds.Width();
		return decrease ? BRect(bounds.left, bounds.top, bounds.right,
				bounds.top + size)
			: BRect(bounds.left, bounds.bottom - size, bounds.right,
				bounds.bottom);
	}
	float size = bounds.Height();
	return decrease ? BRect(bounds.left, bounds.top, bounds.left + size,
			bounds.bottom)
		: BRect(bounds.right - size, bounds.top, bounds.right, bounds.bottom);
}


BRect
BScrollBar::_TroughRect() const
{
	// Starts and ends one pixel clear of the arrows, at 15 and 184 in the same bar, which is a
	// length of 170.
	BRect bounds = Bounds();
	BRect decrease = _ArrowRect(true);
	BRect increase = _ArrowRect(false);
	if (fOrientation == B_VERTICAL)
		return BRect(bounds.left, decrease.bottom + 1, bounds.right,
			increase.top - 1);
	return BRect(decrease.right + 1, bounds.top, increase.left - 1,
		bounds.bottom);
}


BRect
BScrollBar::_ThumbRect() const
{
	BRect trough = _TroughRect();
	bool vertical = fOrientation == B_VERTICAL;
	float length = (vertical ? trough.Height() : trough.Width()) + 1;
	// A tenth stands in for an unset proportion. With 0.4 and a trough of 170 from 15 on, the
	// thumb is 68 long and can travel 102; value 150 of 0 to 300 puts it at 15 + 51 = 66, so it
	// covers 66 to 133.
	float proportion = fProportion > 0 ? fProportion : 0.1f;
	float thumb = std::max(kMinimumThumb, floorf(length * proportion));
	// In a very short trough the minimum gives way, and the thumb fills it with no travel left.
	thumb = std::min(thumb, length);
	float travel = length - thumb;
	float fraction = fMax > fMin ? (fValue - fMin) / (fMax - fMin) : 0;
	float start = roundf((vertical ? trough.top : trough.left)
		+ travel * fraction);
	if (vertical)
		return BRect(trough.left, start, trough.right, start + thumb - 1);
	return BRect(start, trough.top, start + thumb - 1, trough.bottom);
}


float
BScrollBar::_ValueForThumbAt(float position) const
{
	BRect trough = _TroughRect();
	BRect thumb = _ThumbRect();
	bool vertical = fOrientation == B_VERTICAL;
	// The inverse of _ThumbRect, where position is the thumb's leading edge and not the pointer.
	// The inclusive edges cancel out: 169 - 67 = 102, and position 66 gives (66 - 15) / 102 = 0.5,
	// so value 150.
	float travel = vertical ? trough.Height() - thumb.Height()
		: trough.Width() - thumb.Width();
	// A thumb that cannot move would mean a division by zero.
	if (travel <= 0)
		return fMin;
	float fraction = (position - (vertical ? trough.top : trough.left))
		/ travel;
	// Dragging past either end holds the value at the limit.
	fraction = std::clamp(fraction, 0.0f, 1.0f);
	return roundf(fMin + fraction * (fMax - fMin));
}


void
BScrollBar::_DrawArrow(BRect rect, bool decrease, bool pressed)
{
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	bool enabled = fMax > fMin;
	DrawRaisedFace(this, rect, base, pressed, true);
	BPoint center((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
	float size = 3;
	BPoint a, b, c;
	if (fOrientation == B_VERTICAL) {
		// The tip lies 3 from the center and the base 3 on the other side; a negative tip points
		// up, or left in a horizontal bar. An empty range draws the arrow paler.
		float tip = decrease ? -size : size;
		a = BPoint(center.x, center.y + tip);
		b = BPoint(center.x - size, center.y - tip);
		c = BPoint(center.x + size, center.y - tip);
	} else {
		float tip = decrease ? -size : size;
		a = BPoint(center.x + tip, center.y);
		b = BPoint(center.x - tip, center.y - size);
		c = BPoint(center.x - tip, center.y + size);
	}
	PushState();
	SetHighColor(tint_color(base, enabled ? B_DARKEN_MAX_TINT
		: B_DARKEN_2_TINT));
	FillTriangle(a, b, c);
	PopState();
}


void
BScrollBar::Draw(BRect)
{
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	BRect trough = _TroughRect();

	PushState();
	SetHighColor(tint_color(base, B_DARKEN_1_TINT));
	FillRect(trough);
	SetHighColor(tint_color(base, B_DARKEN_2_TINT));
	StrokeRect(Bounds());
	PopState();

	_DrawArrow(_ArrowRect(true), true, fTracking == kTrackDecrease);
	_DrawArrow(_ArrowRect(false), false, fTracking == kTrackIncrease);

	if (fMax <= fMin)
		return;
	BRect thumb = _ThumbRect();
	DrawRaisedFace(this, thumb, base, false, true);
	// Grip lines across the middle of the thumb.
	PushState();
	BPoint center((thumb.left + thumb.right) / 2,
		(thumb.top + thumb.bottom) / 2);
	// Three lines, 3 apart and 4 short of the thumb's sides. The center can fall on half a pixel,
	// so each position is rounded down.
	for (int32 i = -1; i <= 1; i++) {
		float offset = center.x + i * 3;
		if (fOrientation == B_VERTICAL) {
			offset = floorf(center.y + i * 3);
			SetHighColor(tint_color(base, B_DARKEN_3_TINT));
			StrokeLine(BPoint(thumb.left + 4, offset),
				BPoint(thumb.right - 4, offset));
		} else {
			offset = floorf(offset);
			SetHighColor(tint_color(base, B_DARKEN_3_TINT));
			StrokeLine(BPoint(offset, thumb.top + 4),
				BPoint(offset, thumb.bottom - 4));
		}
	}
	PopState();
}


void
BScrollBar::MouseDown(BPoint where)
{
	if (fMax <= fMin)
		return;
	// Moves and the release keep coming after the pointer leaves the narrow bar, which dragging
	// the thumb relies on.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	if (_ArrowRect(true).Contains(where)) {
		fTracking = kTrackDecrease;
		SetValue(fValue - fSmallStep);
	} else if (_ArrowRect(false).Contains(where)) {
		fTracking = kTrackIncrease;
		SetValue(fValue + fSmallStep);
	} else if (_ThumbRect().Contains(where)) {
		fTracking = kTrackThumb;
		BRect thumb = _ThumbRect();
		// Keeps the grabbed point under the pointer: pressed at 80 on a thumb starting at 66, the
		// offset is 14, and moving to 90 puts the thumb at 76.
		fGrabOffset = _Along(where)
			- (fOrientation == B_VERTICAL ? thumb.top : thumb.left);
	} else if (_TroughRect().Contains(where)) {
		fTracking = kTrackPage;
		BRect thumb = _ThumbRect();
		float before = fOrientation == B_VERTICAL ? thumb.top : thumb.left;
		// One page toward the pointer for each press.
		SetValue(_Along(where) < before ? fValue - fLargeStep
			: fValue + fLargeStep);
	}
	Invalidate();
}


void
BScrollBar::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	if (fTracking == kTrackThumb) {
		SetValue(_ValueForThumbAt(_Along(where) - fGrabOffset));
		return;
	}
	BView::MouseMoved(where, transit, dragMessage);
}


void
BScrollBar::MouseUp(BPoint where)
{
	if (fTracking != kTrackNone) {
		fTracking = kTrackNone;
		Invalidate();
	}
	BView::MouseUp(where);
}


void
BScrollBar::FrameResized(float width, float height)
{
	Invalidate();
	BView::FrameResized(width, height);
}


void
BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == NULL)
		return;
	BRect bounds = fTarget->Bounds();
	if (fOrientation == B_VERTICAL) {
		// Only the bar's own axis moves; the other keeps the target's current position. A target
		// already there is left alone, as when the change came from its own scrolling.
		if (bounds.top != newValue)
			fTarget->ScrollTo(bounds.left, newValue);
	} else if (bounds.left != newValue)
		fTarget->ScrollTo(newValue, bounds.top);
}


void
BScrollBar::SetValue(float value)
{
	// Rounding comes before limiting, so a fractional end can be reached: with a max of 10.5, a
	// value of 10.6 becomes 11 and then 10.5. The limits have to be in order here, which the
	// constructor and SetRange see to.
	value = std::clamp(roundf(value), fMin, fMax);
	if (value == fValue)
		return;
	// Stored before the target scrolls, so a call coming back with the same value returns at once.
	fValue = value;
	Invalidate();
	ValueChanged(value);
}


float
BScrollBar::Value() const
{
	return fValue;
}


void
BScrollBar::SetProportion(float proportion)
{
	proportion = std::clamp(proportion, 0.0f, 1.0f);
	if (proportion == fProportion)
		return;
	fProportion = proportion;
	Invalidate();
}


float
BScrollBar::Proportion() const
{
	return fProportion;
}


void
BScrollBar::SetRange(float min, float max)
{
	if (max < min)
		max = min;
	if (min == fMin && max == fMax)
		return;
	fMin = min;
	fMax = max;
	Invalidate();
	// A shrinking range pulls the value in and scrolls the target along: from 400 under a new max
	// of 300, both go to 300. A value still inside is kept and the target is not told.
	float clamped = std::clamp(fValue, fMin, fMax);
	if (clamped != fValue) {
		fValue = clamped;
		ValueChanged(clamped);
	}
}


void
BScrollBar::GetRange(float* min, float* max) const
{
	if (min != NULL)
		*min = fMin;
	if (max != NULL)
		*max = fMax;
}


void
BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = smallStep;
	fLargeStep = largeStep;
}


void
BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	if (smallStep != NULL)
		*smallStep = fSmallStep;
	if (largeStep != NULL)
		*largeStep = fLargeStep;
}


void
BScrollBar::SetTarget(BView* target)
{
	fTarget = target;
	// The name is dropped too, so attaching the bar later cannot look up another target.
	free(fTargetName);
	fTargetName = NULL;
}


void
BScrollBar::SetTarget(const char* targetName)
{
	free(fTargetName);
	// The bar keeps its own copy and frees it in the destructor. Outside a window only the name is
	// kept, until AttachedToWindow looks it up.
	fTargetName = targetName != NULL ? strdup(targetName) : NULL;
	fTarget = NULL;
	if (fTargetName != NULL && Window() != NULL)
		fTarget = Window()->FindView(fTargetName);
}


BView*
BScrollBar::Target() const
{
	return fTarget;
}


orientation
BScrollBar::Orientation() const
{
	return fOrientation;
}
