// Working out limits: a view's natural size against the limits it was
// made with, and the room a group hands its children.
#ifndef _ARRANGE_LIMITS_H
#define _ARRANGE_LIMITS_H

#include <MView.h>

#include <vector>

class BView;

namespace BPrivate {
namespace arrange {

// Gaps between the children of a group.
const float kGroupSpacing = 4;

// The limits of a control whose own size is natural (in pixels): a
// preset minimum of 0 or more wins over the natural one; a negative preset
// maximum lets the control stretch along an axis where stretch is set and
// keeps it at its minimum elsewhere. Maxima never fall below minima.
minimax ControlLimits(const minimax& preset, BPoint natural, bool stretchX,
	bool stretchY);

// Maxima raised to the minima.
minimax Normalized(minimax limits);

// The pixel size of a view's preferred size (GetPreferredSize gives
// frame widths, one less than the pixels).
BPoint PreferredPixels(BView* view);

// One child along the axis a group stacks its children on.
struct Share {
	float minimum;
	float maximum;
	float weight;
};

// The sizes (pixels) the children get out of length: at least their
// minimum; what is left goes in proportion to the weights, to none beyond
// its maximum.
std::vector<float> Distribute(const std::vector<Share>& shares, float length);

// A rectangle of the given pixel size at a point.
BRect PixelRect(float left, float top, float width, float height);
inline float PixelWidth(BRect rect) { return rect.Width() + 1; }
inline float PixelHeight(BRect rect) { return rect.Height() + 1; }

// The layout views among a view's children, in order.
std::vector<MView*> LayoutChildren(BView* view);

}	// namespace arrange
}	// namespace BPrivate

#endif
