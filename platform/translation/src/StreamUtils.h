// Moving whole pictures between streams and memory.
#ifndef _VX_STREAM_UTILS_H
#define _VX_STREAM_UTILS_H

#include <DataIO.h>
#include <TranslatorFormats.h>

#include "codecs/ImageBuffer.h"

#include <vector>

namespace BPrivate {

// No encoded picture we read is larger than this.
static const size_t kMaxEncodedSize = 256 * 1024 * 1024;

// Everything from the stream's position to its end.
status_t ReadToEnd(BPositionIO* stream, std::vector<uint8>& data);
// Up to size bytes at the stream's position, without moving it.
ssize_t Peek(BPositionIO* stream, void* buffer, size_t size);
status_t WriteFully(BPositionIO* stream, const void* data, size_t size);

// A decoded picture as a 'bits' stream: B_RGBA32 when it has transparency,
// else B_RGB32.
status_t WriteBitsStream(const ImageBuffer& image, BPositionIO* destination);

// Reads a whole 'bits' stream: its header and rowBytes x height bytes.
status_t ReadBitsStream(BPositionIO* source, TranslatorBitmap& header,
	uint32* width, uint32* height, std::vector<uint8>& pixels);

}

#endif
