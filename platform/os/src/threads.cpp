// Threads over pthreads, known by their Linux thread ids.
#include <OS.h>

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <new>

#include "ProgramControl.h"
#include "ThreadRegistry.h"

using namespace BPrivate;

namespace {

// Records the thread's end however it leaves: by returning, exit_thread(),
// kill_thread() or cancellation.
class EndRecorder {
public:
	// Must be created with the kernel lock free at its destruction, since the destructor takes it.
	// thread_entry() ensures this by declaring its lockers after the recorder, so they are
	// destroyed first.
	explicit EndRecorder(ThreadEntry& entry) : fEntry(entry) {}

	~EndRecorder()
	{
		KernelLocker locker(KernelLock());
		// Without a recorded exit value the thread was stopped from outside, and whoever waits for
		// it gets B_INTERRUPTED.
		MarkThreadEnded(fEntry, fEntry.exitValueSet ? fEntry.exitValue
			: B_INTERRUPTED);
	}

private:
	ThreadEntry& fEntry;
};


void*
thread_entry(void* data)
{
	// The new thread takes its own reference and frees the heap copy that spawn_thread() made for
	// it.
	ThreadRef entry = *static_cast<ThreadRef*>(data);
	delete static_cast<ThreadRef*>(data);

	CancelGuard cancelGuard;
	SetCurrentThread(entry);

	// Linux shows 15 characters of a name
	char shortName[16];
	// pthread_setname_np() refuses names over 15 characters plus terminator, so a longer one is
	// cut, not passed on.
	memcpy(shortName, entry->name, 15);
	shortName[15] = '\0';
	pthread_setname_np(pthread_self(), shortName);

	EndRecorder recorder(*entry);
	{
		KernelLocker locker(KernelLock());
		// Only the new thread can learn its own Linux id. Setting it under the lock, together with
		// the registration, means that spawn_thread() returns an id which other calls can already
		// look up.
		entry->id = gettid();
		RegisterThread(entry);
		pthread_attr_t attributes;
		if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
			void* stack;
			size_t size;
			if (pthread_attr_getstack(&attributes, &stack, &size) == 0) {
				entry->stackBase = stack;
				// pthread_attr_getstack() gives the lowest address, so the end is base plus size.
				entry->stackEnd = (char*)stack + size;
			}
			pthread_attr_destroy(&attributes);
		}
		entry->wake.notify_all();

		// Holds the thread until resume_thread() sets started. If it is killed first, its function
		// never runs and the recorder reports B_INTERRUPTED.
		status_t status = Block(locker, *entry, entry->wake,
			B_THREAD_SUSPENDED, B_INFINITE_TIMEOUT, false,
			[&] { return entry->started; });
		if (status == kThreadKilled)
			return nullptr;
	}

	int32 result;
	{
		// The function runs with cancellation as its creator would expect
		int previous;
		pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &previous);
		result = entry->function(entry->argument);
		pthread_setcancelstate(previous, &previous);
	}

	KernelLocker locker(KernelLock());
	entry->exitValue = result;
	// Set only after the function has returned; the recorder reads it once this locker has been
	// released.
	entry->exitValueSet = true;
	return nullptr;
}


// A thread record of this team that is alive, or null.
ThreadRef
live_thread(thread_id id)
{
	ThreadRef entry = LookUpThread(id);
	if (!entry || entry->ended)
		return nullptr;
	return entry;
}

}	// namespace


thread_id
spawn_thread(thread_func function, const char* name, int32 priority,
	void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	ThreadRef entry;
	ThreadRef* handover;
	try {
		entry = std::make_shared<ThreadEntry>();
		// The record's second reference travels on the heap because this function may return,
		// dropping its own, while the new thread still runs. Ownership passes to thread_entry()
		// only if pthread_create() succeeds.
		handover = new ThreadRef(entry);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	entry->kind = kSpawnedThread;
	entry->function = function;
	entry->argument = data;
	entry->priority = priority;
	entry->state = B_THREAD_SUSPENDED;
	CopyThreadName(entry->name, name != nullptr ? name : "unnamed thread");

	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	// Detached, since nobody joins the pthread: wait_for_thread() relies on the record's ended
	// flag and exit value.
	pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	int error = pthread_create(&entry->handle, &attributes, thread_entry,
		handover);
	pthread_attr_destroy(&attributes);
	if (error != 0) {
		delete handover;
		return error == EAGAIN ? B_NO_MORE_THREADS : __vx_status_from_errno(error);
	}

	// The id is the new thread's Linux id, known once it runs
	KernelLocker locker(KernelLock());
	// The new thread sets the id before it settles into its suspended wait, so this returns
	// without anyone having resumed it.
	entry->wake.wait(locker, [&] { return entry->id >= 0; });
	return entry->id;
}


status_t
resume_thread(thread_id id)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadRef entry = live_thread(id);
	if (!entry)
		return B_BAD_THREAD_ID;

	if (entry->kind == kProgramThread)
		return ResumeProgram(locker, entry);

	// A new thread is held by started, a suspended one by suspended. The first resume of a thread
	// clears the first hold; a thread under neither gives B_BAD_THREAD_STATE.
	if (!entry->started) {
		entry->started = true;
		entry->wake.notify_all();
		return B_OK;
	}
	if (entry->suspended) {
		entry->suspended = false;
		entry->wake.notify_all();
		return B_OK;
	}
	return B_BAD_THREAD_STATE;
}


