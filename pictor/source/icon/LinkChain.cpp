/*
 * Each entry pushes its node on a per-thread stack when built and pops it when destroyed, so
 * nested entries must end in reverse order.
 */
#include "icon/LinkChain.h"

#include <Node.h>

#include <sys/stat.h>

#include <vector>


namespace BPrivate {

namespace {

struct LoadState {
	std::vector<node_ref>	chain;
	int32					nodesRead = 0;
};

thread_local LoadState sLoad;

}	// namespace


LinkChainEntry::LinkChainEntry(const BNode& node)
	:
	fEntered(false)
{
	// An empty chain means a new load starts, so its count starts over.
	if (sLoad.chain.empty())
		sLoad.nodesRead = 0;

	struct stat st;
	if (node.GetStat(&st) != B_OK)
		return;
	node_ref ref(st.st_dev, st.st_ino);
	for (const node_ref& other : sLoad.chain) {
		if (other == ref)
			return;
	}
	// With a depth of 8, nine nodes fit: the first and eight links.
	if ((int32)sLoad.chain.size() > kMaxLinkDepth
		|| sLoad.nodesRead >= kMaxNodesPerLoad)
		return;

	sLoad.chain.push_back(ref);
	sLoad.nodesRead++;
	fEntered = true;
}


LinkChainEntry::~LinkChainEntry()
{
	if (fEntered)
		sLoad.chain.pop_back();
}

}	// namespace BPrivate
