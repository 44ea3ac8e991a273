/*
 * Supplies the colours, bevels and text measurements from which the controls build their look. The
 * functions keep no state and draw straight into the view they are given, so they must be called
 * while that view can draw. Shades are tinted from a base colour passed in, which lets a control
 * match its panel. Those that set the high colour put it back before they return.
 */
#include "controls/ControlLook.h"

#include <math.h>

#include <View.h>

namespace BPrivate {

rgb_color
PanelColor()
{
	return ui_color(B_PANEL_BACKGROUND_COLOR);
}


rgb_color
NavigationColor()
{
	return ui_color(B_KEYBOARD_NAVIGATION_COLOR);
}


rgb_color
LabelColor(BView* view, bool enabled)
{
	// Both colours come from the view's current state, so callers set them first. A disabled black
	// label on a background of 216 gets (0 + 432) / 3 = 144 in each channel.
	rgb_color text = view->HighColor();
	rgb_color background = view->LowColor();
	if (enabled)
		return text;
	// Half-way to the background, as the platform greys its labels.
	return make_color((text.red + background.red * 2) / 3,
		(text.green + background.green * 2) / 3,
		(text.blue + background.blue * 2) / 3);
}


void
StrokeBevel(BView* view, BRect rect, rgb_color topLeft, rgb_color bottomRight)
{
	view->BeginLineArray(4);
	view->AddLine(rect.LeftBottom(), rect.LeftTop(), topLeft);
	view->AddLine(rect.LeftTop(), rect.RightTop(), topLeft);
	// The right line starts one pixel down and the bottom one ends one pixel in, so the top right
	// and bottom left corners keep the topLeft colour.
	view->AddLine(BPoint(rect.right, rect.top + 1), rect.RightBottom(),
		bottomRight);
	view->AddLine(rect.RightBottom(), BPoint(rect.left + 1, rect.bottom),
		bottomRight);
	view->EndLineArray();
}


void
StrokeSunkenFrame(BView* view, BRect rect, rgb_color base)
{
	StrokeBevel(view, rect, tint_color(base, B_DARKEN_1_TINT),
		tint_color(base, B_LIGHTEN_MAX_TINT));
	// The second ring lies directly inside the first, so the frame takes two pixels on each side.
	rect.InsetBy(1, 1);
	StrokeBevel(view, rect, tint_color(base, B_DARKEN_4_TINT),
		tint_color(base, B_NO_TINT));
}


void
DrawRaisedFace(BView* view, BRect rect, rgb_color base, bool pressed,
	bool enabled)
{
	rgb_color outline = tint_color(base, enabled ? B_DARKEN_4_TINT
		: B_DARKEN_2_TINT);
	rgb_color face = pressed ? tint_color(base, B_DARKEN_2_TINT)
		: tint_color(base, B_LIGHTEN_1_TINT);
	// This overrides the pressed shade: a disabled face looks the same whatever its value.
	if (!enabled)
		face = tint_color(base, B_LIGHTEN_2_TINT);

	view->PushState();
	view->SetHighColor(face);
	view->FillRect(rect.InsetByCopy(1, 1));

	// The outline with its corners cut.
	view->BeginLineArray(4);
	view->AddLine(BPoint(rect.left + 1, rect.top),
		BPoint(rect.right - 1, rect.top), outline);
	view->AddLine(BPoint(rect.left + 1, rect.bottom),
		BPoint(rect.right - 1, rect.bottom), outline);
	view->AddLine(BPoint(rect.left, rect.top + 1),
		BPoint(rect.left, rect.bottom - 1), outline);
	view->AddLine(BPoint(rect.right, rect.top + 1),
		BPoint(rect.right, rect.bottom - 1), outline);
	view->EndLineArray();

	// The bevel starts inside the outline. A raised face gets two rings, a pressed one a single
	// ring with the darker shade at the top left.
	BRect inner = rect.InsetByCopy(1, 1);
	if (pressed) {
		StrokeBevel(view, inner, tint_color(base, B_DARKEN_3_TINT),
			tint_color(base, B_DARKEN_1_TINT));
	} else {
		StrokeBevel(view, inner, tint_color(base, B_LIGHTEN_MAX_TINT),
			tint_color(base, B_DARKEN_2_TINT));
		inner.InsetBy(1, 1);
		StrokeBevel(view, inner, tint_color(base, B_LIGHTEN_2_TINT),
			tint_color(base, B_DARKEN_1_TINT));
	}
	view->PopState();
}


void
StrokeFocusFrame(BView* view, BRect rect)
{
	view->PushState();
	view->SetHighColor(NavigationColor());
	view->StrokeRect(rect);
	view->PopState();
}


void
DrawFocusUnderline(BView* view, float left, float right, float y)
{
	view->PushState();
	view->SetHighColor(NavigationColor());
	view->StrokeLine(BPoint(left, y), BPoint(right, y));
	view->PopState();
}


float
CenteredBaseline(BView* view, BRect rect)
{
	font_height height;
	view->GetFontHeight(&height);
	// Ascent and descent are rounded up separately. For a rectangle with top 0 and height 23, an
	// ascent of 9.3 and a descent of 2.4 give (24 - 13) / 2 + 10 = 15.5, so the baseline is 15.
	float textHeight = ceilf(height.ascent) + ceilf(height.descent);
	return floorf(rect.top + (rect.Height() + 1 - textHeight) / 2
		+ ceilf(height.ascent));
}


float
FontLineHeight(BView* view)
{
	font_height height;
	view->GetFontHeight(&height);
	// Here the sum is rounded, not its parts: 9.3 + 2.4 + 0.5 gives 13.
	return ceilf(height.ascent + height.descent + height.leading);
}


void
DrawLabel(BView* view, const char* text, BPoint baseline, rgb_color color)
{
	if (text == NULL || text[0] == '\0')
		return;
	// Only the high colour is changed, so it is saved by hand instead of with PushState.
	rgb_color high = view->HighColor();
	view->SetHighColor(color);
	view->DrawString(text, baseline);
	view->SetHighColor(high);
}

}
