#include <StringView.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "controls/ControlLook.h"

using namespace BPrivate;


BStringView::BStringView(BRect frame, const char* name, const char* text,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fText(text != NULL ? strdup(text) : NULL),
	fAlignment(B_ALIGN_LEFT)
{
}


BStringView::~BStringView()
{
	free(fText);
}


void
BStringView::AttachedToWindow()
{
	// It shows on the panel it sits on.
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	} else {
		SetViewColor(PanelColor());
		SetLowColor(PanelColor());
	}
	BView::AttachedToWindow();
}


void
BStringView::Draw(BRect)
{
	if (fText == NULL)
		return;
	BRect bounds = Bounds();
	float width = StringWidth(fText);
	float x = bounds.left;
	if (fAlignment == B_ALIGN_RIGHT)
		x = bounds.right - width;
	else if (fAlignment == B_ALIGN_CENTER)
		x = floorf(bounds.left + (bounds.Width() + 1 - width) / 2);
	DrawString(fText, BPoint(x, CenteredBaseline(this, bounds)));
}


void
BStringView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fText != NULL ? ceilf(StringWidth(fText)) : 0;
	if (height != NULL)
		*height = FontLineHeight(this);
}


void
BStringView::SetText(const char* text)
{
	if ((text == NULL && fText == NULL)
		|| (text != NULL && fText != NULL && strcmp(text, fText) == 0))
		return;
	free(fText);
	fText = text != NULL ? strdup(text) : NULL;
	Invalidate();
}


const char*
BStringView::Text() const
{
	return fText;
}


void
BStringView::SetAlignment(alignment flag)
{
	fAlignment = flag;
	Invalidate();
}


alignment
BStringView::Alignment() const
{
	return fAlignment;
}
