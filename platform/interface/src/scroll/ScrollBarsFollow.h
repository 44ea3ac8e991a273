// A view scrolled by its own code (a text view following its caret, a list
// following its selection) moves the scroll bars that target it.
#ifndef _VX_SCROLL_BARS_FOLLOW_H
#define _VX_SCROLL_BARS_FOLLOW_H

class BView;

namespace BPrivate {

void ScrollBarsFollow(BView* target);
// Sets the ranges and proportions of the target's scroll bars from the
// size of what it shows.
void SetScrollBarsFor(BView* target, float contentWidth, float contentHeight,
	float smallStep);

}

#endif
