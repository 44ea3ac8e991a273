/*
 * Keeps the media state of the process: run state, node records, connections, add-ons and
 * watchers. The first IsRunning() call that finds the server up starts the clock, the built-in
 * add-ons, the mixer and a video input, in that order, and the nodes among them go through
 * Register(). Register() gives a node its id and record; Unregister() takes them back, breaks the
 * node's connections and tells the peers. Both end in Notify(), which sends to the matching
 * watchers. The methods change or copy state under the lock and let go of it before they call into
 * nodes or send messages.
 */
#include "Names.h"
#include "MediaServer.h"

#include <algorithm>

#include <MediaAddOn.h>
#include <Message.h>
#include <TimeSource.h>

#include <stdlib.h>
#include <string.h>

#include "BuiltinNodes.h"
#include "NodeAccess.h"

namespace BPrivate {
namespace media {

namespace {

// A watcher that does not take its notices soon misses them rather than
// holding up the node that reports.
const bigtime_t kNoticeTimeout = 100000;

}	// namespace


// The server is allocated once and not deleted here, so it stays usable while other static objects
// are destroyed at exit. The language makes the first initialization thread-safe.
MediaServer&
MediaServer::Get()
{
	static MediaServer* server = new MediaServer;
	return *server;
}


MediaServer::MediaServer()
	:
	fRunning(true),
	fLaunchable(true),
	fStarted(false),
	fNextNodeID(1)
{
	// A program can be started with the server down, as on a system
	// whose media server has not come up (yet).
	const char* state = getenv("VORNIX_MEDIA_SERVER");
	// "stopped" leaves a server that Launch() can bring up; "unavailable" makes Launch() fail
	// until SetRunning() is called. Unset or any other value means running.
	if (state != NULL && strcmp(state, "stopped") == 0)
		fRunning = false;
	else if (state != NULL && strcmp(state, "unavailable") == 0) {
		fRunning = false;
		fLaunchable = false;
	}
}


// Reports the state and, on the first call that finds the server up, starts its nodes.
bool
MediaServer::IsRunning()
{
	bool start;
	{
		std::lock_guard<std::recursive_mutex> locker(fLock);
		if (!fRunning)
			return false;
		start = !fStarted;
		// Set under the lock before the start itself, so one caller at most starts the nodes. A
		// hook that asks again during the start finds it set and does not start them a second
		// time.
		fStarted = true;
	}
	// Done without the lock, since starting the nodes runs their hooks.
	if (start)
		_StartNodes();
	return true;
}


// Brings up a server that is down and may be launched.
status_t
MediaServer::Launch()
{
	{
		std::lock_guard<std::recursive_mutex> locker(fLock);
		if (fRunning)
			return B_ALREADY_RUNNING;
		if (!fLaunchable)
			return B_LAUNCH_FAILED;
		fRunning = true;
	}
	// Called for its side effect: it starts the nodes if they have not been started before.
	IsRunning();
	return B_OK;
}


// Switches the flag only. Nodes, connections and watchers stay, and as fStarted is kept too, going
// down and up again does not create a second set of default nodes.
void
MediaServer::SetRunning(bool running)
{
	{
		std::lock_guard<std::recursive_mutex> locker(fLock);
		fRunning = running;
		fLaunchable = true;
	}
	if (running)
		IsRunning();
}


// The order matters: the clock is registered while fSystemClock is still unset, so its record
// names the clock itself as time source. Nodes registered after fSystemClock is stored get the
// clock.
status_t
MediaServer::_StartNodes()
{
	BTimeSource* clock = SystemClockNode();
	Register(clock, NULL);
	{
		std::lock_guard<std::recursive_mutex> locker(fLock);
		fSystemClock = clock->Node();
		// Built-in add-ons are numbered 1, 2, 3 and so on in the order of the list; AddAddOn()
		// continues after the highest.
		media_addon_id nextID = 1;
		for (BMediaAddOn* addOn : MakeBuiltinAddOns()) {
			NodeAccess::SetAddOnID(addOn, nextID);
			fAddOns.push_back(AddOnEntry{addOn, nextID});
			nextID++;
		}
	}

	BMediaNode* mixer = MakeAudioMixer();
	// If this fails, fAudioMixer stays unset and AudioMixer() returns a node that cannot be
	// acquired.
	if (mixer != NULL && Register(mixer, NULL) == B_OK) {
		std::lock_guard<std::recursive_mutex> locker(fLock);
		fAudioMixer = mixer->Node();
	}

	// The default video input is the first flavour of the first add-on. Each step that fails
	// simply leaves fVideoInput unset.
	if (!fAddOns.empty()) {
		BMediaAddOn* addOn = fAddOns.front().addOn;
		const flavor_info* flavor;
		status_t status = B_ERROR;
		if (addOn->GetFlavorAt(0, &flavor) == B_OK) {
			BMediaNode* input = addOn->InstantiateNodeFor(flavor, NULL,
				&status);
			if (input != NULL) {
				// Ties the node's record to its add-on and flavour; the mixer and the clock pass
				// NULL instead.
				dormant_node_info info;
				info.addon = fAddOns.front().id;
				info.flavor_id = flavor->internal_id;
				CopyName(info.name, flavor->name, sizeof(info.name));
				if (Register(input, &info) == B_OK) {
					std::lock_guard<std::recursive_mutex> locker(fLock);
					fVideoInput = input->Node();
				}
			}
		}
	}
	return B_OK;
}


// #pragma mark - Registration


status_t
MediaServer::Register(BMediaNode* node, const dormant_node_info* from)
{
	if (node == NULL)
		return B_BAD_VALUE;
	media_node mediaNode;
	{
		std::lock_guard<std::recursive_mutex> locker(fLock);
		// An id of 0 or more means the node is registered already. Unregister() resets it to -1.
		if (node->ID() >= 0)
			return B_MEDIA_NODE_ALREADY_EXISTS;
		// Ids only count up, so the id of a node that has gone is not given to a later one.
		NodeAccess::SetID(node, fNextNodeID++);
		NodeRecord record;
		record.node = node;
		record.mediaNode = node->Node();
		// Without a system clock yet, the node becomes its own time source.
		record.timeSource = fSystemClock.node >= 0 ? fSystemClock.node
			: node->ID();
		if (from != NULL) {
			record.fromDormant = true;
			record.dormant = *from;
		}
		fNodes[node->ID()] = record;
		// Copied so that the steps below need neither the lock nor the map.
		mediaNode = record.mediaNode;
	}

	// The node's own web reaches it from now on.
	if (BControllable* controllable = AsControllable(node)) {
		// The web stays locked while its node is written; a controllable without a web has nothing
		// to update.
		controllable->LockParameterWeb();
		if (controllable->Web() != NULL)
			NodeAccess::SetWebNode(controllable->Web(), mediaNode);
		controllable->UnlockParameterWeb();
	}

	// Registration happens on the caller's thread: the node has none yet.
	NodeAccess::NodeRegistered(node);

	// Sent last, so that watchers hear of the node after its NodeRegistered() hook has run.
	BMessage notice(B_MEDIA_NODE_CREATED);
	notice.AddInt32("media_node_id", mediaNode.node);
	Notify(&notice, mediaNode.node);
	return B_OK;
}


// Takes the record away first, so AcquireNode() stops handing out the node before its peers are
// called. An unknown id does nothing.
void
MediaServer::Unregister(BMediaNode* node)
{
	media_node_id id = node->ID();
	std::vector<Connection> broken;
	{
		std::lock_guard<std::recursive_mutex> locker(fLock);
		if (fNodes.erase(id) == 0)
			return;
		// erase() returns the next position, so the iterator moves on by itself only when the
		// entry stays.
		for (auto i = fConnections.begin(); i != fConnections.end();) {
			if (i->producer == id || i->consumer == id) {
				broken.push_back(*i);
				i = fConnections.erase(i);
			} else
				i++;
		}
	}

	// The peers of a node that goes are told its connections went.
	for (const Connection& connection : broken) {
		media_source source = connection.source;
		media_destination destination = connection.destination;
		if (connection.producer == id) {
			// The lambda captures source and destination by value, so it does not depend on this
			// loop's variables.
			CallPort(destination.port, [=](BMediaNode* peer) {
				if (BBufferConsumer* consumer = AsConsumer(peer))
					NodeAccess::Disconnected(consumer, source, destination);
				return B_OK;
			});
		}
		// Not an else: a node connected to itself is on both sides and takes both branches.
		if (connection.consumer == id) {
			CallPort(source.port, [=](BMediaNode* peer) {
				if (BBufferProducer* producer = AsProducer(peer))
					NodeAccess::Disconnect(producer, source, destination);
				return B_OK;
			});
		}
		BMessage notice(B_MEDIA_CONNECTION_BROKEN);
		notice.AddData("source", B_RAW_TYPE, &source, sizeof(source));
		notice.AddData("destination", B_RAW_TYPE, &destination,
			sizeof(destination));
		Notify(&notice, id);
	}

	BMessage notice(B_MEDIA_NODE_DELETED);
	notice.AddInt32("media_node_id", id);
	Notify(&notice, id);
	// The id goes last. With -1 the node can be registered again, under a new id.
	NodeAccess::SetID(node, -1);
}


bool
MediaServer::IsRegistered(media_node_id id)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	return fNodes.find(id) != fNodes.end();
}


BMediaNode*
MediaServer::AcquireNode(media_node_id id)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	auto found = fNodes.find(id);
	// A record can outlast the last reference to its node. TryAcquire() then fails, and the caller
	// gets NULL instead of a node that is going away.
	if (found == fNodes.end() || !NodeAccess::TryAcquire(found->second.node))
		return NULL;
	return found->second.node;
}


