/*
 * Play and stop buttons with a drawn mark in place of a label. Both take their size from
 * TransportLimits and the mark's place from MarkFrame, so they match side by side. Their Draw
 * methods let MButton paint first and then add the mark, in a fainter colour when disabled.
 */
#include <MPlayFW.h>
#include <MStop.h>

#include <math.h>

#include <algorithm>

#include "Limits.h"
#include "TransportMarks.h"

namespace BPrivate {
namespace arrange {

namespace {

const float kMarkSize = 9;
const float kTransportWidth = 32;

}	// namespace


minimax
TransportLimits(const minimax& limits, BView* button)
{
	BPoint natural = PreferredPixels(button);
	// Only the width has a floor: a preferred width of 20 becomes 32, and the height stays.
	natural.x = std::max(natural.x, kTransportWidth);
	return ControlLimits(limits, natural, true, false);
}


BRect
MarkFrame(BView* button)
{
	BRect bounds = button->Bounds();
	// Rounded down to whole pixels. Bounds of 0 to 31 give (31 - 9) / 2 = 11, so the mark covers
	// columns 11 to 19.
	float left = floorf((bounds.left + bounds.right - kMarkSize) / 2);
	float top = floorf((bounds.top + bounds.bottom - kMarkSize) / 2);
	return BRect(left, top, left + kMarkSize - 1, top + kMarkSize - 1);
}

}	// namespace arrange
}	// namespace BPrivate

using namespace BPrivate::arrange;


MPlayFW::MPlayFW(BHandler* handler, BMessage* message)
	:
	MButton("", message, handler)
{
	SetName("play");
}


MPlayFW::~MPlayFW()
{
}


minimax
MPlayFW::layoutprefs()
{
	return SharedLimits(TransportLimits(fPresetLimits, this));
}


void
MPlayFW::Draw(BRect updateRect)
{
	// Painted the other way round, the button would cover its mark.
	MButton::Draw(updateRect);
	BRect mark = MarkFrame(this);
	PushState();
	SetHighColor(IsEnabled() ? ui_color(B_CONTROL_TEXT_COLOR)
		: tint_color(LowColor(), B_DARKEN_2_TINT));
	// The triangle points right, its tip halfway down the right edge.
	FillTriangle(mark.LeftTop(), mark.LeftBottom(),
		BPoint(mark.right, floorf((mark.top + mark.bottom) / 2)));
	PopState();
}


MStop::MStop(BHandler* handler, BMessage* message)
	:
	MButton("", message, handler)
{
	SetName("stop");
}


MStop::~MStop()
{
}


minimax
MStop::layoutprefs()
{
	return SharedLimits(TransportLimits(fPresetLimits, this));
}


void
MStop::Draw(BRect updateRect)
{
	MButton::Draw(updateRect);
	PushState();
	SetHighColor(IsEnabled() ? ui_color(B_CONTROL_TEXT_COLOR)
		: tint_color(LowColor(), B_DARKEN_2_TINT));
	FillRect(MarkFrame(this));
	PopState();
}
