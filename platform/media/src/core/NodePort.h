// The control port of a node: a queue of messages that the node's control
// thread reads. Work for a node travels as a call run on that thread (or
// on the caller's, when the node has no thread of its own).
#ifndef _MEDIA_NODE_PORT_H
#define _MEDIA_NODE_PORT_H

#include <OS.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BMediaNode;

namespace BPrivate {
namespace media {

// Long enough for any node hook; a node stuck longer is reported as not
// answering rather than hanging its caller.
const bigtime_t kCallTimeout = 10000000;

class Call {
public:
	typedef std::function<status_t(BMediaNode*)> Function;
	typedef std::function<void(status_t)> CancelFunction;

								Call(Function function,
									CancelFunction cancel = nullptr);

			void				Run(BMediaNode* node);
	// Completes the call without running it (the node went away).
			void				Cancel(status_t why);
	// The call's result, or B_TIMED_OUT when it did not end in time.
			status_t			Wait(bigtime_t timeout);

private:
			Function			fFunction;
			CancelFunction		fCancel;
			std::mutex			fLock;
			std::condition_variable fCondition;
			bool				fFinished;
			status_t			fResult;
};

struct PortMessage {
	int32 code = 0;
	std::vector<uint8> data;
	std::shared_ptr<Call> call;
};

class NodePort {
public:
								NodePort(port_id id, BMediaNode* node);

			port_id				ID() const { return fID; }
			BMediaNode*			Node() const { return fNode; }

			status_t			Post(PortMessage&& message);
	// The next message, waiting until the real time 'until';
	// B_TIMED_OUT, B_INTERRUPTED after Wake(), B_BAD_PORT_ID once closed.
			status_t			Read(PortMessage* message, bigtime_t until);
			void				Wake();

	// The thread that reads the port; -1 while none does.
			void				SetReader(thread_id thread);
			thread_id			Reader();

	// No more messages; the queued calls are cancelled.
			void				Close();
			bool				IsClosed();

	// Serialises the calls run on callers' threads.
			std::recursive_mutex& InlineLock() { return fInlineLock; }

private:
			port_id				fID;
			BMediaNode*			fNode;
			std::mutex			fLock;
			std::condition_variable fCondition;
			std::deque<PortMessage> fQueue;
			thread_id			fReader;
			bool				fClosed;
			bool				fWoken;
			std::recursive_mutex fInlineLock;
};

// Ports by id, for the end points (sources, destinations) that name them.
std::shared_ptr<NodePort> CreatePort(BMediaNode* node);
std::shared_ptr<NodePort> FindPort(port_id id);
void RemovePort(port_id id);

// Runs the function for the node behind the port: on the node's control
// thread, or at once on this thread when the node has none or this is it.
// With wait, returns the function's result; without, B_OK once queued.
// A queued call that the node never runs (it went away) gets cancel.
status_t CallPort(const std::shared_ptr<NodePort>& port,
	Call::Function function, bool wait = true,
	Call::CancelFunction cancel = nullptr, bigtime_t timeout = kCallTimeout);
status_t CallPort(port_id port, Call::Function function, bool wait = true,
	Call::CancelFunction cancel = nullptr, bigtime_t timeout = kCallTimeout);

}	// namespace media
}	// namespace BPrivate

#endif
