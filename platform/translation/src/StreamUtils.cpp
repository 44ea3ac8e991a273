/*
 * Moves pictures between a BPositionIO and memory, turning the partial reads and writes a stream
 * may make into a whole result or an error status. The 'bits' functions put a fixed-size encoded
 * header in front of raw four-byte pixels: writing builds and encodes that header first, and
 * reading decodes and checks it before pixel memory is grown. Apart from Peek, these functions
 * advance the stream and leave it where they stopped.
 */
#include "StreamUtils.h"

#include "BitsHeader.h"

#include <new>

namespace BPrivate {

status_t
ReadToEnd(BPositionIO* stream, std::vector<uint8>& data)
{
	data.clear();
	static const size_t kChunk = 64 * 1024;
	try {
		for (;;) {
			if (data.size() >= kMaxEncodedSize)
				return B_NO_MEMORY;
			size_t old = data.size();
			// The vector grows by a chunk before Read and is then trimmed to the bytes that came:
			// 100 bytes read after 65536 leave a size of 65636. A short read does not end the
			// loop; a count of 0 does.
			data.resize(old + kChunk);
			ssize_t count = stream->Read(data.data() + old, kChunk);
			if (count < 0) {
				data.clear();
				return (status_t)count;
			}
			data.resize(old + count);
			if (count == 0)
				return B_OK;
		}
	} catch (const std::bad_alloc&) {
		data.clear();
		return B_NO_MEMORY;
	}
}


ssize_t
Peek(BPositionIO* stream, void* buffer, size_t size)
{
	off_t position = stream->Position();
	if (position < 0)
		return (ssize_t)position;
	return stream->ReadAt(position, buffer, size);
}


// A stream may take fewer bytes than offered, so the rest is offered again. After an error the
// bytes already taken stay written.
status_t
WriteFully(BPositionIO* stream, const void* data, size_t size)
{
	const uint8* bytes = (const uint8*)data;
	while (size > 0) {
		ssize_t written = stream->Write(bytes, size);
		if (written < 0)
			return (status_t)written;
		// Without this check a stream that accepts nothing would keep the loop running forever.
		if (written == 0)
			return B_IO_ERROR;
		bytes += written;
		size -= written;
	}
	return B_OK;
}


status_t
WriteBitsStream(const ImageBuffer& image, BPositionIO* destination)
{
	TranslatorBitmap header;
	header.magic = B_TRANSLATOR_BITMAP;
	// Bounds are inclusive: a width of 640 gives a right edge of 639.
	header.bounds.Set(0, 0, image.width - 1.0f, image.height - 1.0f);
	header.rowBytes = image.width * 4;
	header.colors = image.hasAlpha ? B_RGBA32 : B_RGB32;
	header.dataSize = header.rowBytes * image.height;
	uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE];
	EncodeBitsHeader(header, bytes);
	status_t status = WriteFully(destination, bytes, sizeof(bytes));
	if (status != B_OK)
		return status;
	return WriteFully(destination, image.pixels.data(), image.pixels.size());
}


status_t
ReadBitsStream(BPositionIO* source, TranslatorBitmap& header, uint32* width,
	uint32* height, std::vector<uint8>& pixels)
{
	uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE];
	ssize_t count = source->Read(bytes, sizeof(bytes));
	if (count < 0)
		return (status_t)count;
	if (count != (ssize_t)sizeof(bytes))
		return B_NO_TRANSLATOR;
	DecodeBitsHeader(bytes, header);
	status_t status = CheckBitsHeader(header, width, height);
	if (status != B_OK)
		return status;
	// The pixels are taken as they arrive, so a header promising more than
	// the stream holds costs no more memory than the stream's bytes.
	size_t size = (size_t)header.rowBytes * *height;
	static const size_t kChunk = 1024 * 1024;
	pixels.clear();
	try {
		while (pixels.size() < size) {
			size_t done = pixels.size();
			size_t want = size - done < kChunk ? size - done : kChunk;
			pixels.resize(done + want);
			count = source->Read(pixels.data() + done, want);
			if (count < 0)
				return (status_t)count;
			pixels.resize(done + count);
			if (count == 0)
				return B_ILLEGAL_DATA;
		}
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}

}
