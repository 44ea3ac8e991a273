/*
 * Gives out buffers from a shared BufferPool, which does the real bookkeeping. A group either
 * makes its own pool, with an area cut into equal buffers or empty for AddBuffer(), or joins the
 * pool of existing buffers. Only a group that made its pool closes it at the end. Constructors
 * cannot return errors, so InitCheck() has to be asked first.
 */
#include <BufferGroup.h>

#include <Buffer.h>

#include "BufferPool.h"

using BPrivate::media::BufferPool;

namespace {

// How long a group that goes waits for its buffers to come back.
const bigtime_t kReclaimTimeout = 1000000;

}	// namespace


BBufferGroup::BBufferGroup(size_t size, int32 count, uint32 placement,
	uint32 lock)
	:
	fPool(std::make_shared<BufferPool>()),
	fInitStatus(B_OK),
	fRequestError(B_OK),
	fOwnsBuffers(true)
{
	// Keeps the total within 1 GiB. Dividing instead of multiplying avoids overflow: with buffers
	// of 1 MiB, a count of 1024 passes and 1025 fails.
	if (size == 0 || count <= 0 || size > (size_t)1 << 30
		|| (size_t)count > ((size_t)1 << 30) / size) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	// Rounded up to whole pages: with pages of 4096 bytes, 5 buffers of 1000 bytes take 5000 and
	// get 8192.
	size_t total = (size * count + B_PAGE_SIZE - 1) & ~(size_t)(B_PAGE_SIZE - 1);
	void* address = NULL;
	area_id area = create_area("buffer group", &address,
		placement == B_ANY_KERNEL_ADDRESS ? B_ANY_ADDRESS : placement, total,
		lock, B_READ_AREA | B_WRITE_AREA);
	if (area < 0) {
		fInitStatus = area;
		return;
	}
	// From here the pool deletes the area, also when adding a buffer fails below.
	fPool->AdoptArea(area);
	for (int32 i = 0; i < count; i++) {
		buffer_clone_info info;
		info.area = area;
		info.offset = i * size;
		info.size = size;
		status_t status = fPool->AddBuffer(info, NULL);
		if (status != B_OK) {
			fInitStatus = status;
			return;
		}
	}
}


BBufferGroup::BBufferGroup()
	:
	fPool(std::make_shared<BufferPool>()),
	fInitStatus(B_OK),
	fRequestError(B_OK),
	fOwnsBuffers(true)
{
}


BBufferGroup::BBufferGroup(int32 count, const media_buffer_id* buffers)
	:
	fInitStatus(B_OK),
	fRequestError(B_OK),
	fOwnsBuffers(false)
{
	if (count <= 0 || buffers == NULL) {
		fInitStatus = B_BAD_VALUE;
		// fPool is set even on failure, because the destructor and methods such as CountBuffers()
		// use it without a check.
		fPool = std::make_shared<BufferPool>();
		return;
	}
	// Buffers are shared by the group that made them; these must all be
	// of one group.
	fPool = BufferPool::FindPoolOf(buffers[0]);
	// One buffer from elsewhere, or one whose pool is gone, clears fPool, which ends the loop and
	// fails the group.
	for (int32 i = 1; fPool && i < count; i++) {
		if (BufferPool::FindPoolOf(buffers[i]) != fPool)
			fPool = nullptr;
	}
	if (!fPool) {
		fInitStatus = B_MEDIA_BAD_BUFFER;
		fPool = std::make_shared<BufferPool>();
	}
}


BBufferGroup::BBufferGroup(std::shared_ptr<BufferPool> pool)
	:
	fPool(std::move(pool)),
	fInitStatus(B_OK),
	fRequestError(B_OK),
	fOwnsBuffers(false)
{
}


BBufferGroup::~BBufferGroup()
{
	// A group that joined another's pool must leave it open, as its maker may still be using it.
	if (fOwnsBuffers) {
		// The memory may go after this (a bitmap's): nobody gets these
		// buffers again, and those out are waited for a while.
		fPool->Reclaim(kReclaimTimeout);
		// Happens even if Reclaim() timed out. Buffers still out keep the pool, and with it their
		// memory, alive until they are recycled.
		fPool->Close();
	}
}


status_t
BBufferGroup::InitCheck()
{
	return fInitStatus;
}


status_t
BBufferGroup::AddBuffer(const buffer_clone_info& info, BBuffer** _buffer)
{
	if (fInitStatus != B_OK)
		return fInitStatus;
	return fPool->AddBuffer(info, _buffer);
}


BBuffer*
BBufferGroup::RequestBuffer(size_t size, bigtime_t timeout)
{
	if (fInitStatus != B_OK) {
		fRequestError = fInitStatus;
		return NULL;
	}
	BBuffer* buffer = fPool->Request(size, timeout, &fRequestError);
	return buffer;
}


status_t
BBufferGroup::RequestBuffer(BBuffer* buffer, bigtime_t timeout)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return fInitStatus;
	fRequestError = fPool->Request(buffer, timeout);
	return fRequestError;
}


status_t
BBufferGroup::RequestError()
{
	return fRequestError;
}


status_t
BBufferGroup::CountBuffers(int32* _count)
{
	if (_count == NULL)
		return B_BAD_VALUE;
	*_count = fPool->CountBuffers();
	return B_OK;
}


status_t
BBufferGroup::GetBufferList(int32 bufferCount, BBuffer** _buffers)
{
	return fPool->GetBufferList(bufferCount, _buffers);
}


status_t
BBufferGroup::WaitForBuffers()
{
	// Until a buffer is free again.
	BBuffer* buffer = fPool->Request(0, B_INFINITE_TIMEOUT, &fRequestError);
	if (buffer == NULL)
		return fRequestError;
	// The buffer was only taken to learn that one is free. It goes straight back, so another
	// thread may get it before the caller does.
	buffer->Recycle();
	return B_OK;
}


status_t
BBufferGroup::ReclaimAllBuffers()
{
	// Ten times the destructor's patience: 10 seconds.
	return fPool->Reclaim(kReclaimTimeout * 10);
}
