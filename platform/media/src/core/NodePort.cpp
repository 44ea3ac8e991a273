/*
 * Work reaches a node as a Call that is either run on the spot or queued on the node's NodePort
 * for a reader thread to fetch with Read(). CallPort() chooses between the two by asking who the
 * reader is, and Run() or Cancel() then stores the result that Wait() returns. A process-wide
 * table maps port ids to shared ports. Within a port, fLock guards the queue and the flags, while
 * fInlineLock is held around calls run outside the reader and is taken before fLock.
 */
#include "NodePort.h"

#include <map>

#include <chrono>

namespace BPrivate {
namespace media {

namespace {

struct PortTable {
	std::mutex lock;
	std::map<port_id, std::shared_ptr<NodePort>> ports;
	// Far from the ids other kits hand out, so a wrong id is not taken
	// for a node's port.
	port_id nextID = 0x4d000001;
};


PortTable&
Ports()
{
	// Allocated on first use and not deleted, so lookups still work while static objects are being
	// destroyed at exit.
	static PortTable* table = new PortTable;
	return *table;
}


std::chrono::steady_clock::time_point
deadline_for(bigtime_t realTime)
{
	// system_time() is the steady clock in microseconds.
	bigtime_t now = system_time();
	bigtime_t delta = realTime - now;
	// A far-off deadline, such as one near the int64 maximum, would overflow when added to the
	// clock, so the wait is capped at a year. A time already past gives a wait of 0.
	if (delta > 365LL * 24 * 3600 * 1000000)
		delta = 365LL * 24 * 3600 * 1000000;
	return std::chrono::steady_clock::now()
		+ std::chrono::microseconds(delta > 0 ? delta : 0);
}

}	// namespace


Call::Call(Function function, CancelFunction cancel)
	:
	fFunction(std::move(function)),
	fCancel(std::move(cancel)),
	fFinished(false),
	fResult(B_OK)
{
}


void
Call::Run(BMediaNode* node)
{
	status_t result = fFunction(node);
	// The lock is taken after the function has returned. Holding it during the function would keep
	// a waiter from giving up when its timeout ends.
	std::lock_guard<std::mutex> locker(fLock);
	fResult = result;
	fFinished = true;
	fCondition.notify_all();
}


void
Call::Cancel(status_t why)
{
	if (fCancel)
		fCancel(why);
	std::lock_guard<std::mutex> locker(fLock);
	fResult = why;
	fFinished = true;
	fCondition.notify_all();
}


status_t
Call::Wait(bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	// B_TIMED_OUT does not withdraw the call: it may still run later, so its function must not
	// refer to the waiter's stack. A call that finished before Wait() returns its result at once,
	// even with a timeout of 0.
	if (timeout == B_INFINITE_TIMEOUT)
		fCondition.wait(locker, [this] { return fFinished; });
	else if (!fCondition.wait_for(locker, std::chrono::microseconds(timeout),
			[this] { return fFinished; }))
		return B_TIMED_OUT;
	return fResult;
}


// #pragma mark - NodePort


NodePort::NodePort(port_id id, BMediaNode* node)
	:
	fID(id),
	fNode(node),
	fReader(-1),
	fClosed(false),
	fWoken(false)
{
}


status_t
NodePort::Post(PortMessage&& message)
{
	std::lock_guard<std::mutex> locker(fLock);
	// Tested under the lock that Close() holds while it sets the flag and empties the queue, so no
	// message can slip in after that.
	if (fClosed)
		return B_BAD_PORT_ID;
	fQueue.push_back(std::move(message));
	fCondition.notify_all();
	return B_OK;
}


status_t
NodePort::Read(PortMessage* message, bigtime_t until)
{
	std::unique_lock<std::mutex> locker(fLock);
	auto ready = [this] { return fClosed || fWoken || !fQueue.empty(); };
	if (until == B_INFINITE_TIMEOUT)
		fCondition.wait(locker, ready);
	else
		fCondition.wait_until(locker, deadline_for(until), ready);

	// Messages come before a pending wake. If both are there, this read returns the message and
	// fWoken stays set for a later read that finds the queue empty. Several wakes before that read
	// count as one.
	if (!fQueue.empty()) {
		*message = std::move(fQueue.front());
		fQueue.pop_front();
		return B_OK;
	}
	if (fClosed)
		return B_BAD_PORT_ID;
	if (fWoken) {
		fWoken = false;
		return B_INTERRUPTED;
	}
	return B_TIMED_OUT;
}


void
NodePort::Wake()
{
	std::lock_guard<std::mutex> locker(fLock);
	fWoken = true;
	fCondition.notify_all();
}


void
NodePort::SetReader(thread_id thread)
{
	std::deque<PortMessage> orphans;
	{
		std::lock_guard<std::mutex> locker(fLock);
		fReader = thread;
		// The queue is emptied in the same locked step that clears the reader, but the calls run
		// after fLock is released, as they may use this port and fLock is not recursive.
		if (thread < 0)
			orphans.swap(fQueue);
	}
	// Nobody reads any more: what was queued is run here, in order.
	for (PortMessage& message : orphans) {
		if (message.call) {
			std::lock_guard<std::recursive_mutex> inlineLocker(fInlineLock);
			// Tested with fInlineLock held, which Close() also needs, so the port cannot close
			// between this test and the end of the call.
			if (IsClosed())
				message.call->Cancel(B_BAD_PORT_ID);
			else
				message.call->Run(fNode);
		}
	}
}


thread_id
NodePort::Reader()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fReader;
}


void
NodePort::Close()
{
	std::deque<PortMessage> pending;
	{
		// Waits for a call running inline on another thread to end. The lock is recursive, so an
		// inline call may close its own port. The cancel functions run further down, with both
		// locks released.
		std::lock_guard<std::recursive_mutex> inlineLocker(fInlineLock);
		std::lock_guard<std::mutex> locker(fLock);
		fClosed = true;
		pending.swap(fQueue);
		fCondition.notify_all();
	}
	for (PortMessage& message : pending) {
		if (message.call)
			message.call->Cancel(B_BAD_PORT_ID);
	}
}


bool
NodePort::IsClosed()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fClosed;
}


