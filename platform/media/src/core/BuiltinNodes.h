// The nodes that come with the system.
#ifndef _MEDIA_BUILTIN_NODES_H
#define _MEDIA_BUILTIN_NODES_H

#include <vector>

class BMediaAddOn;
class BMediaNode;

namespace BPrivate {
namespace media {

// The add-ons whose flavours are the system's dormant nodes; the first
// one's first flavour is the default video input.
std::vector<BMediaAddOn*> MakeBuiltinAddOns();

// The system audio mixer.
BMediaNode* MakeAudioMixer();

}	// namespace media
}	// namespace BPrivate

#endif
