// One connection between two nodes: the node of the source and the node of
// the destination, the two ends and the format.
#ifndef _K_MEDIA_NODE_CONNECTION_H
#define _K_MEDIA_NODE_CONNECTION_H

#include <MediaDefs.h>
#include <MediaNode.h>

class KMediaNodeConnection {
public:
	// Null nodes and ends, an empty format.
								KMediaNodeConnection();

			media_node			sourceNode;
			media_node			destinationNode;
			media_source		source;
			media_destination	destination;
			media_format		format;
};

#endif
