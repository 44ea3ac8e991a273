// Byte streams: BDataIO reads and writes in sequence; BPositionIO adds
// positioned access; BMemoryIO and BMallocIO keep the bytes in memory.
//
// Reads return the number of bytes read (0 at the end of the data, fewer
// than asked near it) or a negative status code. Seek() returns the new
// position or a negative status code.
#ifndef _DATA_IO_H
#define _DATA_IO_H

#include <SupportDefs.h>

#include <unistd.h>

class BDataIO {
public:
								BDataIO();
	virtual						~BDataIO();

	virtual	ssize_t				Read(void* buffer, size_t size) = 0;
	virtual	ssize_t				Write(const void* buffer, size_t size) = 0;

private:
								BDataIO(const BDataIO&) = delete;
			BDataIO&			operator=(const BDataIO&) = delete;
};


class BPositionIO : public BDataIO {
public:
								BPositionIO();
	virtual						~BPositionIO();

	// At Position(), which then moves past the bytes transferred.
	virtual	ssize_t				Read(void* buffer, size_t size);
	virtual	ssize_t				Write(const void* buffer, size_t size);

	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size) = 0;
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size) = 0;

	// seekMode is SEEK_SET, SEEK_CUR or SEEK_END.
	virtual	off_t				Seek(off_t position, uint32 seekMode) = 0;
	virtual	off_t				Position() const = 0;

	// B_ERROR unless the stream can change its size.
	virtual	status_t			SetSize(off_t size);
	// By seeking to the end and back.
	virtual	status_t			GetSize(off_t* size) const;
};


// A stream over memory the caller owns. Over "const" memory it is
// read-only: writes and SetSize() give B_NOT_ALLOWED. Over writable memory
// it writes up to the end of that memory and can change its length within
// it.
class BMemoryIO : public BPositionIO {
public:
								BMemoryIO(void* data, size_t length);
								BMemoryIO(const void* data, size_t length);
	virtual						~BMemoryIO();

	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size);
	// Writes what fits in the memory; B_DEVICE_FULL when nothing does.
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size);

	virtual	off_t				Seek(off_t position, uint32 seekMode);
	virtual	off_t				Position() const;

	// B_NO_MEMORY beyond the memory given.
	virtual	status_t			SetSize(off_t size);

private:
			bool				fReadOnly;
			char*				fBuffer;
			size_t				fLength;
			size_t				fBufferSize;
			off_t				fPosition;
};


// A stream over memory of its own that grows as it is written, in steps of
// the block size. Bytes between the old end and a write past it read as 0.
class BMallocIO : public BPositionIO {
public:
								BMallocIO();
	virtual						~BMallocIO();

	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size);
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size);

	virtual	off_t				Seek(off_t position, uint32 seekMode);
	virtual	off_t				Position() const;

	// 0 releases the memory; growing adds zero bytes.
	virtual	status_t			SetSize(off_t size);

			void				SetBlockSize(size_t blockSize);

			// NULL while empty.
			const void*			Buffer() const;
			size_t				BufferLength() const;

private:
			status_t			_Allocate(size_t size);

private:
			size_t				fBlockSize;
			size_t				fMallocSize;
			size_t				fLength;
			char*				fData;
			off_t				fPosition;
};

#endif
