// The processor as drivers see it: interrupts on and off, spinlocks, busy
// waits, and the rules that go with them, checked on every call.
#include "KernelCore.h"

#include <KernelExport.h>

#include <private/KernelChecks.h>

#include <errno.h>
#include <sched.h>
#include <string.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

using namespace vxkernel;

namespace {

pid_t
ThreadTag()
{
	static thread_local pid_t tag = gettid();
	return tag;
}


const char*
Context()
{
	CpuState& cpu = Cpu();
	if (cpu.inInterrupt)
		return "in an interrupt handler";
	if (cpu.spinlocksHeld > 0)
		return "holding a spinlock";
	if (cpu.interruptsOff)
		return "with interrupts disabled";
	return nullptr;
}


void
MayBlock(const char* call)
{
	if (CurrentMachine() == nullptr)
		return;
	if (const char* context = Context())
		ReportViolation("%s may wait, called %s", call, context);
}


void
Releasing(uint32 flags)
{
	if (CurrentMachine() == nullptr)
		return;
	if (Cpu().inInterrupt && (flags & B_DO_NOT_RESCHEDULE) == 0) {
		ReportViolation("release_sem_etc in an interrupt handler without "
			"B_DO_NOT_RESCHEDULE");
	}
}


void
AreaChanged(area_id area)
{
	ForgetArea(area);
}


const BPrivate::KernelCallChecks kChecks = {MayBlock, Releasing, AreaChanged,
	RecordMaker, ForgetMaker};

// The checks are in place from the library's load on.
struct InstallChecks {
	InstallChecks() { BPrivate::SetKernelCallChecks(&kChecks); }
	~InstallChecks() { BPrivate::SetKernelCallChecks(nullptr); }
} sInstallChecks;


double
SpinScale()
{
	Machine* machine = CurrentMachine();
	return machine != nullptr ? machine->SpinScale() : 1.0;
}

}	// namespace


cpu_status
disable_interrupts(void)
{
	CpuState& cpu = Cpu();
	cpu_status previous = cpu.interruptsOff ? 0 : 1;
	cpu.interruptsOff = true;
	return previous;
}


void
restore_interrupts(cpu_status status)
{
	CpuState& cpu = Cpu();
	if (status != 0) {
		if (cpu.inInterrupt)
			ReportViolation("interrupts enabled inside an interrupt handler");
		else if (cpu.spinlocksHeld > 0)
			ReportViolation("interrupts enabled while holding a spinlock");
	}
	cpu.interruptsOff = status == 0;
}


void
acquire_spinlock(spinlock* lock)
{
	CpuState& cpu = Cpu();
	if (!cpu.interruptsOff)
		ReportViolation("acquire_spinlock with interrupts enabled");

	int32 self = ThreadTag();
	std::atomic_ref<int32> word(*const_cast<int32*>(lock));
	if (word.load() == self) {
		ReportViolation("acquire_spinlock of a spinlock this thread holds "
			"(it would never be released)");
		return;
	}
	// A lock held far longer than any driver section is a deadlock; say
	// so once instead of hanging silently.
	bigtime_t start = system_time();
	bool reported = false;
	while (true) {
		int32 expected = 0;
		if (word.compare_exchange_weak(expected, self))
			break;
		sched_yield();
		if (!reported && system_time() - start > 5000000) {
			ReportViolation("spinlock held for over 5 seconds (deadlock?)");
			reported = true;
		}
	}
	cpu.spinlocksHeld++;
}


void
release_spinlock(spinlock* lock)
{
	CpuState& cpu = Cpu();
	std::atomic_ref<int32> word(*const_cast<int32*>(lock));
	int32 self = ThreadTag();
	if (word.load() != self) {
		ReportViolation(word.load() == 0
			? "release_spinlock of a free spinlock"
			: "release_spinlock of a spinlock another thread holds");
		return;
	}
	if (!cpu.interruptsOff)
		ReportViolation("release_spinlock with interrupts enabled");
	word.store(0);
	cpu.spinlocksHeld--;
}


void
spin(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return;
	bigtime_t wait = (bigtime_t)(microseconds * SpinScale());
	bigtime_t end = system_time() + wait;
	while (system_time() < end)
		;
}


// #pragma mark - Callers' memory


