// The nodes an icon load is reading, innermost last. Links are followed
// while an icon is read and stored data can make them loop or fan out, so
// a load reads each node at most once along one chain, follows chains only
// so deep, and reads only so many nodes in all.
#ifndef _PICTOR_LINK_CHAIN_H
#define _PICTOR_LINK_CHAIN_H

#include <SupportDefs.h>

class BNode;

namespace BPrivate {

const int32 kMaxLinkDepth = 8;
const int32 kMaxNodesPerLoad = 32;

// Puts a node on the calling thread's chain for its lifetime. Entering
// fails for a node already on the chain, beyond the depth, or once the
// load (everything read from the outermost entry on) has read its share.
class LinkChainEntry {
public:
								LinkChainEntry(const BNode& node);
								~LinkChainEntry();

								LinkChainEntry(const LinkChainEntry&) = delete;
			LinkChainEntry&		operator=(const LinkChainEntry&) = delete;

			bool				Entered() const { return fEntered; }

private:
			bool				fEntered;
};

}	// namespace BPrivate

#endif
