// What the transport buttons share: their size and where their mark goes.
#ifndef _ARRANGE_TRANSPORT_MARKS_H
#define _ARRANGE_TRANSPORT_MARKS_H

#include <MView.h>

class BView;

namespace BPrivate {
namespace arrange {

// Wide enough for the mark, as high as a button with a label
minimax TransportLimits(const minimax& limits, BView* button);
// The square the mark fills, centred in the button
BRect MarkFrame(BView* button);

}	// namespace arrange
}	// namespace BPrivate

#endif
