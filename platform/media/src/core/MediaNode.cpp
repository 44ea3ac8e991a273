/*
 * The common part of media nodes: name, kinds, reference count, time source and the control port
 * through which others reach them. WaitForMessage takes one message from the port and either runs
 * the call inside it or offers it to HandleMessage. The last Release takes the node off the media
 * server and then lets DeleteHook destroy it. Notices are sent only for a node whose id is 0 or
 * more; it starts as -1.
 */
#include <MediaNode.h>

#include <Message.h>
#include <TimeSource.h>

#include <new>
#include <string.h>

#include "Names.h"
#include "MediaServer.h"
#include "NodeAccess.h"

using namespace BPrivate::media;


// The count starts at 1, so the creator holds the first reference and gives it up with Release.
BMediaNode::BMediaNode(const char* name)
	:
	fNodeID(-1),
	fKinds(0),
	fRunMode(B_INCREASE_LATENCY),
	fTimeSource(NULL),
	fRefCount(1)
{
	CopyName(fName, name != NULL ? name : "", sizeof(fName));
	NodeState* state = new NodeState;
	state->port = CreatePort(this);
	fControlPort = state->port->ID();
	fPrivate = state;
}


BMediaNode::~BMediaNode()
{
	NodeState* state = (NodeState*)fPrivate;
	// Others may still hold the port through a shared pointer after the node has gone, so it is
	// closed and not just dropped.
	state->port->Close();
	RemovePort(fControlPort);
	if (fTimeSource != NULL && state->holdsTimeSource)
		fTimeSource->Release();
	delete state;
}


BMediaNode*
BMediaNode::Acquire()
{
	atomic_add(&fRefCount, 1);
	return this;
}


BMediaNode*
BMediaNode::Release()
{
	// atomic_add returns the value before the change: 1 means this was the last reference, while 3
	// means two remain.
	if (atomic_add(&fRefCount, -1) != 1)
		return this;

	// The last reference: no one can reach the node any more.
	if (fNodeID >= 0)
		MediaServer::Get().Unregister(this);
	// A virtual call, which lets a subclass such as the event looper stop its thread before the
	// delete.
	DeleteHook(this);
	return NULL;
}


const char*
BMediaNode::Name() const
{
	return fName;
}


media_node_id
BMediaNode::ID() const
{
	return fNodeID;
}


uint64
BMediaNode::Kinds() const
{
	return fKinds;
}


media_node
BMediaNode::Node() const
{
	return media_node(fNodeID, ControlPort(), (uint32)fKinds);
}


BMediaNode::run_mode
BMediaNode::RunMode() const
{
	return fRunMode;
}


// Falls back to the system clock, so callers such as SendBuffer can use the result without a
// check.
BTimeSource*
BMediaNode::TimeSource() const
{
	return fTimeSource != NULL ? fTimeSource : SystemClockNode();
}


port_id
BMediaNode::ControlPort() const
{
	return fControlPort;
}


status_t
BMediaNode::HandleMessage(int32, const void*, size_t)
{
	return B_ERROR;
}


void
BMediaNode::HandleBadMessage(int32, const void*, size_t)
{
	// A message no part of the node understood is dropped; the sender
	// of a message gets no answer from the port itself.
}


void
BMediaNode::AddNodeKind(uint64 kind)
{
	fKinds |= kind;
}


void*
BMediaNode::operator new(size_t size)
{
	return ::operator new(size);
}


void
BMediaNode::operator delete(void* pointer)
{
	::operator delete(pointer);
}


void
BMediaNode::Start(bigtime_t)
{
}


void
BMediaNode::Stop(bigtime_t, bool)
{
}


void
BMediaNode::Seek(bigtime_t, bigtime_t)
{
}


void
BMediaNode::SetRunMode(run_mode mode)
{
	fRunMode = mode;
}


void
BMediaNode::TimeWarp(bigtime_t, bigtime_t)
{
}


