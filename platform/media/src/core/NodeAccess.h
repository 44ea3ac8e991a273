// The kit's own way into the protected parts of nodes, groups and webs.
#ifndef _MEDIA_NODE_ACCESS_H
#define _MEDIA_NODE_ACCESS_H

#include <BufferConsumer.h>
#include <BufferGroup.h>
#include <BufferProducer.h>
#include <Controllable.h>
#include <MediaAddOn.h>
#include <MediaNode.h>
#include <ParameterWeb.h>
#include <TimeSource.h>

#include "NodePort.h"

namespace BPrivate {
namespace media {

class BufferPool;

// The kit's private part of a node, reached through its fPrivate pointer.
struct NodeState {
	// Shared, so a caller that has copied it keeps the port object even if the node goes.
	std::shared_ptr<NodePort> port;
	bool holdsTimeSource = false;
};

// Static forwarders that call a hook or touch a field directly, on the calling thread. Where a
// hook belongs on the node's own thread, the caller wraps the forwarder in CallPort(), as
// Unregister() does for Disconnected().
class NodeAccess {
public:
	// BMediaNode
	static NodeState* State(BMediaNode* node)
		{ return (NodeState*)node->fPrivate; }
	// Returns a copy of the shared pointer. State() must not be NULL, as it is used unchecked.
	static std::shared_ptr<NodePort> Port(BMediaNode* node)
		{ return State(node)->port; }
	// A reference, unless the last one has gone already.
	static bool TryAcquire(BMediaNode* node)
	{
		int32 count = atomic_get(&node->fRefCount);
		// A plain increment could raise a count of 0 to 1 and revive a node that is being deleted.
		// The exchange succeeds only if the count is unchanged, say from 1 to 2; otherwise it
		// reloads count and the loop tests again, ending with false once it reads 0.
		while (count > 0) {
			if (__atomic_compare_exchange_n(&node->fRefCount, &count,
					count + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
				return true;
		}
		return false;
	}
	// A momentary value: other threads can change the count right after it is read.
	static int32 RefCount(BMediaNode* node)
		{ return atomic_get(&node->fRefCount); }
	// Writes the node's field alone. The server's map is keyed by the same id, so Register() and
	// Unregister() keep the two in step.
	static void SetID(BMediaNode* node, media_node_id id)
		{ node->fNodeID = id; }
	// Writes the field without telling the node; SetRunMode() below calls the hook instead.
	static void SetRunModeField(BMediaNode* node, BMediaNode::run_mode mode)
		{ node->fRunMode = mode; }
	// Separate from SetTimeSource(), which just calls the hook. SetTimeSourceFor() uses both, this
	// one first.
	static void ReplaceTimeSource(BMediaNode* node, BTimeSource* source);
	// Register() calls this on its caller's thread, after the node has its id and record.
	static void NodeRegistered(BMediaNode* node) { node->NodeRegistered(); }
	static void Start(BMediaNode* node, bigtime_t when) { node->Start(when); }
	static void Stop(BMediaNode* node, bigtime_t when, bool immediate)
		{ node->Stop(when, immediate); }
	static void Seek(BMediaNode* node, bigtime_t media, bigtime_t when)
		{ node->Seek(media, when); }
	static void TimeWarp(BMediaNode* node, bigtime_t real, bigtime_t when)
		{ node->TimeWarp(real, when); }
	static void SetRunMode(BMediaNode* node, BMediaNode::run_mode mode)
		{ node->SetRunMode(mode); }
	static void Preroll(BMediaNode* node) { node->Preroll(); }
	static void SetTimeSource(BMediaNode* node, BTimeSource* source)
		{ node->SetTimeSource(source); }
	// The hook is given the node it is called on as its argument.
	static status_t DeleteHook(BMediaNode* node)
		{ return node->DeleteHook(node); }

	// BBufferConsumer
	static status_t AcceptFormat(BBufferConsumer* c,
			const media_destination& d, media_format* f)
		{ return c->AcceptFormat(d, f); }
	// The cookie carries the position from one call to the next; DisposeInputCookie() gives it
	// back when the walk ends.
	static status_t GetNextInput(BBufferConsumer* c, int32* cookie,
			media_input* input)
		{ return c->GetNextInput(cookie, input); }
	static void DisposeInputCookie(BBufferConsumer* c, int32 cookie)
		{ c->DisposeInputCookie(cookie); }
	static void BufferReceived(BBufferConsumer* c, BBuffer* buffer)
		{ c->BufferReceived(buffer); }
	static void ProducerDataStatus(BBufferConsumer* c,
			const media_destination& d, int32 status, bigtime_t when)
		{ c->ProducerDataStatus(d, status, when); }
	static status_t GetLatencyFor(BBufferConsumer* c,
			const media_destination& d, bigtime_t* latency,
			media_node_id* timeSource)
		{ return c->GetLatencyFor(d, latency, timeSource); }
	static status_t Connected(BBufferConsumer* c, const media_source& s,
			const media_destination& d, const media_format& f,
			media_input* input)
		{ return c->Connected(s, d, f, input); }
	static void Disconnected(BBufferConsumer* c, const media_source& s,
			const media_destination& d)
		{ c->Disconnected(s, d); }

	// BBufferProducer
	static status_t FormatProposal(BBufferProducer* p, const media_source& s,
			media_format* f)
		{ return p->FormatProposal(s, f); }
	static status_t PrepareToConnect(BBufferProducer* p,
			const media_source& s, const media_destination& d,
			media_format* f, media_source* out, char* name)
		{ return p->PrepareToConnect(s, d, f, out, name); }
	static void Connect(BBufferProducer* p, status_t error,
			const media_source& s, const media_destination& d,
			const media_format& f, char* name)
		{ p->Connect(error, s, d, f, name); }
	static void Disconnect(BBufferProducer* p, const media_source& s,
			const media_destination& d)
		{ p->Disconnect(s, d); }
	// Walks the outputs by cookie in the same way, with DisposeOutputCookie() to end it.
	static status_t GetNextOutput(BBufferProducer* p, int32* cookie,
			media_output* output)
		{ return p->GetNextOutput(cookie, output); }
	static status_t DisposeOutputCookie(BBufferProducer* p, int32 cookie)
		{ return p->DisposeOutputCookie(cookie); }
	static status_t SetBufferGroup(BBufferProducer* p, const media_source& s,
			BBufferGroup* group)
		{ return p->SetBufferGroup(s, group); }
	// The hook's last argument is passed as NULL, so an implementation has to cope with that.
	static void EnableOutput(BBufferProducer* p, const media_source& s,
			bool enabled)
		{ p->EnableOutput(s, enabled, NULL); }
	static status_t GetLatency(BBufferProducer* p, bigtime_t* latency)
		{ return p->GetLatency(latency); }
	static void LateNoticeReceived(BBufferProducer* p, const media_source& s,
			bigtime_t howMuch, bigtime_t when)
		{ p->LateNoticeReceived(s, howMuch, when); }
	// Reads the producer's stored fields rather than calling its GetLatency() hook; flags may be
	// NULL if they are not wanted.
	static bigtime_t InitialLatency(BBufferProducer* p, uint32* flags)
	{
		if (flags != NULL)
			*flags = p->fInitialFlags;
		return p->fInitialLatency;
	}

	// BControllable
	static status_t GetParameterValue(BControllable* c, int32 id,
			bigtime_t* when, void* value, size_t* size)
		{ return c->GetParameterValue(id, when, value, size); }
	static void SetParameterValue(BControllable* c, int32 id, bigtime_t when,
			const void* value, size_t size)
		{ c->SetParameterValue(id, when, value, size); }

	// BTimeSource
	static void SetClockRunning(BTimeSource* t, bool running);
	// The operations of BTimeSource::time_source_op.
	enum {
		// The others follow as 2, 3 and 4, so an entry put in between would shift the numbers
		// after it.
		kClockStart = 1,
		kClockStop,
		kClockStopNow,
		kClockSeek
	};
	static status_t TimeSourceOp(BTimeSource* t, int32 op,
		bigtime_t realTime, bigtime_t performanceTime);

	// BBufferGroup
	static BBufferGroup* SharingGroup(BBufferGroup* group)
		{ return new BBufferGroup(group->fPool); }

	// BParameterWeb
	static BParameterWeb* CopyWeb(BParameterWeb* web, const media_node& node);
	// Takes no lock itself: Register() holds the parameter web's lock around the call.
	static void SetWebNode(BParameterWeb* web, const media_node& node)
		{ web->fNode = node; }
	static BParameter* CloneParameter(BParameter* parameter,
		BParameterWeb* web);
	static void AddParameter(BParameterGroup* group, BParameter* parameter);

	// BMediaAddOn
	static void SetAddOnID(BMediaAddOn* addOn, media_addon_id id)
		{ addOn->fAddon = id; }
};

// Resolves the interface of a node, or NULL when it is not of that kind.
BBufferConsumer* AsConsumer(BMediaNode* node);
BBufferProducer* AsProducer(BMediaNode* node);
BControllable* AsControllable(BMediaNode* node);
// Takes no reference of its own. MakeTimeSourceFor() relies on this when it passes the reference
// from AcquireNode() on to its caller.
BTimeSource* AsTimeSource(BMediaNode* node);

// Runs f(node, result) on the node's thread and copies the result out when
// the call ran; result starts as a copy of *out.
template<typename T, typename F>
status_t
CallForResult(const std::shared_ptr<NodePort>& port, T* out, F f)
{
	// The result lives on the heap and is shared with the lambda. If the wait times out and f runs
	// later, it writes there and not into the caller's variable, which may be gone.
	auto result = std::make_shared<T>(*out);
	status_t status = CallPort(port, [result, f](BMediaNode* node) {
		return f(node, *result);
	});
	// After a timeout f may still be writing, and with a bad port it did not run, so *out keeps
	// its old value. Any other error from f still copies the result.
	if (status != B_TIMED_OUT && status != B_BAD_PORT_ID)
		*out = *result;
	return status;
}

// Releases a reference taken by MediaServer::AcquireNode when it goes.
struct NodeReference {
	// Takes over a reference the caller already has and does not add one. NULL is allowed, so the
	// result of AcquireNode() can be passed in unchecked and tested afterwards.
	explicit NodeReference(BMediaNode* node = nullptr) : fNode(node) {}
	~NodeReference() { if (fNode != nullptr) fNode->Release(); }
	// A copy would release the same reference twice.
	NodeReference(const NodeReference&) = delete;
	NodeReference& operator=(const NodeReference&) = delete;
	// Drops the old reference and takes over the new one. The node passed in must bring its own
	// reference, even if it is the one already held.
	void SetTo(BMediaNode* node)
	{
		if (fNode != nullptr)
			fNode->Release();
		fNode = node;
	}
	// The pointer is only borrowed: it counts on this object's reference and must not be released
	// by the caller.
	BMediaNode* Get() const { return fNode; }
	BMediaNode* operator->() const { return fNode; }
	explicit operator bool() const { return fNode != nullptr; }
private:
	BMediaNode* fNode;
};

}	// namespace media
}	// namespace BPrivate

#endif
