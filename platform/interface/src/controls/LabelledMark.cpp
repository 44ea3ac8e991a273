#include "controls/LabelledMark.h"

#include <math.h>

#include <View.h>

#include "controls/ControlLook.h"

namespace BPrivate {

float
MarkMinimumHeight(BView* view)
{
	float line = FontLineHeight(view) + 4;
	return line > kMarkSize + 4 ? line : kMarkSize + 4;
}


BRect
MarkRect(BView* view)
{
	BRect bounds = view->Bounds();
	// The mark sits on the label's line: centred on the first line of text.
	float lineHeight = MarkMinimumHeight(view);
	float top = floorf(bounds.top + (lineHeight - kMarkSize) / 2);
	return BRect(bounds.left + 1, top, bounds.left + kMarkSize,
		top + kMarkSize - 1);
}


void
DrawMarkLabel(BView* view, const char* label, bool enabled, bool focused)
{
	if (label == NULL)
		return;
	BRect bounds = view->Bounds();
	BRect line(bounds.left, bounds.top, bounds.right,
		bounds.top + MarkMinimumHeight(view) - 1);
	float x = bounds.left + kMarkSize + kMarkLabelGap;
	float y = CenteredBaseline(view, line);
	DrawLabel(view, label, BPoint(x, y), LabelColor(view, enabled));
	if (focused) {
		font_height height;
		view->GetFontHeight(&height);
		DrawFocusUnderline(view, x, x + view->StringWidth(label),
			y + ceilf(height.descent) - 1);
	}
}


void
MarkPreferredSize(BView* view, const char* label, float* width,
	float* height)
{
	float labelWidth = label != NULL ? ceilf(view->StringWidth(label)) : 0;
	if (width != NULL)
		*width = kMarkSize + kMarkLabelGap + labelWidth + 2;
	if (height != NULL)
		*height = MarkMinimumHeight(view) - 1;
}

}
