// The application's way to the media server: nodes live and dormant, their
// connections, transport, latencies, parameter webs and notices.
#ifndef _MEDIA_ROSTER_H
#define _MEDIA_ROSTER_H

#include <MediaNode.h>

class BMessenger;
class BParameterWeb;

class BMediaRoster {
public:
	// The roster of this program; NULL with B_MEDIA_SYSTEM_FAILURE while
	// the media server does not run.
	static	BMediaRoster*		Roster(status_t* _error = NULL);
	// The roster if one has been made, else NULL.
	static	BMediaRoster*		CurrentRoster();
	static	bool				IsRunning();

	// Default nodes. Each found node holds a reference: ReleaseNode() it.
			status_t			GetVideoInput(media_node* _node);
			status_t			GetAudioMixer(media_node* _node);
			status_t			GetTimeSource(media_node* _node);
			status_t			GetSystemTimeSource(media_node* _node);

			status_t			GetNodeFor(media_node_id node,
									media_node* _node);
			status_t			ReleaseNode(const media_node& node);
			BTimeSource*		MakeTimeSourceFor(const media_node& forNode);

	// Makes a node of this program known; calls its NodeRegistered().
			status_t			RegisterNode(BMediaNode* node);
			status_t			UnregisterNode(BMediaNode* node);

	// Connections
			status_t			Connect(const media_source& from,
									const media_destination& to,
									media_format* ioFormat,
									media_output* _output,
									media_input* _input);
			status_t			Connect(const media_source& from,
									const media_destination& to,
									media_format* ioFormat,
									media_output* _output,
									media_input* _input, uint32 flags,
									void* _reserved = NULL);
			status_t			Disconnect(media_node_id sourceNode,
									const media_source& source,
									media_node_id destinationNode,
									const media_destination& destination);

			status_t			GetFreeInputsFor(const media_node& node,
									media_input* _inputs, int32 maxCount,
									int32* _count,
									media_type filterType
										= B_MEDIA_UNKNOWN_TYPE);
			status_t			GetConnectedInputsFor(const media_node& node,
									media_input* _inputs, int32 maxCount,
									int32* _count);
			status_t			GetAllInputsFor(const media_node& node,
									media_input* _inputs, int32 maxCount,
									int32* _count);
			status_t			GetFreeOutputsFor(const media_node& node,
									media_output* _outputs, int32 maxCount,
									int32* _count,
									media_type filterType
										= B_MEDIA_UNKNOWN_TYPE);
			status_t			GetConnectedOutputsFor(const media_node& node,
									media_output* _outputs, int32 maxCount,
									int32* _count);
			status_t			GetAllOutputsFor(const media_node& node,
									media_output* _outputs, int32 maxCount,
									int32* _count);

	// Transport, in the performance time of the node's time source.
			status_t			StartNode(const media_node& node,
									bigtime_t atPerformanceTime);
			status_t			StopNode(const media_node& node,
									bigtime_t atPerformanceTime,
									bool immediate = false);
			status_t			SeekNode(const media_node& node,
									bigtime_t toMediaTime,
									bigtime_t atPerformanceTime = 0);
			status_t			StartTimeSource(const media_node& node,
									bigtime_t atRealTime);
			status_t			StopTimeSource(const media_node& node,
									bigtime_t atRealTime,
									bool immediate = false);
			status_t			SeekTimeSource(const media_node& node,
									bigtime_t toPerformanceTime,
									bigtime_t atRealTime);
			status_t			PrerollNode(const media_node& node);
			status_t			SetRunModeNode(const media_node& node,
									BMediaNode::run_mode mode);
			status_t			SetProducerRunModeDelay(const media_node& node,
									bigtime_t delay,
									BMediaNode::run_mode mode
										= BMediaNode::B_RECORDING);
			status_t			SetTimeSourceFor(media_node_id node,
									media_node_id timeSource);

	// Latencies
			status_t			GetLatencyFor(const media_node& producer,
									bigtime_t* _latency);
			status_t			GetInitialLatencyFor(const media_node& producer,
									bigtime_t* _latency,
									uint32* _flags = NULL);
			status_t			GetStartLatencyFor(const media_node& timeSource,
									bigtime_t* _latency);

	// Live and dormant nodes; *ioCount is the room on entry and the
	// number found on return.
			status_t			GetLiveNodes(live_node_info* _liveNodes,
									int32* ioCount,
									const media_format* hasInput = NULL,
									const media_format* hasOutput = NULL,
									const char* name = NULL,
									uint64 nodeKinds = 0);
			status_t			GetLiveNodeInfo(const media_node& node,
									live_node_info* _info);
			status_t			GetDormantNodes(dormant_node_info* _info,
									int32* ioCount,
									const media_format* hasInput = NULL,
									const media_format* hasOutput = NULL,
									const char* name = NULL,
									uint64 requireKinds = 0,
									uint64 denyKinds = 0);
			status_t			InstantiateDormantNode(
									const dormant_node_info& info,
									media_node* _node, uint32 flags);
			status_t			InstantiateDormantNode(
									const dormant_node_info& info,
									media_node* _node);
			status_t			GetDormantNodeFor(const media_node& node,
									dormant_node_info* _info);

	// Parameters: the web is the caller's to delete.
			status_t			GetParameterWebFor(const media_node& node,
									BParameterWeb** _web);

	// Notices go to the messenger: all (B_MEDIA_WILDCARD) or one code,
	// about every node or about one. Their fields: "media_node_id" (int32,
	// created and deleted nodes); "be:node" (the media_node, B_RAW_TYPE)
	// with "be:parameter" (int32), "be:when" (int64) and "be:value" (raw)
	// for parameter values; "output", "input", "format" (raw records) for a
	// connection made, "source" and "destination" for one broken; "state"
	// and "when" for transport. A node's errors (node_error codes) carry
	// "be:node" and the fields of the node's report.
			status_t			StartWatching(const BMessenger& target);
			status_t			StartWatching(const BMessenger& target,
									int32 notificationType);
			status_t			StartWatching(const BMessenger& target,
									const media_node& node,
									int32 notificationType);
			status_t			StopWatching(const BMessenger& target);
			status_t			StopWatching(const BMessenger& target,
									int32 notificationType);
			status_t			StopWatching(const BMessenger& target,
									const media_node& node,
									int32 notificationType);

private:
								BMediaRoster();
								~BMediaRoster();
								BMediaRoster(const BMediaRoster&) = delete;
			BMediaRoster&		operator=(const BMediaRoster&) = delete;
};

#endif
