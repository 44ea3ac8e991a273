/*
 * Packs 32-bit RGB frames into runs of one colour, unpacks them again and draws the result at
 * another size. EncodeFrame and DecodeFrame share the 16-byte header and the 5-byte run, so a
 * change to either layout must be made in both. DrawFrame takes what DecodeFrame filled in and
 * leaves the target's colour space to WriteRow.
 */
#include "RunLengthCodec.h"

#include <string.h>

namespace BPrivate {
namespace media {

namespace {

const size_t kHeaderSize = 16;
const size_t kRunSize = 5;


void
put32(uint8* out, uint32 value)
{
	out[0] = value & 0xff;
	out[1] = (value >> 8) & 0xff;
	out[2] = (value >> 16) & 0xff;
	out[3] = value >> 24;
}


uint32
get32(const uint8* in)
{
	return in[0] | (in[1] << 8) | (in[2] << 16) | ((uint32)in[3] << 24);
}

}	// namespace


// The worst case is a run for each pixel: a 2 x 1 frame needs at most 16 + 2 * 5 = 26 bytes.
size_t
MaxEncodedSize(uint32 width, uint32 height)
{
	return kHeaderSize + (size_t)width * height * kRunSize;
}


size_t
EncodeFrame(const uint8* bits, uint32 bytesPerRow, uint32 width,
	uint32 height, uint32 frame, uint8* out, size_t capacity)
{
	if (width == 0 || height == 0 || width > kMaxCodedSide
		|| height > kMaxCodedSide || capacity < kHeaderSize)
		return 0;
	put32(out, kRunLengthEncoding);
	put32(out + 4, width);
	put32(out + 8, height);
	put32(out + 12, frame);
	size_t used = kHeaderSize;
	for (uint32 y = 0; y < height; y++) {
		const uint8* row = bits + (size_t)y * bytesPerRow;
		uint32 x = 0;
		while (x < width) {
			// Only B, G and R are compared, so pixels that differ in the fourth byte alone share a
			// run. A row A A B becomes (2, A), (1, B).
			const uint8* pixel = row + x * 4;
			uint32 count = 1;
			while (x + count < width && count < 0xffff
				&& memcmp(row + (x + count) * 4, pixel, 3) == 0)
				count++;
			// used never exceeds capacity, so the subtraction cannot wrap. When 0 is returned, out
			// may already hold part of the frame.
			if (capacity - used < kRunSize)
				return 0;
			out[used] = count & 0xff;
			out[used + 1] = count >> 8;
			memcpy(out + used + 2, pixel, 3);
			used += kRunSize;
			x += count;
		}
	}
	return used;
}


status_t
DecodeFrame(const uint8* data, size_t size, DecodedFrame* _frame)
{
	if (data == NULL || size < kHeaderSize
		|| get32(data) != kRunLengthEncoding)
		return B_BAD_VALUE;
	uint32 width = get32(data + 4);
	uint32 height = get32(data + 8);
	if (width == 0 || height == 0 || width > kMaxCodedSide
		|| height > kMaxCodedSide)
		return B_BAD_VALUE;
	_frame->width = width;
	_frame->height = height;
	_frame->frame = get32(data + 12);
	// The side limit checked above bounds this allocation, whatever the header claims.
	_frame->pixels.resize((size_t)width * height);

	size_t offset = kHeaderSize;
	for (uint32 y = 0; y < height; y++) {
		uint32 x = 0;
		while (x < width) {
			if (size - offset < kRunSize)
				return B_BAD_VALUE;
			uint32 count = data[offset] | (data[offset + 1] << 8);
			// A count of 0 would never advance x, and one beyond width - x would run over the
			// row's end.
			if (count == 0 || count > width - x)
				return B_BAD_VALUE;
			Rgb color = { data[offset + 4], data[offset + 3],
				data[offset + 2] };
			for (uint32 i = 0; i < count; i++)
				_frame->pixels[(size_t)y * width + x + i] = color;
			x += count;
			offset += kRunSize;
		}
	}
	return B_OK;
}


void
DrawFrame(const DecodedFrame& frame, color_space space, uint8* bits,
	uint32 bytesPerRow, uint32 width, uint32 height)
{
	std::vector<Rgb> row(width);
	for (uint32 y = 0; y < height; y++) {
		// Stays below frame.height because y < height. Two source rows drawn on four give 0, 0, 1,
		// 1. The frame must hold a picture.
		uint32 sourceY = (uint32)((uint64)y * frame.height / height);
		const Rgb* source = &frame.pixels[(size_t)sourceY * frame.width];
		for (uint32 x = 0; x < width; x++)
			row[x] = source[(uint64)x * frame.width / width];
		WriteRow(space, row.data(), width, bits + (size_t)y * bytesPerRow);
	}
}

}	// namespace media
}	// namespace BPrivate
