/*
 * Keeps the state of one list row, meaning its flags, outline level and size, and draws rows that
 * are plain text. The setters just store values; redrawing and laying out again are left to the
 * list. Sizes and the text baseline start at 0 and become useful once Update() has measured the
 * font, so that has to run before DrawItem().
 */
#include <ListItem.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <View.h>

#include "controls/ControlLook.h"

using namespace BPrivate;


BListItem::BListItem(uint32 outlineLevel, bool expanded)
	:
	fSelected(false),
	fEnabled(true),
	fExpanded(expanded),
	fHasSubitems(false),
	fLevel(outlineLevel),
	fWidth(0),
	fHeight(0)
{
}


BListItem::~BListItem()
{
}


float
BListItem::Height() const
{
	return fHeight;
}


float
BListItem::Width() const
{
	return fWidth;
}


bool
BListItem::IsSelected() const
{
	return fSelected;
}


void
BListItem::Select()
{
	fSelected = true;
}


void
BListItem::Deselect()
{
	fSelected = false;
}


void
BListItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
}


bool
BListItem::IsEnabled() const
{
	return fEnabled;
}


void
BListItem::SetHeight(float height)
{
	fHeight = height;
}


void
BListItem::SetWidth(float width)
{
	fWidth = width;
}


void
BListItem::Update(BView* owner, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);
	SetWidth(owner->Bounds().Width());
	// Rounded up so that no glyph is cut off, plus one. Ascent 9.3, descent 2.4 and leading 0.5
	// add up to 12.2, which gives 13 + 1 = 14.
	SetHeight(ceilf(height.ascent + height.descent + height.leading) + 1);
}


bool
BListItem::IsExpanded() const
{
	return fExpanded;
}


void
BListItem::SetExpanded(bool expanded)
{
	fExpanded = expanded;
}


uint32
BListItem::OutlineLevel() const
{
	return fLevel;
}


// #pragma mark - BStringItem


BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
	:
	BListItem(outlineLevel, expanded),
	fText(text != NULL ? strdup(text) : NULL),
	fBaselineOffset(0)
{
}


BStringItem::~BStringItem()
{
	free(fText);
}


void
BStringItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	rgb_color low = owner->ViewColor();
	rgb_color background = low;
	// A selected row uses a tint of the view color, so the highlight follows whatever background
	// the list has.
	if (IsSelected())
		background = tint_color(low, B_HIGHLIGHT_BACKGROUND_TINT);

	owner->PushState();
	// An unselected row is filled only on a complete redraw; otherwise it relies on the view's
	// background being there already.
	if (IsSelected() || complete) {
		owner->SetHighColor(background);
		owner->FillRect(frame);
	}
	rgb_color text = ui_color(B_CONTROL_TEXT_COLOR);
	if (!IsEnabled())
		text = tint_color(background, B_DISABLED_LABEL_TINT);
	owner->SetHighColor(text);
	owner->SetLowColor(background);
	if (fText != NULL) {
		owner->DrawString(fText, BPoint(frame.left + 4,
			frame.top + fBaselineOffset));
	}
	owner->PopState();
}


// The item keeps its own copy of the string. The width stays as last measured until Update() runs
// again.
void
BStringItem::SetText(const char* text)
{
	free(fText);
	fText = text != NULL ? strdup(text) : NULL;
}


const char*
BStringItem::Text() const
{
	return fText;
}


void
BStringItem::Update(BView* owner, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);
	// The 8 leaves 4 on each side of the text, matching the inset of 4 in DrawItem().
	float width = fText != NULL ? font->StringWidth(fText) + 8 : 8;
	SetWidth(width);
	SetHeight(ceilf(height.ascent + height.descent + height.leading) + 1);
	// Relative to the top of the row: an ascent of 9.3 puts the baseline 11 below it.
	fBaselineOffset = 1 + ceilf(height.ascent);
	(void)owner;
}
