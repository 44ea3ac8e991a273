// Where a rect placed in a view goes when the view is resized: each edge as
// its rule in a follow mode says (a view's frame in its parent, a view
// bitmap's or an overlay's destination in the view).
#ifndef _VX_FOLLOW_RECT_H
#define _VX_FOLLOW_RECT_H

#include <InterfaceDefs.h>
#include <Rect.h>

namespace BPrivate {

// The rect moved as "mode" says, for a view grown by dw, dh.
inline BRect
FollowedRect(BRect rect, uint32 mode, float dw, float dh)
{
	uint32 left = (mode >> 12) & 0xf, top = (mode >> 8) & 0xf;
	uint32 right = (mode >> 4) & 0xf, bottom = mode & 0xf;
	auto move = [](uint32 rule, float delta, uint32 far) -> float {
		if (rule == far)
			return delta;
		if (rule == _VIEW_CENTER_)
			return delta / 2;
		return 0;
	};
	rect.left += move(left, dw, _VIEW_RIGHT_);
	rect.right += move(right, dw, _VIEW_RIGHT_);
	rect.top += move(top, dh, _VIEW_BOTTOM_);
	rect.bottom += move(bottom, dh, _VIEW_BOTTOM_);
	return rect;
}

}

#endif
