// The base of the layout library's views. A layout view is also a platform
// view: its class derives from MView first and from a BView second (so
// that a pointer to it passed in the groups' NULL-ended lists reads as an
// MView). It tells its size limits and places itself in the rectangle its
// parent gives it, so that windows and groups size themselves to what they
// hold. A control's "source" in its messages is, as everywhere on the
// platform, its BControl: compare it with static_cast<BControl*>(control).
#ifndef _ARRANGE_MVIEW_H
#define _ARRANGE_MVIEW_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

#include <memory>

class BFont;
class BView;

namespace BPrivate {
namespace arrange {
class SameSize;
}
}

// A size that never limits.
const float kMaxLayoutSize = 100000;

// Size limits of a layout view in pixels, and its share of room beyond
// its minimum (shares are given in proportion to the weights). A negative
// minimum asks for the view's own natural size; a maximum below the
// minimum is raised to it, so that -1 keeps a size fixed.
class minimax {
public:
								minimax(int minX = 0, int minY = 0,
									int maxX = (int)kMaxLayoutSize,
									int maxY = (int)kMaxLayoutSize,
									float weight = 1.0f);

			BPoint				mini;
			BPoint				maxi;
			float				weight;
};


class MView {
public:
								MView();
	virtual						~MView();

	// The limits of the view as laid out now (fonts, labels, children).
	virtual	minimax				layoutprefs() = 0;
	// Places the view in rect (its parent's coordinates) and lays out
	// what it holds; returns the rectangle it took.
	virtual	BRect				layout(BRect rect) = 0;
	// A new font (NULL: the plain font) for the view and the layout views
	// inside it; the window is laid out again afterwards.
	virtual	void				reloadfont(const BFont* font);
	// A new background for the view, and with deep for the layout views
	// inside it too.
	virtual	void				setcolor(rgb_color color, bool deep = false);

	// The limits the view was made with.
			minimax				PresetLimits() const { return fPresetLimits; }
			void				SetPresetLimits(const minimax& limits);

protected:
	// Moves and sizes the platform view to rect.
			BRect				PlaceView(BRect rect);

	// For labelled views: the width their label needs beside the control,
	// 0 without a label.
	virtual	float				NaturalLabelWidth();
	// The label width to use: the view's own, or the widest of the views
	// given one size with it (DivideSame).
			float				SharedLabelWidth();
	// Raises the minimum width to the widest minimum of the views given
	// one size with this one; every layoutprefs ends with it.
			minimax				SharedLimits(minimax limits);

			minimax				fPresetLimits;
	// The last answer of layoutprefs.
			minimax				fLimits;

private:
	friend class BPrivate::arrange::SameSize;
	friend void DivideSame(MView* first, ...);

			std::shared_ptr<BPrivate::arrange::SameSize> fSameSize;
};

// Gives the views one size: equal label widths for labelled views and
// equal minimum widths. The list ends with NULL.
void DivideSame(MView* first, ...);

#endif
