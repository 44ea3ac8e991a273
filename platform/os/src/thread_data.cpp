// Thread data: each thread holds one pending datum; a sender waits while
// the previous one has not been taken.
#include <OS.h>

#include <string.h>

#include <algorithm>
#include <new>

#include "ThreadRegistry.h"

using namespace BPrivate;


status_t
send_data(thread_id id, int32 code, const void* buffer, size_t bufferSize)
{
	if (buffer == nullptr && bufferSize > 0)
		return B_BAD_VALUE;

	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();
	ThreadRef target = LookUpThread(id);
	if (!target || target->ended || target->kind == kProgramThread)
		return B_BAD_THREAD_ID;

	// Several senders may wait here for one target. Each checks again under the lock, so after a
	// datum is taken one gets through and the others keep waiting. The reference in target keeps
	// the record valid should the thread end meanwhile.
	status_t status = Block(locker, self, target->dataTaken, B_THREAD_WAITING,
		B_INFINITE_TIMEOUT, false,
		[&] { return !target->hasData || target->ended; });
	if (status == kThreadKilled)
		ExitKilledThread(locker);
	if (target->ended)
		return B_BAD_THREAD_ID;

	try {
		// Copied before hasData is set, so running out of memory leaves no half-made datum for the
		// receiver to see.
		target->data.assign((const char*)buffer,
			(const char*)buffer + bufferSize);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	target->hasData = true;
	target->dataCode = code;
	target->dataSender = self.id;
	target->wake.notify_all();
	return B_OK;
}


// Returns the sender's code, not a status. If the buffer is too small, the datum is cut: 100 bytes
// received into 40 give the first 40, and the rest is dropped when the slot is cleared.
int32
receive_data(thread_id* sender, void* buffer, size_t bufferSize)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadEntry& self = CurrentThread();

	status_t status = Block(locker, self, self.wake, B_THREAD_RECEIVING,
		B_INFINITE_TIMEOUT, false, [&] { return self.hasData; });
	if (status == kThreadKilled)
		ExitKilledThread(locker);

	// A code sent without data leaves the buffer as it was.
	if (buffer != nullptr && !self.data.empty())
		memcpy(buffer, self.data.data(), std::min(bufferSize, self.data.size()));
	if (sender != nullptr)
		*sender = self.dataSender;
	int32 code = self.dataCode;
	self.hasData = false;
	self.data.clear();
	// Wakes the senders blocked in send_data(), which wait on the receiver's dataTaken.
	self.dataTaken.notify_all();
	return code;
}


bool
has_data(thread_id id)
{
	CancelGuard cancelGuard;
	KernelLocker locker(KernelLock());
	ThreadRef target = LookUpThread(id);
	return target && !target->ended && target->hasData;
}
