/*
 * Draws the side bar's background, with its buttons either all raised or all sunk, and the marker
 * for the selected one. Each button's index picks both its layout entry and its icon painter; the
 * painter works in a 40-unit square whose top left corner it is given, and the label follows
 * below. One view serves the whole picture, so colour, pen size and font carry over from one step
 * to the next, and code that widens the pen has to bring it back to 1. The marker gets a second
 * pass over its pixels to cut out its background.
 */
#include "SideBarArt.h"

#include <Bitmap.h>
#include <Font.h>
#include <View.h>

#include <string.h>

#include "ArtTools.h"
#include "SideBarLayout.h"


namespace {

const rgb_color kInk = { 72, 62, 52, 255 };
const rgb_color kPaper = { 250, 248, 242, 255 };
const rgb_color kPressedColor = { 200, 192, 177, 255 };
const rgb_color kPressedShade = { 168, 159, 144, 255 };
const rgb_color kBlue = { 52, 101, 164, 255 };
const rgb_color kLightBlue = { 114, 159, 207, 255 };
const rgb_color kTeal = { 38, 104, 128, 255 };
const rgb_color kLightTeal = { 112, 164, 178, 255 };
const rgb_color kGreen = { 78, 140, 60, 255 };
const rgb_color kOrange = { 206, 112, 30, 255 };
const rgb_color kRed = { 164, 52, 40, 255 };
const rgb_color kDarkGrey = { 78, 76, 82, 255 };

// Used only to centre an icon on its button. The painters' coordinates are written for this size
// and do not scale with it.
const float kIconSize = 40;
const float kLabelWidth = 100;


BPoint
At(BPoint origin, float x, float y)
{
	return BPoint(origin.x + x, origin.y + y);
}


// Takes the four edges relative to the origin, not a width and height.
BRect
Box(BPoint origin, float left, float top, float right, float bottom)
{
	return BRect(origin.x + left, origin.y + top, origin.x + right,
		origin.y + bottom);
}


// An open line through the points, round at its ends and joints.
void
Polyline(BView* view, const BPoint* points, int32 count, float width,
	rgb_color color)
{
	view->SetPenSize(width);
	view->SetHighColor(color);
	view->StrokePolygon(points, count, false);
	view->SetPenSize(1);
}


// A page with a folded corner and angle brackets: source code.
void
DrawDevKitIcon(BView* view, BPoint o)
{
	// The outline cuts the corner from (27, 1) to (35, 9); the fold below shares that slanting
	// edge and lies inside the page.
	BPoint page[] = { At(o, 6, 1), At(o, 27, 1), At(o, 35, 9), At(o, 35, 38),
		At(o, 6, 38) };
	view->SetHighColor(kPaper);
	view->FillPolygon(page, 5);
	view->SetHighColor(kInk);
	view->SetPenSize(1.5);
	view->StrokePolygon(page, 5, true);
	BPoint fold[] = { At(o, 27, 1), At(o, 27, 9), At(o, 35, 9) };
	view->SetHighColor(kPressedColor);
	view->FillPolygon(fold, 3);
	view->SetHighColor(kInk);
	view->StrokePolygon(fold, 3, true);

	BPoint left[] = { At(o, 16, 15), At(o, 10, 22), At(o, 16, 29) };
	BPoint right[] = { At(o, 25, 15), At(o, 31, 22), At(o, 25, 29) };
	BPoint slash[] = { At(o, 22.5, 13), At(o, 18.5, 31) };
	// These calls also bring the pen back from 1.5 to 1; the people drawn next are stroked with
	// whatever pen they find.
	Polyline(view, left, 3, 2.5, kBlue);
	Polyline(view, right, 3, 2.5, kBlue);
	Polyline(view, slash, 2, 2, kOrange);
}


// Scales about x = 20 but keeps the bottom at 38, so people of different sizes stand on one line.
// At scale 0.8 the shoulders run from 8.8 to 31.2 across and start at 18.6, just where the head
// ends.
void
DrawPerson(BView* view, BPoint o, float scale, rgb_color color,
	rgb_color outline)
{
	BRect head = Box(o, 20 - 7 * scale, 13 - 7 * scale, 20 + 7 * scale,
		13 + 7 * scale);
	BRect shoulders = Box(o, 20 - 14 * scale, 22 * scale + 1,
		20 + 14 * scale, 38);
	view->SetHighColor(color);
	view->FillRoundRect(shoulders, 11 * scale, 11 * scale);
	view->FillEllipse(head);
	view->SetHighColor(outline);
	view->StrokeRoundRect(shoulders, 11 * scale, 11 * scale);
	view->StrokeEllipse(head);
}


// Two people: the users of the machine.
void
DrawUserIcon(BView* view, BPoint o)
{
	// The smaller person goes first so that the front one overlaps it.
	DrawPerson(view, At(o, 8, 0), 0.8, kLightTeal, kTeal);
	DrawPerson(view, At(o, -4, 0), 1.0, kTeal, kInk);
}


// The stand and foot reach 3 units below the body, so a body ending at 15 takes up space down to
// 18.
void
DrawMonitor(BView* view, BRect body)
{
	view->SetHighColor(kDarkGrey);
	view->FillRoundRect(body, 2, 2);
	view->SetHighColor(kLightBlue);
	view->FillRect(body.InsetByCopy(2, 2));
	float middle = (body.left + body.right) / 2;
	view->SetHighColor(kDarkGrey);
	view->FillRect(BRect(middle - 2, body.bottom, middle + 2,
		body.bottom + 2));
	view->FillRect(BRect(middle - 5, body.bottom + 2, middle + 5,
		body.bottom + 3));
}


// Two computers joined by a cable.
void
DrawNetworkIcon(BView* view, BPoint o)
{
	BPoint cable[] = { At(o, 10.5, 19), At(o, 10.5, 26), At(o, 21, 26) };
	// Drawn before the monitors: its end at x = 21 disappears under the second one, whose left
	// edge is at 20.
	Polyline(view, cable, 3, 2.5, kGreen);
	DrawMonitor(view, Box(o, 1, 2, 20, 15));
	DrawMonitor(view, Box(o, 20, 19, 39, 32));
}


// A desk telephone with its handset.
void
DrawDialUpIcon(BView* view, BPoint o)
{
	BPoint base[] = { At(o, 9, 19), At(o, 31, 19), At(o, 37, 37),
		At(o, 3, 37) };
	view->SetHighColor(kRed);
	view->FillPolygon(base, 4);
	view->SetHighColor(kInk);
	view->StrokePolygon(base, 4, true);
	view->SetHighColor(kPaper);
	view->FillEllipse(At(o, 20, 28.5), 6.5, 6.5);
	view->SetHighColor(kInk);
	view->StrokeEllipse(At(o, 20, 28.5), 6.5, 6.5);
	view->FillEllipse(At(o, 20, 28.5), 2, 2);

	// The handset: a thick arc with a cup at each end.
	view->SetHighColor(kRed);
	view->SetPenSize(5);
	// Angles run counterclockwise from the right, so this spans 30 to 150 degrees, even about the
	// top. Its ends, near x = 8 and x = 32, are covered by the cups drawn afterwards.
	view->StrokeArc(At(o, 20, 17), 14, 10, 30, 120);
	view->SetPenSize(1);
	view->FillRoundRect(Box(o, 2, 10, 12, 18), 3, 3);
	view->FillRoundRect(Box(o, 28, 10, 38, 18), 3, 3);
	view->SetHighColor(kInk);
	view->StrokeRoundRect(Box(o, 2, 10, 12, 18), 3, 3);
	view->StrokeRoundRect(Box(o, 28, 10, 38, 18), 3, 3);
}


// A loudspeaker sending out sound.
void
DrawSoundIcon(BView* view, BPoint o)
{
	BPoint cone[] = { At(o, 12, 14), At(o, 21, 5), At(o, 21, 35),
		At(o, 12, 26) };
	view->SetHighColor(kDarkGrey);
	view->FillRect(Box(o, 4, 14, 12, 26));
	view->FillPolygon(cone, 4);
	view->SetHighColor(kOrange);
	view->SetPenSize(2.5);
	// Starting at -50 and spanning 100 degrees centres each wave on the horizontal. The widest
	// reaches x = 38, or 39.25 with half the pen, still inside the square.
	view->StrokeArc(At(o, 22, 20), 6, 6, -50, 100);
	view->StrokeArc(At(o, 22, 20), 11, 11, -50, 100);
	view->StrokeArc(At(o, 22, 20), 16, 16, -50, 100);
	view->SetPenSize(1);
}


typedef void (*icon_painter)(BView* view, BPoint origin);

// Must stay in the order of kSideBarButtons, as one index is used for both. A missing entry would
// still compile, leaving a null pointer that DrawButton calls.
const icon_painter kIconPainters[kPanelCount] = {
	DrawDevKitIcon,
	DrawUserIcon,
	DrawNetworkIcon,
	DrawDialUpIcon,
	DrawSoundIcon,
};


// The label under a button's picture, as large as fits the button.
void
DrawLabel(BView* view, const side_bar_button& button, float shift)
{
	BFont font(be_bold_font);
	float size = 10;
	font.SetSize(size);
	// Shrinks in half-point steps from 10 and stops at 6, even if the label is still too wide; it
	// then overhangs equally on both sides.
	while (size > 6 && font.StringWidth(button.label) > kLabelWidth) {
		size -= 0.5;
		font.SetSize(size);
	}
	view->SetFont(&font);
	view->SetHighColor(kInk);
	float width = font.StringWidth(button.label);
	float middle = (button.frame.left + button.frame.right) / 2;
	view->DrawString(button.label, BPoint(middle - width / 2 + shift,
		button.frame.bottom - 9 + shift));
}


// A raised button has no face of its own: the panel colour already there shows through. A pressed
// one moves its icon and label 1 unit right and down, so with a middle of 155 the icon starts at x
// = 136 instead of 135.
void
DrawButton(BView* view, const side_bar_button& button, int32 index,
	bool pressed)
{
	float shift = 0;
	if (pressed) {
		// Sunk: a darker face with a shadow along its top and left edges.
		BRect face = button.frame.InsetByCopy(1, 1);
		view->SetHighColor(kPressedColor);
		view->FillRoundRect(face, 6, 6);
		view->SetHighColor(kPressedShade);
		view->StrokeRoundRect(face, 6, 6);
		view->StrokeLine(BPoint(face.left + 5, face.top + 1),
			BPoint(face.right - 5, face.top + 1));
		shift = 1;
	}
	float middle = (button.frame.left + button.frame.right) / 2;
	BPoint origin(middle - kIconSize / 2 + shift,
		button.frame.top + 9 + shift);
	kIconPainters[index](view, origin);
	DrawLabel(view, button, shift);
}

}