// #pragma mark - Port table


std::shared_ptr<NodePort>
CreatePort(BMediaNode* node)
{
	PortTable& table = Ports();
	std::lock_guard<std::mutex> locker(table.lock);
	// Ids count upwards and RemovePort() does not give one back, so a stale id does not lead to a
	// newer node's port.
	port_id id = table.nextID++;
	auto port = std::make_shared<NodePort>(id, node);
	table.ports[id] = port;
	return port;
}


std::shared_ptr<NodePort>
FindPort(port_id id)
{
	PortTable& table = Ports();
	std::lock_guard<std::mutex> locker(table.lock);
	auto found = table.ports.find(id);
	if (found == table.ports.end())
		return nullptr;
	// The caller shares ownership, so the port outlives a RemovePort() that happens while it is in
	// use.
	return found->second;
}


void
RemovePort(port_id id)
{
	PortTable& table = Ports();
	std::lock_guard<std::mutex> locker(table.lock);
	table.ports.erase(id);
}


status_t
CallPort(const std::shared_ptr<NodePort>& port, Call::Function function,
	bool wait, Call::CancelFunction cancel, bigtime_t timeout)
{
	// A call that cannot be handed over is not cancelled: its work stays
	// with the caller.
	if (!port)
		return B_BAD_PORT_ID;
	auto call = std::make_shared<Call>(std::move(function), std::move(cancel));

	// A reader that queued a call to itself and waited would block the one thread able to run it.
	thread_id reader = port->Reader();
	if (reader < 0 || reader == find_thread(NULL)) {
		std::lock_guard<std::recursive_mutex> locker(port->InlineLock());
		if (port->IsClosed())
			return B_BAD_PORT_ID;
		// The reader may have started meanwhile; running here is still
		// in order, since nothing of ours is queued.
		call->Run(port->Node());
		// The call has already finished, so Wait(0) just picks up its result; the timeout does not
		// limit work done on this thread. Without wait, a failure of the function is not reported.
		return wait ? call->Wait(0) : B_OK;
	}

	PortMessage message;
	message.call = call;
	status_t status = port->Post(std::move(message));
	if (status != B_OK)
		return status;
	return wait ? call->Wait(timeout) : B_OK;
}


status_t
CallPort(port_id id, Call::Function function, bool wait,
	Call::CancelFunction cancel, bigtime_t timeout)
{
	return CallPort(FindPort(id), std::move(function), wait,
		std::move(cancel), timeout);
}

}	// namespace media
}	// namespace BPrivate
