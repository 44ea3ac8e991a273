// Fitting a picture into a frame with its proportions kept: the launcher's
// icons and the icon stamper's pictures are scaled this way.
#ifndef _Q_ASPECT_FIT_H
#define _Q_ASPECT_FIT_H

#include <Rect.h>

// The rectangle of target that a picture of source's size fills with its
// aspect kept: at target's corner, the whole width or height of target (a
// tie is height-bound), moved to the middle of target when center is set.
// A square picture takes a square of target's smaller side at the origin.
BRect AspectFit(BRect source, BRect target, bool center);

#endif
