/*
 * Works out, hit-tests and paints the border, tab and boxes around a window's content.
 * MetricsFor() turns a look into sizes; FrameOf() makes a WindowFrame of screen rectangles from
 * them, which FramePartAt() searches for a point and DrawWindowFrame() paints. Parts a window
 * lacks keep an invalid rectangle, and the later steps test for that instead of reading the flags
 * again. Drawing looks up the metrics once more, so it must be given the look the frame was built
 * with.
 */
#include "display/WindowFrame.h"

#include <math.h>

#include <algorithm>

#include <cairo.h>

#include <Font.h>
#include <String.h>
#include <GraphicsDefs.h>
#include <Window.h>

#include "engine/FontEngine.h"

namespace BPrivate {

namespace {

// Sizes in pixels for one look; all zeros means no frame at all.
struct FrameMetrics {
	float border;
	float tabHeight;	// 0: no tab
	float box;			// close and zoom boxes' side
	float boxMargin;
	float fontSize;
};

const rgb_color kActiveTab = {255, 203, 0, 255};
const rgb_color kInactiveTab = {232, 232, 232, 255};
const rgb_color kBorder = {216, 216, 216, 255};
const rgb_color kLight = {255, 255, 255, 255};
const rgb_color kShadow = {152, 152, 152, 255};
const rgb_color kDark = {96, 96, 96, 255};
const rgb_color kText = {0, 0, 0, 255};
// The corner that resizes, along each edge.
const float kResizeCorner = 20;
// A document window's resize knob, over its content's corner.
const float kKnob = 14;


FrameMetrics
MetricsFor(window_look look)
{
	switch (look) {
		case B_TITLED_WINDOW_LOOK:
		case B_DOCUMENT_WINDOW_LOOK:
			return {5, 21, 13, 5, 10};
		case B_FLOATING_WINDOW_LOOK:
			return {3, 15, 9, 3, 9};
		case B_MODAL_WINDOW_LOOK:
			return {5, 0, 0, 0, 0};
		case B_BORDERED_WINDOW_LOOK:
			return {1, 0, 0, 0, 0};
		default:
			return {0, 0, 0, 0, 0};
	}
}


bool
Resizable(uint32 flags)
{
	// Compares against the whole constant, so every bit of it must be set for the window to count
	// as fixed.
	return (flags & B_NOT_RESIZABLE) != B_NOT_RESIZABLE;
}


BFont
TitleFont(const FrameMetrics& metrics)
{
	BFont font(be_bold_font);
	font.SetSize(metrics.fontSize);
	return font;
}


void
SetColor(cairo_t* cr, rgb_color color)
{
	cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0,
		color.blue / 255.0);
}


// Fills the pixels of a rectangle (screen coordinates, inclusive).
void
Fill(cairo_t* cr, BRect rect, rgb_color color)
{
	if (!rect.IsValid())
		return;
	SetColor(cr, color);
	// The edges are inclusive: a rectangle from 0 to 4 has Width() 4 but covers 5 pixels.
	cairo_rectangle(cr, rect.left, rect.top, rect.Width() + 1,
		rect.Height() + 1);
	cairo_fill(cr);
}


// A one-pixel bevel: light along the top and left, dark along the bottom
// and right.
void
Bevel(cairo_t* cr, BRect rect, rgb_color light, rgb_color dark)
{
	// The dark sides are painted last, so the top right and bottom left corner pixels end up dark.
	Fill(cr, BRect(rect.left, rect.top, rect.right, rect.top), light);
	Fill(cr, BRect(rect.left, rect.top, rect.left, rect.bottom), light);
	Fill(cr, BRect(rect.left, rect.bottom, rect.right, rect.bottom), dark);
	Fill(cr, BRect(rect.right, rect.top, rect.right, rect.bottom), dark);
}


void
DrawBox(cairo_t* cr, BRect box, rgb_color tab)
{
	Fill(cr, box, tint_color(tab, B_LIGHTEN_1_TINT));
	// Dark before light makes the outer ring look sunken; the inner ring, the other way round,
	// looks raised.
	Bevel(cr, box, kDark, kLight);
	Bevel(cr, box.InsetByCopy(1, 1), kLight, tint_color(tab, B_DARKEN_2_TINT));
}

}


void
FrameInsets(window_look look, uint32, float* left, float* top, float* right,
	float* bottom)
{
	// Has to agree with FrameOf(): a titled window gets 5 + 21 = 26 above its content in both, and
	// 5 on the other sides.
	FrameMetrics metrics = MetricsFor(look);
	*left = *right = *bottom = metrics.border;
	*top = metrics.border + metrics.tabHeight;
}


