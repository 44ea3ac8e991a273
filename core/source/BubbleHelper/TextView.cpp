/*
 * A text view whose view colour stays transparent whatever colour is asked for, because Draw lays
 * the tooltip background itself before the text.
 */
#include "BubbleHelper.h"

#include <InterfaceDefs.h>


LTextView::LTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	:
	BTextView(frame, name, textRect, resizingMode, flags)
{
	BView::SetViewColor(B_TRANSPARENT_COLOR);
}


LTextView::~LTextView()
{
}


void
LTextView::SetViewColor(rgb_color color)
{
	(void)color;
	BView::SetViewColor(B_TRANSPARENT_COLOR);
}


void
LTextView::Draw(BRect updateRect)
{
	(void)updateRect;
	SetDrawingMode(B_OP_BLEND);
	SetHighColor(ui_color(B_TOOLTIP_BACKGROUND_COLOR));
	// Blending averages new and old colour, so two fills give three quarters tooltip colour.
	FillRect(Bounds());
	FillRect(Bounds());
	SetHighColor(ui_color(B_TOOLTIP_TEXT_COLOR));
	SetDrawingMode(B_OP_OVER);
	BTextView::Draw(Bounds());
}
