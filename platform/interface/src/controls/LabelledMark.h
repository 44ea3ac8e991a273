// Layout shared by check boxes and radio buttons: a 12-pixel mark at the
// left, centred on the label line, and the label after it.
#ifndef _VX_LABELLED_MARK_H
#define _VX_LABELLED_MARK_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BControl;
class BMessage;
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

// What check boxes and radio buttons share: the drawing of the mark and
// its label, and the tracking of a click on it. The pressed mark is
// outlined (darker inside) while the pointer stays over the control.
class MarkControl {
public:
	// The mark's own shape: its inside filled, its frame, and what
	// shows in it when the control is on (drawn in the high colour).
	struct Shape {
		void (*fill)(BView* view, BRect mark);
		void (*frame)(BView* view, BRect mark, rgb_color base);
		void (*on)(BView* view, BRect mark);
	};

	static void Draw(BControl* control, bool outlined, const Shape& shape);

	static void MouseDown(BControl* control, bool* outlined);
	static void MouseMoved(BControl* control, BPoint where, uint32 transit,
		const BMessage* dragMessage, bool* outlined);
	// True when the button came up over the control: the click counts.
	static bool MouseUp(BControl* control, BPoint where, bool* outlined);
};

}

#endif
