// Message runners share one thread per program, which sleeps until the
// next runner is due.
#include <MessageRunner.h>

#include <Message.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Shared by the service's map and, while it is being served, by the thread. Once added, its fields
// are read and changed with the service's fLock held.
struct Runner {
	BMessenger					target;
	BMessenger					replyTo;
	BMessage					message;
	bigtime_t					interval;
	// Messages still to send: -1 means without end, and 0 means used up. A used-up runner stays in
	// the map, so that SetCount() can start it again.
	int32						count;
	// The absolute system_time() at which the next message is due, in microseconds.
	bigtime_t					next;
};


class RunnerService {
public:
	static RunnerService& Default()
	{
		// Never destroyed: its thread may run while the program ends.
		static RunnerService* service = new RunnerService;
		return *service;
	}

	status_t Add(const std::shared_ptr<Runner>& runner, int32* token)
	{
		std::lock_guard<std::mutex> locker(fLock);
		// The thread starts with the first runner. After a failed spawn fThread goes back to -1,
		// so the next Add() tries again.
		if (fThread < 0) {
			fThread = spawn_thread(_ThreadEntry, "message runner",
				B_NORMAL_PRIORITY, this);
			if (fThread < 0) {
				status_t status = fThread;
				fThread = -1;
				return status;
			}
			resume_thread(fThread);
		}
		*token = fNextToken++;
		fRunners[*token] = runner;
		// The thread may be asleep until a later time than this runner's, or without limit, and
		// has to work out its wait anew.
		fChanged.notify_all();
		return B_OK;
	}

	void Remove(int32 token)
	{
		// Declared before the lock guard, so that a last reference is dropped after fLock is
		// released. A message the thread has already copied may still be sent after removal.
		std::shared_ptr<Runner> runner;
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fRunners.find(token);
		if (found == fRunners.end())
			return;
		runner = found->second;
		fRunners.erase(found);
	}

	// Runs the function with fLock held, so it must not call back into this service: the mutex is
	// not recursive.
	template<typename Function>
	status_t With(int32 token, Function function)
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fRunners.find(token);
		if (found == fRunners.end())
			return B_BAD_VALUE;
		function(*found->second);
		fChanged.notify_all();
		return B_OK;
	}

private:
	static int32 _ThreadEntry(void* data)
	{
		((RunnerService*)data)->_Loop();
		return 0;
	}

	void _Loop()
	{
		std::unique_lock<std::mutex> locker(fLock);
		while (true) {
			bigtime_t now = system_time();
			bigtime_t next = B_INFINITE_TIMEOUT;
			std::shared_ptr<Runner> due;
			// Takes the first due runner in token order and serves one per pass, since the map may
			// change while the lock is released for sending.
			for (auto& entry : fRunners) {
				Runner& runner = *entry.second;
				if (runner.count == 0)
					continue;
				if (runner.next <= now) {
					due = entry.second;
					break;
				}
				if (runner.next < next)
					next = runner.next;
			}
			if (due) {
				if (due->count > 0)
					due->count--;
				// Counted from now, so missed times are not made up. With an interval of 100, a
				// runner due at 1000 but noticed at 1250 is next due at 1350.
				due->next = now + due->interval;
				// Copied while the lock is held, because SetInterval(), SetCount() or the
				// destructor may act on the runner during the send.
				BMessenger target = due->target;
				BMessenger replyTo = due->replyTo;
				BMessage message(due->message);
				// Sending may block on a busy program; the runners may
				// change meanwhile.
				locker.unlock();
				// The interval also limits how long delivery may take. The result is ignored, so a
				// failed send uses up one of the count too.
				target.SendMessage(&message, replyTo, due->interval);
				locker.lock();
				continue;
			}
			if (next == B_INFINITE_TIMEOUT)
				fChanged.wait(locker);
			else {
				fChanged.wait_for(locker,
					std::chrono::microseconds(next - now));
			}
		}
	}

private:
	std::mutex						fLock;
	std::condition_variable			fChanged;
	thread_id						fThread = -1;
	int32							fNextToken = 1;
	std::map<int32, std::shared_ptr<Runner>> fRunners;
};

}


BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message,
	bigtime_t interval, int32 count)
{
	_Init(target, message, interval, count, BMessenger());
}


BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message,
	bigtime_t interval, int32 count, BMessenger replyTo)
{
	_Init(target, message, interval, count, replyTo);
}


void
BMessageRunner::_Init(BMessenger target, const BMessage* message,
	bigtime_t interval, int32 count, BMessenger replyTo)
{
	// Holds a positive token or, when there is no runner, an error code; the other methods tell
	// them apart by sign.
	fToken = B_BAD_VALUE;
	if (message == NULL || interval <= 0 || count == 0)
		return;
	std::shared_ptr<Runner> runner = std::make_shared<Runner>();
	runner->target = target;
	runner->replyTo = replyTo;
	runner->message = *message;
	runner->interval = interval;
	runner->count = count < 0 ? -1 : count;
	// The first message comes after one full interval, not at once.
	runner->next = system_time() + interval;
	int32 token;
	status_t status = RunnerService::Default().Add(runner, &token);
	fToken = status == B_OK ? token : status;
}


BMessageRunner::~BMessageRunner()
{
	if (fToken > 0)
		RunnerService::Default().Remove(fToken);
}


status_t
BMessageRunner::InitCheck() const
{
	return fToken > 0 ? B_OK : fToken;
}


status_t
BMessageRunner::SetInterval(bigtime_t interval)
{
	if (fToken <= 0)
		return B_NO_INIT;
	if (interval <= 0)
		return B_BAD_VALUE;
	return RunnerService::Default().With(fToken, [&](Runner& runner) {
		runner.interval = interval;
		runner.next = system_time() + interval;
	});
}


status_t
BMessageRunner::SetCount(int32 count)
{
	if (fToken <= 0)
		return B_NO_INIT;
	return RunnerService::Default().With(fToken, [&](Runner& runner) {
		runner.count = count < 0 ? -1 : count;
		// Restarts the interval. Otherwise a runner that had run out would find its old time long
		// past and send immediately.
		runner.next = system_time() + runner.interval;
	});
}


status_t
BMessageRunner::GetInfo(bigtime_t* interval, int32* count) const
{
	if (fToken <= 0)
		return B_NO_INIT;
	return RunnerService::Default().With(fToken, [&](Runner& runner) {
		if (interval != NULL)
			*interval = runner.interval;
		// This is the number of messages left, not the number first asked for.
		if (count != NULL)
			*count = runner.count;
	});
}
