// BMemoryIO: a stream over memory that the caller owns.
#include <DataIO.h>

#include <limits.h>
#include <string.h>

#include "SeekTarget.h"


// The memory is never reallocated: fBufferSize is its fixed capacity and fLength the readable
// part, at first the whole. SetSize() moves fLength within that capacity, and WriteAt() raises it
// when it stores bytes beyond it. The const constructor sets fReadOnly, which makes both calls
// refuse before doing anything else.
BMemoryIO::BMemoryIO(void* data, size_t length)
	:
	fReadOnly(false),
	fBuffer(static_cast<char*>(data)),
	fLength(data != NULL ? length : 0),
	fBufferSize(data != NULL ? length : 0),
	fPosition(0)
{
}


// The const is cast away only so that both constructors can share fBuffer; fReadOnly keeps
// WriteAt() from storing there.
BMemoryIO::BMemoryIO(const void* data, size_t length)
	:
	fReadOnly(true),
	fBuffer(const_cast<char*>(static_cast<const char*>(data))),
	fLength(data != NULL ? length : 0),
	fBufferSize(data != NULL ? length : 0),
	fPosition(0)
{
}


BMemoryIO::~BMemoryIO()
{
}


ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if (uint64(position) >= fLength || size == 0)
		return 0;
	size_t available = fLength - size_t(position);
	if (size > available)
		size = available;
	if (size > SSIZE_MAX)
		size = SSIZE_MAX;
	memcpy(buffer, fBuffer + position, size);
	return ssize_t(size);
}


ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	// The limit is the capacity, not fLength: after SetSize(4) on 10 bytes, a write at 4 still
	// works and one at 10 does not.
	if (uint64(position) >= fBufferSize)
		return B_DEVICE_FULL;
	// A write that does not fit is cut short: 8 bytes at position 6 of 10 store 4 and return 4.
	size_t room = fBufferSize - size_t(position);
	if (size > room)
		size = room;
	if (size > SSIZE_MAX)
		size = SSIZE_MAX;
	// memmove() allows the source to overlap the stream's own memory.
	memmove(fBuffer + position, buffer, size);
	if (size_t(position) + size > fLength)
		fLength = size_t(position) + size;
	return ssize_t(size);
}


off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = vx_io::SeekTarget(position, seekMode, fPosition,
		off_t(fLength));
	if (target < 0)
		return target;
	fPosition = target;
	return fPosition;
}


off_t
BMemoryIO::Position() const
{
	return fPosition;
}


status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0)
		return B_BAD_VALUE;
	if (uint64(size) > fBufferSize)
		return B_NO_MEMORY;
	fLength = size_t(size);
	return B_OK;
}
