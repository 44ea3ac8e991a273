/*
 * Paints the strip at the left of an alert, with a stripe and an icon built from plain shapes, and
 * also keeps the alert's time limit. The alert sets a deadline before it is shown; the window's
 * pulses then bring the view back to check the clock. Once the time has passed, it posts
 * kAlertTimedOut to its window a single time and leaves the closing to the alert. Drawing depends
 * just on the alert type and the view's size, not on the deadline.
 */
#include "alert/AlertIcon.h"

#include <math.h>

#include <Window.h>

#include "alert/AlertRegistry.h"

namespace BPrivate {

// The window pulses just views with B_PULSE_NEEDED, so without that flag a deadline would pass
// unnoticed. Following top and bottom stretches the stripe with the window.
AlertIcon::AlertIcon(BRect frame, alert_type type)
	:
	BView(frame, "_icon_", B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM,
		B_WILL_DRAW | B_PULSE_NEEDED),
	fType(type),
	fDeadline(0),
	fTimedOut(false)
{
	// Draw() fills the whole view itself, so no background needs to be painted first.
	SetViewColor(B_TRANSPARENT_COLOR);
}


void
AlertIcon::SetDeadline(bigtime_t deadline)
{
	// A point in system_time(), not a span; 0 means no limit.
	fDeadline = deadline;
}


void
AlertIcon::Pulse()
{
	// Checked once per pulse, so the alert may time out up to about one pulse late. The flag stops
	// later pulses from posting again while the window is still closing.
	if (fDeadline == 0 || fTimedOut || system_time() < fDeadline)
		return;
	fTimedOut = true;
	Window()->PostMessage(kAlertTimedOut);
}


void
AlertIcon::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	SetHighColor(panel);
	FillRect(bounds);
	// An empty alert shows the bare panel color, without stripe or icon.
	if (fType == B_EMPTY_ALERT)
		return;
	SetHighColor(tint_color(panel, B_DARKEN_1_TINT));
	FillRect(BRect(bounds.left, bounds.top,
		bounds.left + kAlertStripeWidth - 1, bounds.bottom));

	// BRect edges are inclusive, so the far edges lie one less than the size away.
	BRect icon(kAlertIconLeft, kAlertIconTop,
		kAlertIconLeft + kAlertIconSize - 1,
		kAlertIconTop + kAlertIconSize - 1);
	switch (fType) {
		case B_INFO_ALERT:
			_DrawInfo(icon);
			break;
		case B_IDEA_ALERT:
			_DrawIdea(icon);
			break;
		case B_WARNING_ALERT:
			_DrawWarning(icon);
			break;
		case B_STOP_ALERT:
			_DrawStop(icon);
			break;
		default:
			break;
	}
}


void
AlertIcon::_DrawInfo(BRect icon)
{
	// A blue disc with a white "i".
	SetHighColor(0, 0, 0);
	// A black disc under one smaller by a pixel on each side leaves a thin outline. The other
	// icons get theirs in the same way.
	FillEllipse(icon);
	SetHighColor(80, 120, 230);
	FillEllipse(icon.InsetByCopy(1, 1));
	SetHighColor(255, 255, 255);
	float middle = floorf((icon.left + icon.right) / 2);
	// The dot, the stem, a short serif to the left at its top, and a foot to both sides.
	FillEllipse(BRect(middle - 2, icon.top + 6, middle + 2, icon.top + 10));
	FillRect(BRect(middle - 2, icon.top + 13, middle + 2, icon.bottom - 6));
	FillRect(BRect(middle - 4, icon.top + 13, middle + 2, icon.top + 14));
	FillRect(BRect(middle - 4, icon.bottom - 7, middle + 4, icon.bottom - 6));
}


