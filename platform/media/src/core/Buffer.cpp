/*
 * Represents one stretch of an area that a BufferPool hands out again and again. Place and size
 * are fixed at construction, while the header changes with each use. The object frees no memory
 * itself; Recycle() returns it to its pool for the next request.
 */
#include <Buffer.h>

#include <string.h>

#include "BufferPool.h"

using BPrivate::media::BufferPool;


BBuffer::BBuffer(BufferPool* pool, const buffer_clone_info& info, void* data)
	:
	fPool(pool),
	fData(data),
	fSize(info.size),
	fArea(info.area),
	fOffset(info.offset),
	fFlags((uint32)info.flags),
	fID(info.buffer)
{
	memset(&fHeader, 0, sizeof(fHeader));
	fHeader.buffer = fID;
	fHeader.owner_area = fArea;
}


BBuffer::~BBuffer()
{
}


void*
BBuffer::Data()
{
	return fData;
}


size_t
BBuffer::SizeAvailable()
{
	return fSize;
}


size_t
BBuffer::SizeUsed()
{
	return fHeader.size_used;
}


void
BBuffer::SetSizeUsed(size_t used)
{
	// Clamped to the capacity: for a buffer of 4096 bytes, 5000 is stored as 4096.
	fHeader.size_used = (uint32)(used < fSize ? used : fSize);
}


uint32
BBuffer::Flags()
{
	return fFlags;
}


void
BBuffer::Recycle()
{
	// The pool may hand the buffer out again at once and clear its header, so the caller must not
	// touch it afterwards.
	fPool->Recycle(this);
}


buffer_clone_info
BBuffer::CloneInfo() const
{
	buffer_clone_info info;
	info.buffer = fID;
	info.area = fArea;
	info.offset = fOffset;
	info.size = fSize;
	info.flags = (int32)fFlags;
	return info;
}


media_buffer_id
BBuffer::ID()
{
	return fID;
}


media_type
BBuffer::Type()
{
	return fHeader.type;
}


media_header*
BBuffer::Header()
{
	return &fHeader;
}


media_audio_header*
BBuffer::AudioHeader()
{
	return &fHeader.u.raw_audio;
}


media_video_header*
BBuffer::VideoHeader()
{
	return &fHeader.u.raw_video;
}


size_t
BBuffer::Size()
{
	return fSize;
}
