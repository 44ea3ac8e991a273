// The look shared by the controls: grey panels, bevelled edges lit from
// the top left, and the blue marks of keyboard focus.
#ifndef _VX_CONTROL_LOOK_H
#define _VX_CONTROL_LOOK_H

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BView;

namespace BPrivate {

rgb_color PanelColor();
rgb_color NavigationColor();
// The colour of a label: the view's high colour, greyed towards the
// background when disabled.
rgb_color LabelColor(BView* view, bool enabled);

// A frame lit from the top left: light on the top and left edges, dark on
// the bottom and right ones.
void StrokeBevel(BView* view, BRect rect, rgb_color topLeft,
	rgb_color bottomRight);
// A field sunk into the panel (text fields, check boxes, lists): two
// bevelled rings, dark outside at the top left.
void StrokeSunkenFrame(BView* view, BRect rect, rgb_color base);
// A raised button face with its dark outline and bevel.
void DrawRaisedFace(BView* view, BRect rect, rgb_color base, bool pressed,
	bool enabled);
// A rectangle in the focus colour.
void StrokeFocusFrame(BView* view, BRect rect);
// The focus line under a label.
void DrawFocusUnderline(BView* view, float left, float right, float y);

// Baseline that centres one line of the view's font in the rectangle.
float CenteredBaseline(BView* view, BRect rect);
// Height of one line of the view's font, rounded up.
float FontLineHeight(BView* view);

// Draws a string with the view's font in a colour, keeping the high colour.
void DrawLabel(BView* view, const char* text, BPoint baseline,
	rgb_color color);

}

#endif