WindowFrame
FrameOf(BRect content, window_look look, uint32 flags,
	const std::string& title)
{
	FrameMetrics metrics = MetricsFor(look);
	WindowFrame frame;
	frame.content = content;
	frame.border = metrics.border;
	// Negative insets grow the rectangle outwards by the border.
	BRect bordered = content.InsetByCopy(-metrics.border, -metrics.border);
	frame.outer = bordered;
	if (metrics.tabHeight > 0) {
		// For a titled window with both boxes this is the title's width plus 18, and 13 + 5 = 18
		// more for each box.
		float width = ceilf(TitleFont(metrics).StringWidth(title.c_str()))
			+ 2 * metrics.boxMargin + 8;
		if ((flags & B_NOT_CLOSABLE) == 0)
			width += metrics.box + metrics.boxMargin;
		if ((flags & B_NOT_ZOOMABLE) == 0)
			width += metrics.box + metrics.boxMargin;
		// A long title can't push the tab past the right edge of the border; drawing shortens the
		// text instead.
		width = std::min(width, bordered.Width());
		// The tab ends one pixel above the border, so the two don't overlap: with a height of 21
		// it covers exactly 21 rows.
		frame.tab = BRect(bordered.left, bordered.top - metrics.tabHeight,
			bordered.left + width, bordered.top - 1);
		frame.outer.top = frame.tab.top;
		// Centres the boxes in the tab: floor((21 - 13) / 2) leaves 4 rows above them.
		float boxTop = frame.tab.top
			+ floorf((metrics.tabHeight - metrics.box) / 2);
		if ((flags & B_NOT_CLOSABLE) == 0) {
			float left = frame.tab.left + metrics.boxMargin;
			frame.close = BRect(left, boxTop, left + metrics.box - 1,
				boxTop + metrics.box - 1);
		}
		if ((flags & B_NOT_ZOOMABLE) == 0) {
			float right = frame.tab.right - metrics.boxMargin;
			frame.zoom = BRect(right - metrics.box + 1, boxTop, right,
				boxTop + metrics.box - 1);
		}
	}
	if (Resizable(flags) && look != B_NO_BORDER_WINDOW_LOOK
		&& look != B_MODAL_WINDOW_LOOK && look != B_BORDERED_WINDOW_LOOK) {
		if (look == B_DOCUMENT_WINDOW_LOOK) {
			frame.knob = true;
			// Reaches from inside the content to the outer edge: with content.right 100 and a
			// border of 5 it spans 87 to 105.
			frame.resize = BRect(content.right - kKnob + 1,
				content.bottom - kKnob + 1, bordered.right, bordered.bottom);
		} else {
			// This square also overlaps the content, but FramePartAt() gives that share to the
			// content, so just the border part resizes.
			frame.resize = BRect(bordered.right - kResizeCorner + 1,
				bordered.bottom - kResizeCorner + 1, bordered.right,
				bordered.bottom);
		}
	}
	return frame;
}


frame_part
FramePartAt(const WindowFrame& frame, BPoint where)
{
	bool inResize = frame.resize.IsValid() && frame.resize.Contains(where);
	// The content is tested before the frame parts; a knob is the one thing that takes points away
	// from it.
	if (frame.content.Contains(where))
		return inResize && frame.knob ? kFrameResize : kFrameContent;
	if (inResize)
		return kFrameResize;
	if (!frame.HasFrame())
		return kFrameNone;
	if (frame.tab.IsValid() && frame.tab.Contains(where)) {
		// The boxes take a little more than they show.
		if (frame.close.IsValid()
			&& frame.close.InsetByCopy(-2, -2).Contains(where))
			return kFrameClose;
		if (frame.zoom.IsValid() && frame.zoom.InsetByCopy(-2, -2).Contains(where))
			return kFrameZoom;
		return kFrameTab;
	}
	BRect bordered = frame.content.InsetByCopy(-frame.border, -frame.border);
	if (bordered.Contains(where))
		return kFrameBorder;
	return kFrameNone;
}