// Searches all records by port; as in AcquireNode(), the caller owes a Release() for a node
// returned.
BMediaNode*
MediaServer::AcquireNodeByPort(port_id port)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	for (auto& entry : fNodes) {
		if (entry.second.mediaNode.port == port)
			return NodeAccess::TryAcquire(entry.second.node)
				? entry.second.node : NULL;
	}
	return NULL;
}


// Copies the record but takes no reference on its node. *_record is left alone when the id is
// unknown.
bool
MediaServer::FindRecord(media_node_id id, NodeRecord* _record)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	auto found = fNodes.find(id);
	if (found == fNodes.end())
		return false;
	*_record = found->second;
	return true;
}


// A snapshot in ascending id order. Its node pointers hold no references, so acquire a node by id
// before using it.
std::vector<NodeRecord>
MediaServer::Records()
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	std::vector<NodeRecord> records;
	for (auto& entry : fNodes)
		records.push_back(entry.second);
	return records;
}


// Updates the record alone; the node learns of its source through SetTimeSourceFor(). Unknown ids
// are ignored.
void
MediaServer::SetTimeSourceOf(media_node_id node, media_node_id timeSource)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	auto found = fNodes.find(node);
	if (found != fNodes.end())
		found->second.timeSource = timeSource;
}


// Stores mode and delay in the record without calling the node's hook. Unknown ids are ignored.
void
MediaServer::SetRunModeOf(media_node_id node, BMediaNode::run_mode mode,
	bigtime_t delay)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	auto found = fNodes.find(node);
	if (found != fNodes.end()) {
		found->second.runMode = mode;
		found->second.recordDelay = delay;
	}
}