BBitmap*
DrawSideBarBackground(bool pressed)
{
	return PaintPicture(kBackgroundBounds, [pressed](BView* view) {
		view->SetHighColor(kPanelColor);
		view->FillRect(kBackgroundBounds);
		view->SetHighColor(kStripColor);
		// A BRect includes its right edge, so ending at kPanelLeft - 1 leaves column kPanelLeft to
		// the panel.
		view->FillRect(BRect(0, 0, kPanelLeft - 1, kBackgroundBounds.bottom));
		for (int32 i = 0; i < kPanelCount; i++)
			DrawButton(view, kSideBarButtons[i], i, pressed);
	});
}


BBitmap*
DrawSelectionMarker()
{
	BBitmap* marker = PaintPicture(kMarkerBounds, [](BView* view) {
		// Drawn on the strip's colour so that its edges blend into it.
		view->SetHighColor(kStripColor);
		view->FillRect(kMarkerBounds);
		// The tip stays inside the part of the square that the side bar
		// repaints when the selection moves.
		BPoint arrow[] = { BPoint(7, 5), BPoint(20, 13), BPoint(7, 21) };
		view->SetHighColor(kOrange);
		view->FillPolygon(arrow, 3);
		view->SetHighColor(kInk);
		view->StrokePolygon(arrow, 3, true);
	});
	if (marker == NULL)
		return NULL;

	// Whatever is still the strip's colour becomes the transparent colour,
	// which the side bar leaves out when it draws the marker over itself.
	uint8* bits = (uint8*)marker->Bits();
	// Rows may be padded, so each is found by this stride and not by width times 4.
	int32 bytesPerRow = marker->BytesPerRow();
	// Bounds are inclusive: a rectangle from 0 to 25 holds 26 rows.
	int32 height = marker->Bounds().IntegerHeight() + 1;
	int32 width = marker->Bounds().IntegerWidth() + 1;
	for (int32 y = 0; y < height; y++) {
		uint8* pixel = bits + y * bytesPerRow;
		for (int32 x = 0; x < width; x++, pixel += 4) {
			// B_RGBA32 stores blue, green, red, alpha in memory. Only exact matches are cut out;
			// edge pixels blended with the strip colour stay, which keeps the arrow smooth on the
			// strip. A colour used inside the arrow must therefore differ from kStripColor, or it
			// would become a hole.
			if (pixel[0] == kStripColor.blue && pixel[1] == kStripColor.green
				&& pixel[2] == kStripColor.red) {
				pixel[0] = B_TRANSPARENT_COLOR.blue;
				pixel[1] = B_TRANSPARENT_COLOR.green;
				pixel[2] = B_TRANSPARENT_COLOR.red;
				pixel[3] = 0;
			}
		}
	}
	return marker;
}
