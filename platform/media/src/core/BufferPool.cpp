/*
 * Keeps a set of buffers, marks which are out and lets threads wait for one to return. Each buffer
 * also gets an ID in a table for the whole program, through which other groups find its pool or
 * its memory. While any buffer is out the pool holds a reference to itself, so memory in use
 * outlives the groups. The table and each pool have separate locks, taken one after the other and
 * never nested.
 */
#include "BufferPool.h"

#include <chrono>
#include <string.h>
#include <map>

namespace BPrivate {
namespace media {

namespace {

// The pools are weak references: strong ones would keep each pool alive forever, since entries are
// erased only by the pool's destructor.
struct BufferTable {
	std::mutex lock;
	std::map<media_buffer_id, std::weak_ptr<BufferPool>> pools;
	std::map<media_buffer_id, buffer_clone_info> memory;
	media_buffer_id nextID = 1;
};


BufferTable&
Buffers()
{
	// Never deleted, so pools destroyed late during program exit still find it.
	static BufferTable* table = new BufferTable;
	return *table;
}

}	// namespace


BufferPool::BufferPool()
	:
	fOutCount(0),
	fClosed(false)
{
}


BufferPool::~BufferPool()
{
	BufferTable& table = Buffers();
	{
		std::lock_guard<std::mutex> locker(table.lock);
		for (BBuffer* buffer : fBuffers) {
			table.pools.erase(buffer->fID);
			table.memory.erase(buffer->fID);
		}
	}
	for (BBuffer* buffer : fBuffers)
		delete buffer;
	for (area_id area : fAreas)
		delete_area(area);
}


status_t
BufferPool::AddBuffer(const buffer_clone_info& info, BBuffer** _buffer)
{
	buffer_clone_info clone = info;
	BufferTable& table = Buffers();
	// An ID other than 0 asks for shared memory: area, offset and size come from the table and
	// those passed in are ignored. The result is a separate buffer with a new ID.
	if (clone.buffer != 0) {
		// The same memory as an existing buffer.
		std::lock_guard<std::mutex> locker(table.lock);
		auto found = table.memory.find(clone.buffer);
		if (found == table.memory.end())
			return B_MEDIA_BAD_BUFFER;
		clone = found->second;
	}

	area_info area;
	status_t status = get_area_info(clone.area, &area);
	if (status != B_OK)
		return status;
	// Subtracting avoids overflow in offset + size. In an area of 4096 bytes, offset 4000 leaves
	// 96, so a size of 200 is refused.
	if (clone.size == 0 || clone.offset > area.size
		|| clone.size > area.size - clone.offset)
		return B_BAD_VALUE;

	{
		std::lock_guard<std::mutex> locker(table.lock);
		clone.buffer = table.nextID++;
	}
	BBuffer* buffer = new BBuffer(this, clone,
		(uint8*)area.address + clone.offset);
	{
		std::lock_guard<std::mutex> locker(fLock);
		if (fClosed) {
			delete buffer;
			return B_NOT_ALLOWED;
		}
		fBuffers.push_back(buffer);
		// fOut runs parallel to fBuffers, so both must grow together under the lock.
		fOut.push_back(false);
	}
	{
		std::lock_guard<std::mutex> locker(table.lock);
		table.pools[clone.buffer] = weak_from_this();
		table.memory[clone.buffer] = clone;
	}
	// A waiting request may fit the new buffer.
	fChanged.notify_all();
	if (_buffer != NULL)
		*_buffer = buffer;
	return B_OK;
}


void
BufferPool::AdoptArea(area_id area)
{
	std::lock_guard<std::mutex> locker(fLock);
	fAreas.push_back(area);
}


BBuffer*
BufferPool::Request(size_t size, bigtime_t timeout, status_t* _error)
{
	std::unique_lock<std::mutex> locker(fLock);
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::microseconds(timeout == B_INFINITE_TIMEOUT ? 0
			: timeout);

	bool anyFits = false;
	// Waiting would be pointless if no buffer is large enough, even a busy one: asking for 2000
	// bytes from buffers of 1000 fails at once, whatever the timeout.
	for (BBuffer* buffer : fBuffers)
		anyFits |= buffer->fSize >= size;
	if (!anyFits) {
		*_error = fBuffers.empty() ? B_MEDIA_BUFFERS_NOT_RECLAIMED
			: B_MEDIA_BAD_BUFFER;
		return NULL;
	}

	while (true) {
		if (fClosed) {
			*_error = B_MEDIA_BAD_BUFFER;
			return NULL;
		}
		for (size_t i = 0; i < fBuffers.size(); i++) {
			if (!fOut[i] && fBuffers[i]->fSize >= size) {
				fOut[i] = true;
				_HandOut(fBuffers[i]);
				*_error = B_OK;
				return fBuffers[i];
			}
		}
		if (timeout == 0) {
			*_error = B_WOULD_BLOCK;
			return NULL;
		}
		// The deadline is absolute, so being woken for a buffer that another thread takes first
		// does not lengthen the wait.
		if (timeout == B_INFINITE_TIMEOUT)
			fChanged.wait(locker);
		else if (fChanged.wait_until(locker, deadline)
				== std::cv_status::timeout) {
			*_error = B_TIMED_OUT;
			// One last look below, then give up.
			for (size_t i = 0; i < fBuffers.size(); i++) {
				if (!fOut[i] && fBuffers[i]->fSize >= size && !fClosed) {
					fOut[i] = true;
					_HandOut(fBuffers[i]);
					*_error = B_OK;
					return fBuffers[i];
				}
			}
			return NULL;
		}
	}
}


status_t
BufferPool::Request(BBuffer* wanted, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	size_t index = 0;
	while (index < fBuffers.size() && fBuffers[index] != wanted)
		index++;
	if (index == fBuffers.size())
		return B_MEDIA_BAD_BUFFER;

	// The index stays right during the wait because buffers are only ever appended. Closing also
	// ends the wait, hence the second check of fClosed below.
	auto free = [&] { return fClosed || !fOut[index]; };
	if (timeout == B_INFINITE_TIMEOUT)
		fChanged.wait(locker, free);
	else if (!fChanged.wait_for(locker, std::chrono::microseconds(timeout),
			free))
		return timeout == 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	if (fClosed)
		return B_MEDIA_BAD_BUFFER;
	fOut[index] = true;
	_HandOut(wanted);
	return B_OK;
}


void
BufferPool::Recycle(BBuffer* buffer)
{
	// Declared outside the locked block so that it is destroyed after the lock is released;
	// otherwise the pool could be deleted while its own mutex is held.
	std::shared_ptr<BufferPool> self;
	{
		std::lock_guard<std::mutex> locker(fLock);
		for (size_t i = 0; i < fBuffers.size(); i++) {
			// A buffer that is unknown or already free is ignored, so recycling twice does not
			// lower fOutCount twice.
			if (fBuffers[i] != buffer || !fOut[i])
				continue;
			fOut[i] = false;
			if (--fOutCount == 0)
				self.swap(fSelf);
			break;
		}
		fChanged.notify_all();
	}
	// self may be the last reference: the pool goes after the lock.
}


status_t
BufferPool::Reclaim(bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	// Only waits; nothing is taken back by force, and on a timeout the buffers stay out.
	if (!fChanged.wait_for(locker, std::chrono::microseconds(timeout),
			[this] { return fOutCount == 0; }))
		return B_TIMED_OUT;
	return B_OK;
}


void
BufferPool::Close()
{
	std::lock_guard<std::mutex> locker(fLock);
	fClosed = true;
	// Wakes waiting requests, which then fail with B_MEDIA_BAD_BUFFER.
	fChanged.notify_all();
}


int32
BufferPool::CountBuffers()
{
	std::lock_guard<std::mutex> locker(fLock);
	return (int32)fBuffers.size();
}


status_t
BufferPool::GetBufferList(int32 count, BBuffer** _buffers)
{
	if (_buffers == NULL || count < 0)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> locker(fLock);
	for (int32 i = 0; i < count && i < (int32)fBuffers.size(); i++)
		_buffers[i] = fBuffers[i];
	return B_OK;
}


std::shared_ptr<BufferPool>
BufferPool::FindPoolOf(media_buffer_id id)
{
	BufferTable& table = Buffers();
	std::lock_guard<std::mutex> locker(table.lock);
	auto found = table.pools.find(id);
	if (found == table.pools.end())
		return nullptr;
	// Yields an empty pointer if the pool is just being destroyed but has not erased its entries
	// yet.
	return found->second.lock();
}


void
BufferPool::_HandOut(BBuffer* buffer)
{
	// The first buffer out makes the pool hold itself; Recycle() drops that reference when the
	// last one is back. The caller must hold fLock.
	if (fOutCount++ == 0)
		fSelf = shared_from_this();
	// Clears what the previous user left in the header, then restores the fields that identify the
	// buffer.
	memset(&buffer->fHeader, 0, sizeof(buffer->fHeader));
	buffer->fHeader.buffer = buffer->fID;
	buffer->fHeader.owner_area = buffer->fArea;
}

}	// namespace media
}	// namespace BPrivate