// A copy without a reference, as for the other two defaults; it is unset until the nodes have been
// started.
media_node
MediaServer::SystemClock()
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	return fSystemClock;
}


media_node
MediaServer::VideoInput()
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	return fVideoInput;
}


media_node
MediaServer::AudioMixer()
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	return fAudioMixer;
}


// #pragma mark - Connections


status_t
MediaServer::AddConnection(const Connection& connection)
{
	// Stores the connection without looking for an equal one; IsSourceConnected() and
	// IsDestinationConnected() answer that question.
	std::lock_guard<std::recursive_mutex> locker(fLock);
	fConnections.push_back(connection);
	return B_OK;
}


// Drops the first entry in which both ends match, and tells neither nodes nor watchers.
bool
MediaServer::RemoveConnection(const media_source& source,
	const media_destination& destination, Connection* _removed)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	for (auto i = fConnections.begin(); i != fConnections.end(); i++) {
		if (i->source == source && i->destination == destination) {
			// Copied before erase(), which invalidates the iterator.
			if (_removed != NULL)
				*_removed = *i;
			fConnections.erase(i);
			return true;
		}
	}
	return false;
}


bool
MediaServer::IsSourceConnected(const media_source& source)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	for (const Connection& connection : fConnections) {
		if (connection.source == source)
			return true;
	}
	return false;
}


