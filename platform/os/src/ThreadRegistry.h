// The records of the team's threads and of the programs it started, by
// their platform ids, and the one way a kit call blocks.
#ifndef _VX_THREAD_REGISTRY_H
#define _VX_THREAD_REGISTRY_H

#include <OS.h>

#include <pthread.h>
#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <vector>

#include <private/FileDescriptor.h>
#include "KernelState.h"

namespace BPrivate {

enum ThreadKind {
	kSpawnedThread,		// made by spawn_thread()
	kAdoptedThread,		// any other thread of the team that used the kit
	kProgramThread		// the main thread of a program from load_image()
};

struct ThreadEntry {
	thread_id id = -1;
	ThreadKind kind = kSpawnedThread;
	pthread_t handle = {};
	char name[B_OS_NAME_LENGTH] = {};
	int32 priority = B_NORMAL_PRIORITY;

	thread_state state = B_THREAD_RUNNING;
	sem_id waitingOn = -1;
	bool started = false;
	bool suspended = false;
	bool ended = false;
	bool killed = false;
	bool interrupted = false;
	bool exitValueSet = false;
	status_t exitValue = B_OK;

	// The thread waits on wake; others wait on endedCondition for its end
	// and on dataTaken for room in its data slot. blockedOn is the condition the
	// thread sleeps on right now (for kill, signals and suspension).
	std::condition_variable wake;
	std::condition_variable endedCondition;
	std::condition_variable dataTaken;
	std::condition_variable* blockedOn = nullptr;

	// The one pending datum
	bool hasData = false;
	int32 dataCode = 0;
	thread_id dataSender = -1;
	std::vector<char> data;

	// Spawned threads
	thread_func function = nullptr;
	void* argument = nullptr;
	void* stackBase = nullptr;
	void* stackEnd = nullptr;

	// Programs: the child waits for a byte on the gate before it runs; the
	// report pipe carries the errno of a failed exec (and closes on success).
	pid_t pid = -1;
	FileDescriptor gate;
	FileDescriptor execReport;
	bool stopped = false;
};

typedef std::shared_ptr<ThreadEntry> ThreadRef;

// All with the kernel lock held. The caller's own id always finds it.
ThreadRef LookUpThread(thread_id id);
void RegisterThread(const ThreadRef& entry);
void MarkThreadEnded(ThreadEntry& entry, status_t exitValue);
std::vector<ThreadRef> LiveThreads();

// The caller's record, made on first use for threads the kit did not spawn.
ThreadEntry& CurrentThread();
void SetCurrentThread(const ThreadRef& entry);

// Copies a thread name, cut to what the platform keeps (31 characters).
void CopyThreadName(char* destination, const char* name);

// Result of Block() for a thread that was killed; never leaves the kit.
const status_t kThreadKilled = B_ERRORS_END + 1;

// Sleeps on condition until done() holds, the deadline passes (B_TIMED_OUT),
// the thread is interrupted by a signal (B_INTERRUPTED, when interruptible)
// or killed (kThreadKilled). A suspended thread stays in until resumed.
template<typename Predicate>
status_t Block(KernelLocker& locker, ThreadEntry& self,
	std::condition_variable& condition, thread_state state,
	bigtime_t deadline, bool interruptible, Predicate done);

// Leaves the calling thread after kill_thread(): releases the lock and
// unwinds the thread's stack.
[[noreturn]] void ExitKilledThread(KernelLocker& locker);

}


// #pragma mark - templates

#include <chrono>

namespace BPrivate {

template<typename Predicate>
status_t
Block(KernelLocker& locker, ThreadEntry& self,
	std::condition_variable& condition, thread_state state,
	bigtime_t deadline, bool interruptible, Predicate done)
{
	using Clock = std::chrono::steady_clock;

	if (interruptible)
		self.interrupted = false;

	status_t result = B_OK;
	self.state = state;
	self.blockedOn = &condition;
	while (true) {
		if (done()) {
			result = B_OK;
			break;
		}
		if (self.killed) {
			result = kThreadKilled;
			break;
		}
		if (interruptible && self.interrupted) {
			result = B_INTERRUPTED;
			break;
		}
		if (deadline == B_INFINITE_TIMEOUT) {
			condition.wait(locker);
			continue;
		}
		bigtime_t now = MonotonicNow();
		if (now >= deadline) {
			result = B_TIMED_OUT;
			break;
		}
		// steady_clock is CLOCK_MONOTONIC, the clock of system_time()
		condition.wait_until(locker, Clock::now()
			+ std::chrono::microseconds(deadline - now));
	}

	// Suspended by another thread while it slept: the outcome is kept and
	// delivered once resumed.
	if (result != kThreadKilled) {
		self.state = B_THREAD_SUSPENDED;
		self.blockedOn = &self.wake;
		while (self.suspended && !self.killed)
			self.wake.wait(locker);
	}

	self.state = B_THREAD_RUNNING;
	self.blockedOn = nullptr;
	self.waitingOn = -1;
	return result;
}

}

#endif