status_t
suspend_thread(thread_id id)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();
	ThreadRef entry = live_thread(id);
	if (!entry)
		return B_BAD_THREAD_ID;

	if (entry->kind == kProgramThread)
		return SuspendProgram(*entry);

	if (entry.get() == &self) {
		// The flag is set before blocking and cleared by resume_thread(), so the call returns only
		// after another thread resumes this one, or not at all if it is killed.
		self.suspended = true;
		status_t status = Block(locker, self, self.wake, B_THREAD_SUSPENDED,
			B_INFINITE_TIMEOUT, false, [&] { return !self.suspended; });
		if (status == kThreadKilled)
			ExitKilledThread(locker);
		return B_OK;
	}

	// Not started yet, or asleep in the kit: it stays held until resumed.
	// A thread running its own code cannot be stopped from outside.
	if (!entry->started || entry->suspended || entry->blockedOn != nullptr) {
		// A thread not yet started is already held, so suspended stays false for it. Setting both
		// holds would make it need two resume_thread() calls.
		entry->suspended = entry->started;
		return B_OK;
	}
	return B_BAD_THREAD_STATE;
}


status_t
wait_for_thread(thread_id id, status_t* exitValue)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();
	// Looks beyond live threads on purpose: the record of a thread that has already ended can
	// still deliver its exit value, and the wait then finds ended set.
	ThreadRef entry = LookUpThread(id);
	if (!entry)
		return B_BAD_THREAD_ID;
	// A thread waiting for its own end would never wake.
	if (entry.get() == &self)
		return B_NOT_ALLOWED;

	// Can be interrupted: send_signal() to the waiting thread ends the wait early, and exitValue
	// is then left untouched.
	status_t status = Block(locker, self, entry->endedCondition,
		B_THREAD_WAITING, B_INFINITE_TIMEOUT, true,
		[&] { return entry->ended; });
	if (status == kThreadKilled)
		ExitKilledThread(locker);
	if (status != B_OK)
		return status;
	if (exitValue != nullptr)
		*exitValue = entry->exitValue;
	return B_OK;
}


void
exit_thread(status_t exitValue)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();
	self.exitValue = exitValue;
	self.exitValueSet = true;
	// pthread_exit() unwinds the stack and runs the EndRecorder of a spawned thread, which takes
	// the kernel lock again.
	locker.unlock();
	pthread_exit(nullptr);
}


status_t
kill_thread(thread_id id)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();
	ThreadRef entry = live_thread(id);
	if (!entry)
		return B_BAD_THREAD_ID;

	if (entry->kind == kProgramThread) {
		// A program thread stands for a whole process, so the signal ends that process, not one
		// thread in it.
		if (kill(entry->pid, SIGKILL) != 0)
			return __vx_status_from_errno(errno);
		return B_OK;
	}
	// The main thread's Linux id equals the process id; it cannot be killed on its own this way.
	if (entry->id == getpid())
		return B_NOT_ALLOWED;

	// Set before the wake-ups below, so that a woken wait finds the reason when it checks.
	entry->killed = true;
	if (entry.get() == &self) {
		self.exitValue = B_INTERRUPTED;
		self.exitValueSet = true;
		ExitKilledThread(locker);
	}
	entry->wake.notify_all();
	// The thread may be asleep on a condition other than its own wake, such as another thread's
	// dataTaken in send_data() or endedCondition in wait_for_thread().
	if (entry->blockedOn != nullptr)
		entry->blockedOn->notify_all();
	// Acts in a cancellation point of the thread's own code; the kit's
	// waits see the flag above instead.
	pthread_cancel(entry->handle);
	return B_OK;
}


