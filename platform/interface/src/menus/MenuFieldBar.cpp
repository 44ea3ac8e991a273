/*
 * Draws a single title as a raised pop-up button and opens the field's menu from it. The row
 * layout of BMenu would cover only the title's own width, so _FitItem stretches the item's frame
 * over the whole button before each drawing, click or opening. When a session ends, BMenuBar
 * handles the choice first, and then the field fits the button to the label that results.
 */
#include "menus/MenuFieldBar.h"

#include <math.h>

#include <MenuField.h>
#include <MenuItem.h>
#include <String.h>
#include <Message.h>
#include <Window.h>

#include "controls/ControlLook.h"
#include "menus/MenuLook.h"
#include "menus/MenuSession.h"

namespace BPrivate {

namespace {

const float kMarkerWidth = 14;

}


// Passing false for resizeToFit leaves the bar's size to the field's _LayoutBar.
MenuFieldBar::MenuFieldBar(BRect frame, BMenuField* field, bool fixedSize)
	:
	BMenuBar(frame, "_mc_mb_", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_ITEMS_IN_ROW,
		false),
	fField(field),
	fFixedSize(fixedSize),
	fShowsMarker(true)
{
	// The field takes the focus for both, so the bar has to stay out of keyboard navigation.
	SetFlags(Flags() & ~B_NAVIGABLE);
}


// A missing item or label counts as 0 wide. A label of 50 with the marker needs 50 + 14 plus the
// padding on both sides.
float
MenuFieldBar::NeededWidth()
{
	BMenuItem* item = ItemAt(0);
	float label = item != NULL && item->Label() != NULL
		? ceilf(StringWidth(item->Label())) : 0;
	return label + 2 * kMenuBarPadding + (fShowsMarker ? kMarkerWidth : 0);
}


void
MenuFieldBar::SetShowsMarker(bool shows)
{
	fShowsMarker = shows;
	Invalidate();
}


void
MenuFieldBar::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	bool enabled = IsEnabled();
	// The title is highlighted while its menu is showing, so the highlight also tells that the
	// button is to look pressed.
	bool open = fHighlighted >= 0;
	DrawRaisedFace(this, bounds, base, open, enabled);

	BMenuItem* item = ItemAt(0);
	if (item == NULL)
		return;
	_FitItem();
	const char* label = item->Label();
	float markerRoom = fShowsMarker ? kMarkerWidth : 0;
	float x = bounds.left + kMenuBarPadding;
	float y = CenteredBaseline(this, bounds);
	PushState();
	// The low color has to come close to the face behind the text, as the edges of the letters
	// blend toward it.
	SetLowColor(open ? tint_color(base, B_DARKEN_2_TINT)
		: tint_color(base, B_LIGHTEN_1_TINT));
	if (label != NULL) {
		BString shown(label);
		// Works on a copy, so the item keeps its full label. The focus underline is then measured
		// on the shortened text.
		TruncateString(&shown, B_TRUNCATE_END,
			bounds.Width() - 2 * kMenuBarPadding - markerRoom);
		SetHighColor(enabled ? ui_color(B_MENU_ITEM_TEXT_COLOR)
			: tint_color(base, B_DISABLED_LABEL_TINT));
		DrawString(shown.String(), BPoint(x, y));
		if (fField->IsFocus() && Window() != NULL && Window()->IsActive()) {
			font_height height;
			GetFontHeight(&height);
			DrawFocusUnderline(this, x, x + StringWidth(shown.String()),
				y + ceilf(height.descent) - 1);
		}
	}
	if (fShowsMarker) {
		// The pop-up marker: a small triangle pointing down.
		float center = bounds.right - kMarkerWidth / 2 - 2;
		float middle = floorf((bounds.top + bounds.bottom) / 2);
		SetHighColor(enabled ? tint_color(base, B_DARKEN_MAX_TINT)
			: tint_color(base, B_DARKEN_2_TINT));
		FillTriangle(BPoint(center - 4, middle - 2),
			BPoint(center + 4, middle - 2), BPoint(center, middle + 2));
	}
	PopState();
}


void
MenuFieldBar::_FitItem()
{
	// The one title spans the whole button; the menu opens below it.
	if (BMenuItem* item = ItemAt(0))
		item->fFrame = Bounds();
}


void
MenuFieldBar::Open()
{
	_FitItem();
	StartMenuBar(0);
}


void
MenuFieldBar::MouseDown(BPoint where)
{
	if (!fField->IsEnabled())
		return;
	// BMenuBar finds the title by its frame; without this, a click on the marker or the empty part
	// of the button could miss it and open nothing.
	_FitItem();
	BMenuBar::MouseDown(where);
}


void
MenuFieldBar::MessageReceived(BMessage* message)
{
	// Has to come first: the choice may mark another item and so change the label that _LayoutBar
	// measures.
	BMenuBar::MessageReceived(message);
	// A new label may need a new width.
	if (!fFixedSize && message->what == kMenuSessionDone)
		fField->_LayoutBar();
	if (message->what == kMenuSessionDone || message->what == kMenuSetHighlight)
		Invalidate();
}

}
