// Layout shared by check boxes and radio buttons: a 12-pixel mark at the
// left, centred on the label line, and the label after it.
#ifndef _VX_LABELLED_MARK_H
#define _VX_LABELLED_MARK_H

#include <Rect.h>

class BView;

namespace BPrivate {

const float kMarkSize = 12;
const float kMarkLabelGap = 6;

BRect MarkRect(BView* view);
// Draws the label after the mark, with the focus line when asked.
void DrawMarkLabel(BView* view, const char* label, bool enabled,
	bool focused);
// Width and height the control needs for its label.
void MarkPreferredSize(BView* view, const char* label, float* width,
	float* height);
float MarkMinimumHeight(BView* view);

}

#endif