namespace {

// Copies with the kernel checking both ranges: a bad address fails with
// EFAULT instead of faulting. Then copies again in plain code, so memory
// checkers see the access.
status_t
CheckedCopy(void* to, const void* from, size_t size)
{
	if (size == 0)
		return B_OK;
	if (to == nullptr || from == nullptr)
		return B_BAD_ADDRESS;
	struct iovec local = {const_cast<void*>(from), size};
	struct iovec remote = {to, size};
	ssize_t copied = process_vm_writev(getpid(), &local, 1, &remote, 1, 0);
	if (copied < 0 && (errno == ENOSYS || errno == EPERM)) {
		// No cross-memory calls here: a pipe checks the ranges as well
		int pipeEnds[2];
		if (pipe(pipeEnds) != 0)
			return B_NO_MEMORY;
		const char* source = (const char*)from;
		char* target = (char*)to;
		size_t left = size;
		status_t status = B_OK;
		while (left > 0) {
			size_t chunk = left < 4096 ? left : 4096;
			if (write(pipeEnds[1], source, chunk) != (ssize_t)chunk
				|| read(pipeEnds[0], target, chunk) != (ssize_t)chunk) {
				status = B_BAD_ADDRESS;
				break;
			}
			source += chunk;
			target += chunk;
			left -= chunk;
		}
		close(pipeEnds[0]);
		close(pipeEnds[1]);
		if (status != B_OK)
			return status;
	} else if (copied != (ssize_t)size)
		return B_BAD_ADDRESS;
	memcpy(to, from, size);
	return B_OK;
}


void
CheckCopyContext(const char* call)
{
	if (const char* context = Context())
		ReportViolation("%s (which may fault in a page) called %s", call,
			context);
}

}	// namespace


namespace {

struct CallerBuffer {
	bool active = false;
	const char* start = nullptr;
	const char* end = nullptr;
};


CallerBuffer&
TheCallerBuffer()
{
	static thread_local CallerBuffer buffer;
	return buffer;
}


// While a call is made for a program elsewhere, one side of a copy must be
// that caller's buffer.
bool
CopyAllowed(const void* to, const void* from, size_t size)
{
	const CallerBuffer& buffer = TheCallerBuffer();
	if (!buffer.active || size == 0)
		return true;
	auto within = [&](const void* address) {
		const char* start = (const char*)address;
		return start >= buffer.start && start <= buffer.end
			&& size <= (size_t)(buffer.end - start);
	};
	return within(to) || within(from);
}

}	// namespace


namespace vxkernel {

CallerBufferScope::CallerBufferScope(void* buffer, size_t length)
{
	CallerBuffer& current = TheCallerBuffer();
	fPreviousActive = current.active;
	fPreviousStart = current.start;
	fPreviousEnd = current.end;
	current.active = true;
	current.start = (const char*)buffer;
	current.end = (const char*)buffer + length;
}


CallerBufferScope::~CallerBufferScope()
{
	CallerBuffer& current = TheCallerBuffer();
	current.active = fPreviousActive;
	current.start = fPreviousStart;
	current.end = fPreviousEnd;
}

}	// namespace vxkernel


status_t
user_memcpy(void* to, const void* from, size_t size)
{
	CheckCopyContext("user_memcpy");
	if (!CopyAllowed(to, from, size))
		return B_BAD_ADDRESS;
	return CheckedCopy(to, from, size);
}


ssize_t
user_strlcpy(char* to, const char* from, size_t size)
{
	CheckCopyContext("user_strlcpy");
	if (from == nullptr || !CopyAllowed(from, from, 1))
		return B_BAD_ADDRESS;
	// The length, a byte at a time through the checked copy
	size_t length = 0;
	while (true) {
		char c;
		if (!CopyAllowed(from + length, from + length, 1)
			|| CheckedCopy(&c, from + length, 1) != B_OK)
			return B_BAD_ADDRESS;
		if (c == '\0')
			break;
		length++;
	}
	if (size > 0) {
		size_t copy = length < size - 1 ? length : size - 1;
		if (CheckedCopy(to, from, copy) != B_OK)
			return B_BAD_ADDRESS;
		char end = '\0';
		if (CheckedCopy(to + copy, &end, 1) != B_OK)
			return B_BAD_ADDRESS;
	}
	return (ssize_t)length;
}
