// BMallocIO: a stream over memory of its own that grows as it is written.
#include <DataIO.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "SeekTarget.h"


namespace {

// Content ends at fLength, while fMallocSize is the allocation behind it, rounded up to whole
// blocks. WriteAt() and SetSize() call _Allocate() before they touch bytes beyond the content, and
// zero any gap this opens. Seek() may put the position past the end without changing the content.
// ReadAt() and WriteAt() use the position they are given and leave fPosition alone.
const size_t kDefaultBlockSize = 256;

}


BMallocIO::BMallocIO()
	:
	fBlockSize(kDefaultBlockSize),
	fMallocSize(0),
	fLength(0),
	fData(NULL),
	fPosition(0)
{
}


BMallocIO::~BMallocIO()
{
	free(fData);
}


ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	// Reading at or past the end gives 0 bytes, which also keeps the subtraction below from
	// wrapping.
	if (uint64(position) >= fLength || size == 0)
		return 0;
	size_t available = fLength - size_t(position);
	if (size > available)
		size = available;
	memcpy(buffer, fData + position, size);
	return ssize_t(size);
}


ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	// The size is bounded first so that SSIZE_MAX - size cannot wrap. After both tests the end
	// offset fits, and so does the returned count.
	if (size > SSIZE_MAX || uint64(position) > SSIZE_MAX - size)
		return B_NO_MEMORY;

	size_t end = size_t(position) + size;
	if (end > fLength) {
		status_t status = _Allocate(end);
		if (status != B_OK)
			return status;
		// A write past the end leaves zeros in the gap.
		if (size_t(position) > fLength)
			memset(fData + fLength, 0, size_t(position) - fLength);
		fLength = end;
	}
	memmove(fData + position, buffer, size);
	return ssize_t(size);
}


off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = vx_io::SeekTarget(position, seekMode, fPosition,
		off_t(fLength));
	if (target < 0)
		return target;
	fPosition = target;
	return fPosition;
}


off_t
BMallocIO::Position() const
{
	return fPosition;
}


status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0)
		return B_BAD_VALUE;
	if (uint64(size) > SSIZE_MAX)
		return B_NO_MEMORY;
	// Handled apart because realloc() with a size of 0 may free the block and return NULL, which
	// _Allocate() could not tell from a failure.
	if (size == 0) {
		free(fData);
		fData = NULL;
		fMallocSize = 0;
		fLength = 0;
		return B_OK;
	}
	status_t status = _Allocate(size_t(size));
	if (status != B_OK)
		return status;
	if (size_t(size) > fLength)
		memset(fData + fLength, 0, size_t(size) - fLength);
	fLength = size_t(size);
	return B_OK;
}


void
BMallocIO::SetBlockSize(size_t blockSize)
{
	// _Allocate() divides by the block size, so 0 becomes 1. The present allocation stays as it is
	// until the next _Allocate().
	fBlockSize = blockSize > 0 ? blockSize : 1;
}


const void*
BMallocIO::Buffer() const
{
	return fData;
}


size_t
BMallocIO::BufferLength() const
{
	return fLength;
}


// Makes the allocation fit "size" bytes, rounded up to whole blocks.
status_t
BMallocIO::_Allocate(size_t size)
{
	// With blocks of 256, 300 bytes need 1 + 1 = 2 blocks, or 512 bytes. Dividing first avoids the
	// overflow that adding before the division could cause.
	size_t blocks = size / fBlockSize + (size % fBlockSize != 0 ? 1 : 0);
	size_t newSize;
	if (__builtin_mul_overflow(blocks, fBlockSize, &newSize))
		return B_NO_MEMORY;
	if (newSize == fMallocSize)
		return B_OK;
	char* data = static_cast<char*>(realloc(fData, newSize));
	if (data == NULL) {
		// Keeping a larger block than needed is no failure.
		return newSize < fMallocSize ? B_OK : B_NO_MEMORY;
	}
	fData = data;
	fMallocSize = newSize;
	return B_OK;
}
