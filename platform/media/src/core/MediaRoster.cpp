// The roster: the server's state, default nodes and node registration.
#include <MediaRoster.h>
#include <private/MediaServerSwitch.h>

#include <TimeSource.h>

#include <string.h>

#include "Names.h"
#include "RosterAccess.h"

using namespace BPrivate::media;

namespace {

// Set by the first Roster() call that finds the server ready and shared from then on; sRosterLock
// guards the pointer.
BMediaRoster* sRoster = NULL;
std::mutex sRosterLock;


// Turns a stored default node into one the caller holds a reference to. AcquireNode() takes that
// reference and nothing here drops it, so the caller gives it back with ReleaseNode(). *_node is
// written on success alone.
status_t
acquire_default(const media_node& which, media_node* _node)
{
	if (_node == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	// A negative id marks a default that has not been set.
	if (which.node < 0)
		return B_NAME_NOT_FOUND;
	BMediaNode* node = MediaServer::Get().AcquireNode(which.node);
	if (node == NULL)
		return B_NAME_NOT_FOUND;
	*_node = node->Node();
	return B_OK;
}


// Matches a whole name or a prefix, case included. "Vid*" has length 4, so its first 3 characters
// are compared: "Video" matches and "Audio" does not. A lone "*" compares no characters and
// matches every name; a NULL pattern does too.
bool
name_matches(const char* pattern, const char* name)
{
	if (pattern == NULL)
		return true;
	size_t length = strlen(pattern);
	// A trailing '*' matches any rest.
	if (length > 0 && pattern[length - 1] == '*')
		return strncmp(pattern, name, length - 1) == 0;
	return strcmp(pattern, name) == 0;
}

}	// namespace


// The argument is ignored. A server that is already up gives B_ALREADY_RUNNING, one that may not
// be launched B_LAUNCH_FAILED.
status_t
launch_media_server(uint32)
{
	return MediaServer::Get().Launch();
}


BMediaRoster::BMediaRoster()
{
}


BMediaRoster::~BMediaRoster()
{
}


// With the server down this returns NULL even if a roster was made earlier; _error, when given, is
// written on success as well.
BMediaRoster*
BMediaRoster::Roster(status_t* _error)
{
	status_t status = ServerReady();
	if (_error != NULL)
		*_error = status;
	if (status != B_OK)
		return NULL;
	std::lock_guard<std::mutex> locker(sRosterLock);
	if (sRoster == NULL)
		sRoster = new BMediaRoster;
	return sRoster;
}


// Neither creates the roster nor asks for the server: the result is NULL until Roster() has
// succeeded once, and stays set if the server goes down later.
BMediaRoster*
BMediaRoster::CurrentRoster()
{
	std::lock_guard<std::mutex> locker(sRosterLock);
	return sRoster;
}


// More than a query: the first call that finds the server up also starts its default nodes.
bool
BMediaRoster::IsRunning()
{
	return MediaServer::Get().IsRunning();
}


status_t
BMediaRoster::GetVideoInput(media_node* _node)
{
	return acquire_default(MediaServer::Get().VideoInput(), _node);
}


status_t
BMediaRoster::GetAudioMixer(media_node* _node)
{
	return acquire_default(MediaServer::Get().AudioMixer(), _node);
}


// Hands out the same system clock as GetSystemTimeSource().
status_t
BMediaRoster::GetTimeSource(media_node* _node)
{
	return acquire_default(MediaServer::Get().SystemClock(), _node);
}


status_t
BMediaRoster::GetSystemTimeSource(media_node* _node)
{
	return acquire_default(MediaServer::Get().SystemClock(), _node);
}


// Success leaves the caller with a reference to give back through ReleaseNode(). An unknown id and
// a node whose last reference has gone both give B_MEDIA_BAD_NODE.
status_t
BMediaRoster::GetNodeFor(media_node_id id, media_node* _node)
{
	if (_node == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	BMediaNode* node = MediaServer::Get().AcquireNode(id);
	if (node == NULL)
		return B_MEDIA_BAD_NODE;
	*_node = node->Node();
	return B_OK;
}


status_t
BMediaRoster::ReleaseNode(const media_node& node)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeRecord record;
	// Id and port must both fit the record, so a media_node with a known id but another port is
	// refused.
	if (!MediaServer::Get().FindRecord(node.node, &record)
		|| record.mediaNode.port != node.port)
		return B_MEDIA_BAD_NODE;
	// The server keeps its own nodes: only references it gave out go.
	MediaServer& server = MediaServer::Get();
	// A default node may not lose its last reference here. A mixer at count 2 drops to 1, and a
	// further call then gets B_NOT_ALLOWED.
	if ((node.node == server.SystemClock().node
			|| node.node == server.VideoInput().node
			|| node.node == server.AudioMixer().node)
		&& NodeAccess::RefCount(record.node) <= 1)
		return B_NOT_ALLOWED;
	// The reference the caller got with the node.
	record.node->Release();
	return B_OK;
}


// Looks up the time source id in the node's record and acquires that node. The reference passes to
// the caller with the returned pointer.
BTimeSource*
BMediaRoster::MakeTimeSourceFor(const media_node& forNode)
{
	if (ServerReady() != B_OK)
		return NULL;
	NodeRecord record;
	if (!MediaServer::Get().FindRecord(forNode.node, &record))
		return NULL;
	BMediaNode* node = MediaServer::Get().AcquireNode(record.timeSource);
	if (node == NULL)
		return NULL;
	BTimeSource* source = AsTimeSource(node);
	// Nobody receives the node in this case, so the reference just taken has to go here.
	if (source == NULL)
		node->Release();
	return source;
}


status_t
BMediaRoster::RegisterNode(BMediaNode* node)
{
	if (node == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	// NULL marks the node as not made from a dormant flavour.
	return MediaServer::Get().Register(node, NULL);
}


status_t
BMediaRoster::UnregisterNode(BMediaNode* node)
{
	if (node == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	// Unregister() returns nothing and ignores ids it does not know, so the error has to be found
	// beforehand.
	if (!MediaServer::Get().IsRegistered(node->ID()))
		return B_MEDIA_BAD_NODE;
	MediaServer::Get().Unregister(node);
	return B_OK;
}


// Changes the node first, on its own thread, and the server's record second.
status_t
BMediaRoster::SetTimeSourceFor(media_node_id nodeID, media_node_id sourceID)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	// Both references are dropped by NodeReference on each return path.
	NodeReference node(MediaServer::Get().AcquireNode(nodeID));
	NodeReference sourceNode(MediaServer::Get().AcquireNode(sourceID));
	if (!node || !sourceNode)
		return B_MEDIA_BAD_NODE;
	BTimeSource* source = AsTimeSource(sourceNode.Get());
	if (source == NULL)
		return B_MEDIA_BAD_NODE;

	status = CallPort(NodeAccess::Port(node.Get()),
		[source](BMediaNode* target) {
			NodeAccess::ReplaceTimeSource(target, source);
			NodeAccess::SetTimeSource(target, source);
			return B_OK;
		});
	// After a failed call the record keeps the old source, which is what MakeTimeSourceFor()
	// reads.
	if (status == B_OK)
		MediaServer::Get().SetTimeSourceOf(nodeID, sourceID);
	return status;
}


// On entry *ioCount is the room in _liveNodes, on success the number of entries filled. A node
// must pass all filters given; NULL formats, a NULL name and zero nodeKinds filter nothing.
status_t
BMediaRoster::GetLiveNodes(live_node_info* _liveNodes, int32* ioCount,
	const media_format* hasInput, const media_format* hasOutput,
	const char* name, uint64 nodeKinds)
{
	if (_liveNodes == NULL || ioCount == NULL || *ioCount <= 0)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;

	int32 found = 0;
	// Records() is a copy, so the server's lock is not held while nodes are queried. A node may go
	// in the meantime; it then cannot be acquired and is skipped.
	for (const NodeRecord& record : MediaServer::Get().Records()) {
		if (found >= *ioCount)
			break;
		NodeReference node(MediaServer::Get().AcquireNode(
			record.mediaNode.node));
		if (!node)
			continue;
		// Every requested bit must be present: with 0x5 requested, a node of kinds 0x4 leaves 0x4
		// and is skipped.
		if ((node->Kinds() & nodeKinds) != nodeKinds
			|| !name_matches(name, node->Name()))
			continue;
		if (hasInput != NULL) {
			// Up to 32 inputs are looked at, and one compatible format is enough. A node whose
			// inputs cannot be read counts as no match.
			media_input inputs[32];
			int32 count = 0;
			if (GetAllInputsFor(node->Node(), inputs, 32, &count) != B_OK)
				continue;
			bool match = false;
			for (int32 i = 0; i < count && !match; i++)
				match = format_is_compatible(inputs[i].format, *hasInput);
			if (!match)
				continue;
		}
		// Checked in addition to the input filter, so a node must satisfy both when both are
		// given.
		if (hasOutput != NULL) {
			media_output outputs[32];
			int32 count = 0;
			if (GetAllOutputsFor(node->Node(), outputs, 32, &count) != B_OK)
				continue;
			bool match = false;
			for (int32 i = 0; i < count && !match; i++)
				match = format_is_compatible(outputs[i].format, *hasOutput);
			if (!match)
				continue;
		}
		live_node_info& info = _liveNodes[found++];
		info = live_node_info();
		info.node = node->Node();
		CopyName(info.name, node->Name(), sizeof(info.name));
	}
	*ioCount = found;
	return B_OK;
}


// Works from the id alone. The reference is held just while the node and its name are copied, so
// the caller has nothing to release.
status_t
BMediaRoster::GetLiveNodeInfo(const media_node& node, live_node_info* _info)
{
	if (_info == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeReference live(MediaServer::Get().AcquireNode(node.node));
	if (!live)
		return B_MEDIA_BAD_NODE;
	*_info = live_node_info();
	_info->node = live->Node();
	CopyName(_info->name, live->Name(), sizeof(_info->name));
	return B_OK;
}


namespace BPrivate {

// Also makes the server launchable again, whichever way it is switched.
void
set_media_server_running(bool running)
{
	MediaServer::Get().SetRunning(running);
}


// Returns the new id, or an error code in its place when the add-on is NULL or the server is down.
media_addon_id
add_media_add_on(BMediaAddOn* addOn)
{
	return MediaServer::Get().AddAddOn(addOn);
}

}	// namespace BPrivate
