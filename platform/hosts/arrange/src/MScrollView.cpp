/*
 * Wraps a layout view in a scroll view and carries layout through it. The constructor measures the
 * room that the border and the scroll bars take on each side of the target. layoutprefs adds these
 * four margins to the target's own limits, and layout takes the same margins off the bounds to
 * place the target.
 */
#include <MScrollView.h>

#include <algorithm>

#include "Limits.h"

using namespace BPrivate::arrange;

namespace {

// A scroll bar shows its two arrows and a little of its thumb
const float kMinBarLength = 2 * B_V_SCROLL_BAR_WIDTH + 12;

}	// namespace


MScrollView::MScrollView(MView* target, bool horizontal, bool vertical,
	border_style border, minimax limits)
	:
	BScrollView("MScrollView", dynamic_cast<BView*>(target), B_FOLLOW_NONE,
		B_FRAME_EVENTS, horizontal, vertical, border),
	fLayoutTarget(target),
	fLeft(0),
	fTop(0),
	fRight(0),
	fBottom(0)
{
	fPresetLimits = limits;
	if (BView* view = Target()) {
		// BScrollView has arranged the target and its bars by now, so the gaps between the
		// target's frame and the bounds are the margins.
		BRect inner = view->Frame();
		BRect outer = Bounds();
		fLeft = inner.left - outer.left;
		fTop = inner.top - outer.top;
		fRight = outer.right - inner.right;
		fBottom = outer.bottom - inner.bottom;
	}
}


MScrollView::~MScrollView()
{
}


minimax
MScrollView::layoutprefs()
{
	minimax inner(0, 0, (int)kMaxLayoutSize, (int)kMaxLayoutSize, 1.0f);
	if (fLayoutTarget != NULL)
		inner = fLayoutTarget->layoutprefs();
	minimax limits = inner;
	limits.weight = fPresetLimits.weight;
	limits.mini.x = inner.mini.x + fLeft + fRight;
	limits.mini.y = inner.mini.y + fTop + fBottom;
	limits.maxi.x = std::min(inner.maxi.x + fLeft + fRight, kMaxLayoutSize);
	limits.maxi.y = std::min(inner.maxi.y + fTop + fBottom, kMaxLayoutSize);
	// A target may ask for less than a bar needs, so each bar that exists sets a floor along its
	// own length.
	if (ScrollBar(B_VERTICAL) != NULL)
		limits.mini.y = std::max(limits.mini.y, kMinBarLength + fTop + fBottom);
	if (ScrollBar(B_HORIZONTAL) != NULL)
		limits.mini.x = std::max(limits.mini.x, kMinBarLength + fLeft + fRight);
	// The presets can only narrow the range. A target minimum of 100 with margins of 2 and 16
	// gives 118, and a preset of 150 raises that to 150.
	limits.mini.x = std::max(limits.mini.x, fPresetLimits.mini.x);
	limits.mini.y = std::max(limits.mini.y, fPresetLimits.mini.y);
	limits.maxi.x = std::min(limits.maxi.x, fPresetLimits.maxi.x);
	limits.maxi.y = std::min(limits.maxi.y, fPresetLimits.maxi.y);
	return SharedLimits(Normalized(limits));
}


BRect
MScrollView::layout(BRect rect)
{
	PlaceView(rect);
	if (fLayoutTarget != NULL) {
		BRect inner = Bounds();
		inner.left += fLeft;
		inner.top += fTop;
		// With less room than the margins need, the target shrinks to its left edge instead of
		// turning inside out: right 10 less 16 is -6, raised to a left of 2.
		inner.right = std::max(inner.right - fRight, inner.left);
		inner.bottom = std::max(inner.bottom - fBottom, inner.top);
		fLayoutTarget->layout(inner);
	}
	return rect;
}
