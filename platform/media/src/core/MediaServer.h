// The media server of this program: whether it runs, the registered nodes,
// the connections made through the roster, the dormant flavours and the
// watchers of notices. One lock guards it; no node hook runs under it.
#ifndef _MEDIA_SERVER_STATE_H
#define _MEDIA_SERVER_STATE_H

#include <MediaDefs.h>
#include <MediaNode.h>
#include <Messenger.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BMediaAddOn;
class BMessage;
struct flavor_info;

namespace BPrivate {
namespace media {

struct NodeRecord {
	BMediaNode* node = nullptr;
	media_node mediaNode;
	media_node_id timeSource = -1;
	bool fromDormant = false;
	dormant_node_info dormant;
	BMediaNode::run_mode runMode = BMediaNode::B_INCREASE_LATENCY;
	bigtime_t recordDelay = 0;
};

struct Connection {
	media_node_id producer;
	media_node_id consumer;
	media_source source;
	media_destination destination;
	media_format format;
};

struct Watcher {
	BMessenger target;
	media_node_id node;		// -1: every node
	int32 what;				// B_MEDIA_WILDCARD: every notice
};

struct AddOnEntry {
	BMediaAddOn* addOn;
	media_addon_id id;
};

class MediaServer {
public:
	static	MediaServer&		Get();

			bool				IsRunning();
			status_t			Launch();
	// The test switch: down, the roster fails as without a server.
			void				SetRunning(bool running);

	// Registration
			status_t			Register(BMediaNode* node,
									const dormant_node_info* from);
			void				Unregister(BMediaNode* node);
			bool				IsRegistered(media_node_id id);
	// The node with a reference taken, or NULL.
			BMediaNode*			AcquireNode(media_node_id id);
			BMediaNode*			AcquireNodeByPort(port_id port);
			bool				FindRecord(media_node_id id,
									NodeRecord* _record);
			std::vector<NodeRecord> Records();
			void				SetTimeSourceOf(media_node_id node,
									media_node_id timeSource);
			void				SetRunModeOf(media_node_id node,
									BMediaNode::run_mode mode,
									bigtime_t delay);

	// Default nodes
			media_node			SystemClock();
			media_node			VideoInput();
			media_node			AudioMixer();

	// Connections
			status_t			AddConnection(const Connection& connection);
			bool				RemoveConnection(const media_source& source,
									const media_destination& destination,
									Connection* _removed);
			bool				IsSourceConnected(const media_source& source);
			bool				IsDestinationConnected(
									const media_destination& destination);
			std::vector<Connection> ConnectionsOf(media_node_id node);

	// Dormant flavours
			std::vector<AddOnEntry> AddOns();
			BMediaAddOn*		AddOnFor(media_addon_id id);
	// One more add-on (a test's); its id, or B_MEDIA_SYSTEM_FAILURE when
	// the server is down.
			media_addon_id		AddAddOn(BMediaAddOn* addOn);

	// Notices
			void				AddWatcher(const Watcher& watcher);
			status_t			RemoveWatcher(const Watcher& watcher);
	// Sends to every watcher of that notice and node (-1: no node).
			void				Notify(BMessage* notice, media_node_id node);

private:
								MediaServer();

			status_t			_StartNodes();

			std::recursive_mutex fLock;
			bool				fRunning;
			bool				fLaunchable;
			bool				fStarted;
			std::map<media_node_id, NodeRecord> fNodes;
			media_node_id		fNextNodeID;
			std::vector<Connection> fConnections;
			std::vector<AddOnEntry> fAddOns;
			std::vector<Watcher> fWatchers;
			media_node			fSystemClock;
			media_node			fVideoInput;
			media_node			fAudioMixer;
};

// The clock every node uses until it is given another time source.
BTimeSource* SystemClockNode();

}	// namespace media
}	// namespace BPrivate

#endif
