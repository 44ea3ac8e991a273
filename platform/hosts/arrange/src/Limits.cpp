/*
 * Holds the size arithmetic that the views share. A control turns its preferred size into limits
 * with ControlLimits; a group collects its children with LayoutChildren, splits its length with
 * Distribute and frames each child with PixelRect. Sizes here count pixels, while a BRect's width
 * is one less.
 */
#include "Limits.h"

#include <View.h>

#include <math.h>

#include <algorithm>

namespace BPrivate {
namespace arrange {


minimax
Normalized(minimax limits)
{
	limits.mini.x = std::max(limits.mini.x, 0.0f);
	limits.mini.y = std::max(limits.mini.y, 0.0f);
	limits.maxi.x = std::max(limits.maxi.x, limits.mini.x);
	limits.maxi.y = std::max(limits.maxi.y, limits.mini.y);
	return limits;
}


minimax
ControlLimits(const minimax& preset, BPoint natural, bool stretchX,
	bool stretchY)
{
	minimax limits = preset;
	limits.mini.x = preset.mini.x >= 0 ? preset.mini.x : natural.x;
	limits.mini.y = preset.mini.y >= 0 ? preset.mini.y : natural.y;
	// With a preset of -1 throughout, a natural size of 80 by 25 and stretchX alone, the minimum
	// is 80 by 25 and the maximum kMaxLayoutSize by 25.
	if (preset.maxi.x < 0)
		limits.maxi.x = stretchX ? kMaxLayoutSize : limits.mini.x;
	if (preset.maxi.y < 0)
		limits.maxi.y = stretchY ? kMaxLayoutSize : limits.mini.y;
	return Normalized(limits);
}


BPoint
PreferredPixels(BView* view)
{
	float width = 0;
	float height = 0;
	view->GetPreferredSize(&width, &height);
	return BPoint(ceilf(width) + 1, ceilf(height) + 1);
}


std::vector<float>
Distribute(const std::vector<Share>& shares, float length)
{
	std::vector<float> sizes;
	float left = length;
	for (const Share& share : shares) {
		sizes.push_back(share.minimum);
		left -= share.minimum;
	}

	// Hand out what is left in rounds: children that reach their maximum
	// drop out and the rest share what they could not take.
	std::vector<bool> open(shares.size());
	for (size_t i = 0; i < shares.size(); i++)
		open[i] = shares[i].maximum > sizes[i];
	// Take length 100 and two shares of weight 1 and minimum 10, with maxima 20 and 1000. Of the
	// 80 left each is offered 40; the first takes 10 and closes, the second takes 40, and the next
	// round gives it the last 30, which makes 20 and 80. If the minima exceed length, left is
	// negative and the minima stand.
	while (left >= 1) {
		float weights = 0;
		for (size_t i = 0; i < shares.size(); i++) {
			if (open[i])
				weights += std::max(shares[i].weight, 0.0f);
		}
		// Open shares that all have weight 0 or less split the room equally. With none open the
		// sum stays 0 and the loop ends.
		bool equal = weights <= 0;
		if (equal) {
			for (size_t i = 0; i < shares.size(); i++)
				weights += open[i] ? 1 : 0;
		}
		if (weights <= 0)
			break;

		float given = 0;
		for (size_t i = 0; i < shares.size(); i++) {
			if (!open[i])
				continue;
			float part = floorf(left * (equal ? 1
				: std::max(shares[i].weight, 0.0f)) / weights);
			float room = shares[i].maximum - sizes[i];
			if (part >= room) {
				part = room;
				open[i] = false;
			}
			sizes[i] += part;
			given += part;
		}
		left -= given;
		if (given < 1) {
			// Rounding left a few pixels: one each, from the first.
			for (size_t i = 0; i < shares.size() && left >= 1; i++) {
				if (!open[i])
					continue;
				sizes[i] += 1;
				left -= 1;
				if (sizes[i] >= shares[i].maximum)
					open[i] = false;
			}
			break;
		}
	}
	return sizes;
}


BRect
PixelRect(float left, float top, float width, float height)
{
	return BRect(left, top, left + width - 1, top + height - 1);
}


std::vector<MView*>
LayoutChildren(BView* view)
{
	std::vector<MView*> children;
	for (int32 i = 0; i < view->CountChildren(); i++) {
		MView* child = dynamic_cast<MView*>(view->ChildAt(i));
		if (child != NULL)
			children.push_back(child);
	}
	return children;
}

}	// namespace arrange
}	// namespace BPrivate