void
BMediaNode::Preroll()
{
}


// Only a hook; the pointer itself is changed by ReplaceTimeSource.
void
BMediaNode::SetTimeSource(BTimeSource*)
{
}


status_t
BMediaNode::RequestCompleted(const media_request_info&)
{
	return B_OK;
}


status_t
BMediaNode::DeleteHook(BMediaNode* node)
{
	delete node;
	return B_OK;
}


void
BMediaNode::NodeRegistered()
{
}


status_t
BMediaNode::GetNodeAttributes(media_node_attribute*, size_t)
{
	return 0;
}


status_t
BMediaNode::AddTimer(bigtime_t, int32)
{
	return B_ERROR;
}


status_t
BMediaNode::ReportError(node_error what, const BMessage* info)
{
	if (fNodeID < 0)
		return B_MEDIA_BAD_NODE;
	BMessage notice(what);
	if (info != NULL) {
		// Copying replaces the code as well, so it is set again afterwards.
		notice = *info;
		notice.what = what;
	}
	media_node node = Node();
	notice.AddData("be:node", B_RAW_TYPE, &node, sizeof(node));
	MediaServer::Get().Notify(&notice, fNodeID);
	return B_OK;
}


status_t
BMediaNode::NodeStopped(bigtime_t whenPerformanceTime)
{
	if (fNodeID < 0)
		return B_MEDIA_BAD_NODE;
	BMessage notice(B_MEDIA_NODE_STOPPED);
	media_node node = Node();
	notice.AddData("be:node", B_RAW_TYPE, &node, sizeof(node));
	notice.AddInt64("be:when", whenPerformanceTime);
	MediaServer::Get().Notify(&notice, fNodeID);
	return B_OK;
}


// Handles at most one message; when Read fails or times out, its status goes back to the caller. A
// message that was handled badly still counts as B_OK.
status_t
BMediaNode::WaitForMessage(bigtime_t waitUntil, uint32, void*)
{
	std::shared_ptr<NodePort> port = NodeAccess::Port(this);
	PortMessage message;
	status_t status = port->Read(&message, waitUntil);
	if (status != B_OK)
		return status;

	// A call is a function to run on this node, so it does not go through HandleMessage.
	if (message.call) {
		message.call->Run(this);
		return B_OK;
	}
	if (HandleMessage(message.code, message.data.data(), message.data.size())
			!= B_OK) {
		HandleBadMessage(message.code, message.data.data(),
			message.data.size());
	}
	return B_OK;
}


// #pragma mark - Kit internals


void
NodeAccess::ReplaceTimeSource(BMediaNode* node, BTimeSource* source)
{
	// With the same source the references are already right.
	if (source == node->fTimeSource)
		return;
	NodeState* state = State(node);
	// A time source holds no reference to itself.
	bool hold = source != NULL && static_cast<BMediaNode*>(source) != node;
	// The new source is acquired and stored before the old one is released, so the node is not
	// left pointing at a source that Release may have deleted.
	if (hold)
		source->Acquire();
	BTimeSource* old = node->fTimeSource;
	bool held = state->holdsTimeSource;
	node->fTimeSource = source;
	state->holdsTimeSource = hold;
	if (old != NULL && held)
		old->Release();
}


namespace BPrivate {
namespace media {

// NULL when the node is not of that kind, or is NULL itself; callers use this as their type check.
// The three below work alike.
BBufferConsumer*
AsConsumer(BMediaNode* node)
{
	return dynamic_cast<BBufferConsumer*>(node);
}


BBufferProducer*
AsProducer(BMediaNode* node)
{
	return dynamic_cast<BBufferProducer*>(node);
}


BControllable*
AsControllable(BMediaNode* node)
{
	return dynamic_cast<BControllable*>(node);
}


BTimeSource*
AsTimeSource(BMediaNode* node)
{
	return dynamic_cast<BTimeSource*>(node);
}

}	// namespace media
}	// namespace BPrivate