bool
MediaServer::IsDestinationConnected(const media_destination& destination)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	for (const Connection& connection : fConnections) {
		if (connection.destination == destination)
			return true;
	}
	return false;
}


// Finds the node on either side. A connection from a node to itself is listed once.
std::vector<Connection>
MediaServer::ConnectionsOf(media_node_id node)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	std::vector<Connection> found;
	for (const Connection& connection : fConnections) {
		if (connection.producer == node || connection.consumer == node)
			found.push_back(connection);
	}
	return found;
}


// #pragma mark - Dormant flavours


std::vector<AddOnEntry>
MediaServer::AddOns()
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	return fAddOns;
}


BMediaAddOn*
MediaServer::AddOnFor(media_addon_id id)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	for (const AddOnEntry& entry : fAddOns) {
		if (entry.id == id)
			return entry.addOn;
	}
	return NULL;
}


// Returns an id of 1 or more, or an error code in its place.
media_addon_id
MediaServer::AddAddOn(BMediaAddOn* addOn)
{
	if (addOn == NULL)
		return B_BAD_VALUE;
	// The built-in add-ons come first.
	if (!IsRunning())
		return B_MEDIA_SYSTEM_FAILURE;
	std::lock_guard<std::recursive_mutex> locker(fLock);
	// One more than the highest id in use: with 1, 2 and 3 taken the result is 4, with none it
	// stays 1.
	media_addon_id id = 1;
	for (const AddOnEntry& entry : fAddOns)
		id = std::max(id, entry.id + 1);
	NodeAccess::SetAddOnID(addOn, id);
	fAddOns.push_back(AddOnEntry{addOn, id});
	return id;
}


// #pragma mark - Notices


void
MediaServer::AddWatcher(const Watcher& watcher)
{
	// Duplicates are kept: a watcher added twice gets each notice twice, and one RemoveWatcher()
	// call removes both.
	std::lock_guard<std::recursive_mutex> locker(fLock);
	fWatchers.push_back(watcher);
}


// Target, node and notice must all be equal. Removing a watcher for every node (-1) leaves one of
// the same target for node 3 in place.
status_t
MediaServer::RemoveWatcher(const Watcher& watcher)
{
	std::lock_guard<std::recursive_mutex> locker(fLock);
	bool removed = false;
	for (auto i = fWatchers.begin(); i != fWatchers.end();) {
		if (i->target == watcher.target && i->node == watcher.node
			&& i->what == watcher.what) {
			i = fWatchers.erase(i);
			removed = true;
		} else
			i++;
	}
	return removed ? B_OK : B_BAD_VALUE;
}


// Collects the targets under the lock and sends after releasing it, because a send can wait for a
// full target.
void
MediaServer::Notify(BMessage* notice, media_node_id node)
{
	std::vector<BMessenger> targets;
	{
		std::lock_guard<std::recursive_mutex> locker(fLock);
		for (const Watcher& watcher : fWatchers) {
			// A watcher for node 3 misses a notice about node 5, while one for -1 gets both. A
			// notice with node -1 reaches only watchers for every node.
			if (watcher.node >= 0 && watcher.node != node)
				continue;
			if (watcher.what != B_MEDIA_WILDCARD
				&& watcher.what != (int32)notice->what)
				continue;
			targets.push_back(watcher.target);
		}
	}
	// The timeout counts for each target: at 100000 microseconds, three that do not take the
	// notice can hold the caller for 0.3 seconds. A failed send is not reported.
	for (const BMessenger& target : targets)
		target.SendMessage(notice, (BHandler*)NULL, kNoticeTimeout);
}

}	// namespace media
}	// namespace BPrivate