void
AlertIcon::_DrawIdea(BRect icon)
{
	// A light bulb: a yellow glass over a grey screw base.
	float middle = floorf((icon.left + icon.right) / 2);
	BRect glass(icon.left + 5, icon.top, icon.right - 5, icon.top + 21);
	SetHighColor(0, 0, 0);
	FillEllipse(glass);
	SetHighColor(255, 230, 60);
	FillEllipse(glass.InsetByCopy(1, 1));
	SetHighColor(255, 250, 200);
	// A pale spot at the upper left makes the glass shine.
	FillEllipse(BRect(glass.left + 5, glass.top + 4, glass.left + 9,
		glass.top + 9));
	// Starts on the row where the glass ends and is drawn after it, so it covers the lower rim.
	BRect base(middle - 6, icon.top + 21, middle + 6, icon.bottom - 2);
	SetHighColor(0, 0, 0);
	FillRect(base);
	SetHighColor(170, 170, 170);
	FillRect(base.InsetByCopy(1, 1));
	SetHighColor(90, 90, 90);
	// A line every third row stands for the screw thread; it stays a pixel inside the outline at
	// both sides.
	for (float y = base.top + 3; y < base.bottom; y += 3)
		StrokeLine(BPoint(base.left + 1, y), BPoint(base.right - 1, y));
}


void
AlertIcon::_DrawWarning(BRect icon)
{
	// A yellow triangle with a black "!".
	float middle = floorf((icon.left + icon.right) / 2);
	BPoint top(middle, icon.top);
	BPoint left(icon.left, icon.bottom - 2);
	BPoint right(icon.right, icon.bottom - 2);
	SetHighColor(0, 0, 0);
	FillTriangle(top, left, right);
	SetHighColor(255, 210, 0);
	// Set in by 3 at the tip and the sides but 2 at the bottom, because a slanted edge needs a
	// larger shift to leave an outline of similar thickness.
	FillTriangle(BPoint(middle, icon.top + 3),
		BPoint(icon.left + 3, icon.bottom - 4),
		BPoint(icon.right - 3, icon.bottom - 4));
	SetHighColor(0, 0, 0);
	FillRect(BRect(middle - 1, icon.top + 10, middle + 1, icon.bottom - 12));
	FillRect(BRect(middle - 1, icon.bottom - 9, middle + 1, icon.bottom - 7));
}


void
AlertIcon::_DrawStop(BRect icon)
{
	// A red octagon with a white "!".
	float cut = 9;
	// Clockwise from the left end of the top edge; each corner of the square is cut off by 9
	// pixels.
	BPoint points[8] = {
		BPoint(icon.left + cut, icon.top),
		BPoint(icon.right - cut, icon.top),
		BPoint(icon.right, icon.top + cut),
		BPoint(icon.right, icon.bottom - cut),
		BPoint(icon.right - cut, icon.bottom),
		BPoint(icon.left + cut, icon.bottom),
		BPoint(icon.left, icon.bottom - cut),
		BPoint(icon.left, icon.top + cut)
	};
	SetHighColor(0, 0, 0);
	FillPolygon(points, 8);
	BPoint inner[8];
	for (int32 i = 0; i < 8; i++) {
		inner[i] = points[i];
		// Moves each point one pixel toward the middle, taken as 16 from the left and top: a point
		// at left + 9 goes to left + 10, one beyond the middle goes back by 1.
		inner[i].x += inner[i].x < icon.left + 16 ? 1 : -1;
		inner[i].y += inner[i].y < icon.top + 16 ? 1 : -1;
	}
	SetHighColor(220, 30, 30);
	FillPolygon(inner, 8);
	float middle = floorf((icon.left + icon.right) / 2);
	SetHighColor(255, 255, 255);
	// The bar and the dot are both 5 pixels wide, from middle - 2 to middle + 2.
	FillRect(BRect(middle - 2, icon.top + 6, middle + 2, icon.bottom - 13));
	FillRect(BRect(middle - 2, icon.bottom - 10, middle + 2, icon.bottom - 6));
}

}