thread_id
find_thread(const char* name)
{
	// A null name asks for the caller's own id and needs neither the lock nor a record.
	if (name == nullptr)
		return gettid();

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	CurrentThread();
	for (const ThreadRef& entry : LiveThreads()) {
		// Compares no more than a record can hold, so a longer name matches on its first
		// B_OS_NAME_LENGTH - 1 characters. With duplicate names, the first thread listed wins.
		if (strncmp(entry->name, name, B_OS_NAME_LENGTH - 1) == 0)
			return entry->id;
	}
	return B_NAME_NOT_FOUND;
}


status_t
rename_thread(thread_id id, const char* newName)
{
	if (newName == nullptr)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadRef entry = live_thread(id);
	if (!entry)
		return B_BAD_THREAD_ID;
	CopyThreadName(entry->name, newName);
	// For a program thread only the record changes: it has no pthread in this process to rename.
	if (entry->kind != kProgramThread) {
		char shortName[16];
		memcpy(shortName, entry->name, 15);
		shortName[15] = '\0';
		pthread_setname_np(entry->handle, shortName);
	}
	return B_OK;
}


// On success returns the previous priority rather than B_OK, so callers must not compare the
// result with B_OK. Both ends of the allowed range are accepted.
status_t
set_thread_priority(thread_id id, int32 newPriority)
{
	if (newPriority < B_IDLE_PRIORITY || newPriority > B_REAL_TIME_PRIORITY)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadRef entry = live_thread(id);
	if (!entry)
		return B_BAD_THREAD_ID;
	// Kept for get_thread_info(); Linux scheduling is left as it is.
	int32 previous = entry->priority;
	entry->priority = newPriority;
	return previous;
}


status_t
_get_thread_info(thread_id id, thread_info* info, size_t size)
{
	if (info == nullptr || size != sizeof(thread_info))
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadRef entry = live_thread(id);
	if (!entry)
		return B_BAD_THREAD_ID;

	// Cleared first, so that fields this function does not fill read as zero.
	memset(info, 0, sizeof(*info));
	info->thread = entry->id;
	info->team = entry->kind == kProgramThread ? entry->pid : getpid();
	memcpy(info->name, entry->name, sizeof(info->name));
	info->priority = entry->priority;
	info->sem = entry->waitingOn;
	info->stack_base = entry->stackBase;
	info->stack_end = entry->stackEnd;
	if (entry->kind == kProgramThread) {
		// A program counts as running only when its gate is no longer valid and it has not been
		// stopped; otherwise it is shown as suspended.
		info->state = !entry->gate.IsValid() && !entry->stopped
			? B_THREAD_RUNNING : B_THREAD_SUSPENDED;
	} else
		info->state = entry->state;

	if (entry->kind != kProgramThread) {
		clockid_t clock;
		struct timespec used;
		if (pthread_getcpuclockid(entry->handle, &clock) == 0
			&& clock_gettime(clock, &used) == 0) {
			// 2 seconds and 5500000 nanoseconds give 2005500 microseconds. If the clock cannot be
			// read, the time stays zero.
			info->user_time = (bigtime_t)used.tv_sec * 1000000
				+ used.tv_nsec / 1000;
		}
	}
	return B_OK;
}


status_t
send_signal(thread_id id, uint32 signal)
{
	// The argument is unsigned, so a negative number passed in turns into a huge one and is
	// refused here as well.
	if (signal >= (uint32)NSIG)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadRef entry = live_thread(id);
	if (!entry) {
		// The team itself, by its id, before its main thread used the kit
		if (id == getpid())
			return kill(id, signal) == 0 ? B_OK : __vx_status_from_errno(errno);
		return B_BAD_THREAD_ID;
	}

	if (entry->kind == kProgramThread) {
		if (kill(entry->pid, signal) != 0)
			return __vx_status_from_errno(errno);
		return B_OK;
	}

	// Signal 0 only asks whether the thread exists, so it must not disturb a wait.
	if (signal != 0) {
		// Ends a B_CAN_INTERRUPT wait in the kit with B_INTERRUPTED; the
		// signal itself interrupts the thread's blocking system calls.
		entry->interrupted = true;
		if (entry->blockedOn != nullptr)
			entry->blockedOn->notify_all();
	}
	// Unlike kill(), pthread_kill() returns the error number directly and does not set errno.
	int error = pthread_kill(entry->handle, signal);
	return error == 0 ? B_OK : __vx_status_from_errno(error);
}


bigtime_t
estimate_max_scheduling_latency(thread_id id)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	// A negative id means the calling thread. The result is in microseconds, and 0 for a thread
	// that is not alive.
	if (id < 0)
		id = gettid();
	if (!live_thread(id))
		return 0;
	// What a woken thread of a desktop Linux kernel typically waits for a
	// processor.
	return 1000;
}