void
DrawWindowFrame(uint8* bits, int32 bytesPerRow, int32 width, int32 height,
	BPoint origin, const WindowFrame& frame, window_look look,
	const std::string& title, bool active)
{
	if (!frame.HasFrame() && !frame.resize.IsValid())
		return;
	// Cairo draws straight into the caller's pixels, so bits must stay valid until the surface is
	// destroyed below.
	cairo_surface_t* surface = cairo_image_surface_create_for_data(bits,
		CAIRO_FORMAT_RGB24, width, height, bytesPerRow);
	cairo_t* cr = cairo_create(surface);
	// Keeps the edges of the filled rectangles hard, without blended pixels.
	cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
	// The frame is in screen coordinates; this shift puts origin on the first pixel of the buffer.
	cairo_translate(cr, -origin.x, -origin.y);

	FrameMetrics metrics = MetricsFor(look);
	BRect bordered = frame.content.InsetByCopy(-frame.border, -frame.border);
	if (frame.border > 0) {
		// The border around the content, leaving the content alone.
		cairo_rectangle(cr, bordered.left, bordered.top, bordered.Width() + 1,
			bordered.Height() + 1);
		// A second rectangle in the same path: under the even-odd rule the area inside both is
		// left unpainted, which spares the content.
		cairo_rectangle(cr, frame.content.left, frame.content.bottom + 1,
			frame.content.Width() + 1, -(frame.content.Height() + 1));
		// A one-pixel border is a plain dark line, as there is no room for the two bevels below.
		SetColor(cr, frame.border > 1 ? kBorder : kDark);
		cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
		cairo_fill(cr);
		cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
		if (frame.border > 1) {
			Bevel(cr, bordered, kLight, kDark);
			Bevel(cr, frame.content.InsetByCopy(-1, -1), kShadow, kLight);
		}
	}

	if (frame.tab.IsValid()) {
		rgb_color tab = active ? kActiveTab : kInactiveTab;
		Fill(cr, frame.tab, tab);
		// Goes one row further than the tab, so the bevel's bottom line falls on the border's top
		// row.
		Bevel(cr, BRect(frame.tab.left, frame.tab.top, frame.tab.right,
			frame.tab.bottom + 1), kLight, kDark);
		if (frame.close.IsValid())
			DrawBox(cr, frame.close, tab);
		if (frame.zoom.IsValid()) {
			// Two boxes, a small one over the corner of a large one.
			BRect large = frame.zoom;
			// For a box of 13, the large one starts 4 pixels in and the small one is 9 pixels
			// wide, so they overlap in the middle.
			large.left += floorf(metrics.box / 3);
			large.top += floorf(metrics.box / 3);
			BRect small = frame.zoom;
			small.right = small.left + floorf(metrics.box * 2 / 3);
			small.bottom = small.top + floorf(metrics.box * 2 / 3);
			DrawBox(cr, large, tab);
			DrawBox(cr, small, tab);
		}

		// The title between the boxes, shortened to what fits.
		BFont font = TitleFont(metrics);
		float left = frame.close.IsValid()
			? frame.close.right + metrics.boxMargin + 2
			: frame.tab.left + metrics.boxMargin + 2;
		float right = frame.zoom.IsValid()
			? frame.zoom.left - metrics.boxMargin
			: frame.tab.right - metrics.boxMargin;
		BString shown(title.c_str());
		// In a very narrow tab right can fall left of left; the width is then taken as 0, not as a
		// negative number.
		font.TruncateString(&shown, B_TRUNCATE_END, std::max(0.0f,
			right - left));
		font_height fontHeight;
		font.GetHeight(&fontHeight);
		// Centres the text by its height: with ascent 10 and descent 3 in a tab of 21, the
		// baseline is 14 below the tab's top.
		float baseline = frame.tab.top + floorf((metrics.tabHeight
			+ fontHeight.ascent - fontHeight.descent) / 2);
		ScaledFont scaled = ScaledFontFor(font, 1.0f, true);
		if (scaled.Get() != nullptr && shown.Length() > 0) {
			// Smoothing is turned on for the glyphs alone and off again for the knob drawn
			// afterwards.
			cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
			cairo_set_scaled_font(cr, scaled.Get());
			SetColor(cr, kText);
			cairo_move_to(cr, left, baseline + 1);
			cairo_show_text(cr, shown.String());
			cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
		}
	}

	if (frame.resize.IsValid() && frame.knob) {
		// The knob over the content's corner, with its grip lines.
		BRect knob(frame.content.right - kKnob + 1,
			frame.content.bottom - kKnob + 1, frame.content.right,
			frame.content.bottom);
		Fill(cr, knob, kBorder);
		Bevel(cr, knob, kLight, kShadow);
		// With a knob of 14 step takes the values 4 and 8, giving two diagonal lines of that many
		// pixels, each running down and to the left.
		for (float step = 4; step < kKnob - 2; step += 4) {
			for (float i = 0; i < step; i++) {
				Fill(cr, BRect(knob.right - 2 - i, knob.bottom - 2 - step + i,
					knob.right - 2 - i, knob.bottom - 2 - step + i), kShadow);
			}
		}
	}

	cairo_destroy(cr);
	// Makes sure pending drawing has reached bits before the surface goes away.
	cairo_surface_flush(surface);
	cairo_surface_destroy(surface);
}

}
