/*
 * Works out the sample format and frame count of a WAVE or AIFF stream from its chunk headers,
 * without reading the samples. ReadSoundInfo takes the length, resets the result and picks a
 * walker by the 12-byte header. The walker steps from chunk to chunk until it finds what it needs,
 * and the result passes plausible() before B_OK is returned. After an error the result may be half
 * filled.
 */
#include "SoundFile.h"

#include <math.h>
#include <string.h>

namespace BPrivate {
namespace media {

namespace {

// Bytes are put together by hand, so the result does not depend on the machine's byte order. The
// top byte is cast first because shifting it as an int could reach the sign bit.
uint32
le32(const uint8* p)
{
	return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32)p[3] << 24);
}


uint16
le16(const uint8* p)
{
	return p[0] | (p[1] << 8);
}


uint32
be32(const uint8* p)
{
	return ((uint32)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}


uint16
be16(const uint8* p)
{
	return (p[0] << 8) | p[1];
}


// The 80-bit extended float of AIFF's sample rate.
double
extended(const uint8* p)
{
	// The top bit of the first byte is the sign; the other 15 bits are the exponent, biased by
	// 16383.
	int32 exponent = ((p[0] & 0x7f) << 8) | p[1];
	uint64 mantissa = 0;
	for (int i = 0; i < 8; i++)
		mantissa = (mantissa << 8) | p[2 + i];
	if (exponent == 0 && mantissa == 0)
		return 0;
	// The mantissa holds its integer bit in bit 63, hence the further 63. For 44100 the exponent
	// is 16398 and the mantissa 0xAC44 shifted left by 48: 44100 * 2^48 * 2^(15 - 63) = 44100.
	double value = ldexp((double)mantissa, exponent - 16383 - 63);
	return (p[0] & 0x80) != 0 ? -value : value;
}


// A short read counts as a failure, so callers never look at a half-filled buffer.
bool
read_at(BPositionIO* file, off_t position, void* buffer, size_t size)
{
	return file->ReadAt(position, buffer, size) == (ssize_t)size;
}


bool
plausible(const SoundInfo& info)
{
	return info.format.channel_count >= 1 && info.format.channel_count <= 32
		&& info.format.frame_rate >= 1000 && info.format.frame_rate <= 384000;
}


status_t
read_wave(BPositionIO* file, off_t length, SoundInfo* _info)
{
	// The frame count needs the frame size, so a "data" chunk that comes before "fmt " is refused.
	bool haveFormat = false;
	uint32 bytesPerFrame = 0;
	off_t position = 12;
	while (position + 8 <= length) {
		uint8 header[8];
		if (!read_at(file, position, header, 8))
			return B_MEDIA_BAD_FORMAT;
		uint32 size = le32(header + 4);
		off_t body = position + 8;
		if (memcmp(header, "fmt ", 4) == 0) {
			uint8 format[16];
			if (size < 16 || !read_at(file, body, format, 16))
				return B_MEDIA_BAD_FORMAT;
			uint16 tag = le16(format);
			uint16 channels = le16(format + 2);
			uint32 rate = le32(format + 4);
			uint16 bits = le16(format + 14);
			// Tag 1 goes with the integer formats and tag 3 with float. Other pairs, such as
			// 24-bit samples, are refused.
			if (tag == 1 && bits == 8)
				_info->format.format = media_raw_audio_format::B_AUDIO_UCHAR;
			else if (tag == 1 && bits == 16)
				_info->format.format = media_raw_audio_format::B_AUDIO_SHORT;
			else if (tag == 1 && bits == 32)
				_info->format.format = media_raw_audio_format::B_AUDIO_INT;
			else if (tag == 3 && bits == 32)
				_info->format.format = media_raw_audio_format::B_AUDIO_FLOAT;
			else
				return B_MEDIA_BAD_FORMAT;
			_info->format.channel_count = channels;
			_info->format.frame_rate = rate;
			_info->format.byte_order = B_MEDIA_LITTLE_ENDIAN;
			bytesPerFrame = channels * (bits / 8);
			haveFormat = true;
		} else if (memcmp(header, "data", 4) == 0) {
			if (!haveFormat || bytesPerFrame == 0 || !plausible(*_info))
				return B_MEDIA_BAD_FORMAT;
			// A stream cut short plays what is there.
			off_t available = length - body;
			// With 4 bytes a frame, a chunk that claims 1000 bytes where 402 are left gives 100
			// frames; the odd 2 bytes are dropped.
			off_t bytes = (off_t)size < available ? (off_t)size : available;
			_info->frames = bytes / bytesPerFrame;
			return B_OK;
		}
		// Chunks start at even offsets: a body of 5 bytes is followed by one pad byte that its
		// size leaves out.
		position = body + size + (size & 1);
	}
	return B_MEDIA_BAD_FORMAT;
}


// Stops at the COMM chunk, which holds the format and the frame count together; the count is taken
// as declared there.
status_t
read_aiff(BPositionIO* file, off_t length, SoundInfo* _info)
{
	off_t position = 12;
	while (position + 8 <= length) {
		uint8 header[8];
		if (!read_at(file, position, header, 8))
			return B_MEDIA_BAD_FORMAT;
		uint32 size = be32(header + 4);
		if (memcmp(header, "COMM", 4) == 0) {
			uint8 common[18];
			if (size < 18 || !read_at(file, position + 8, common, 18))
				return B_MEDIA_BAD_FORMAT;
			uint16 bits = be16(common + 6);
			_info->format.channel_count = be16(common);
			_info->frames = be32(common + 2);
			_info->format.frame_rate = (float)extended(common + 8);
			_info->format.byte_order = B_MEDIA_BIG_ENDIAN;
			// 8-bit samples are signed here, while those of WAVE are unsigned.
			if (bits == 8)
				_info->format.format = media_raw_audio_format::B_AUDIO_CHAR;
			else if (bits == 16)
				_info->format.format = media_raw_audio_format::B_AUDIO_SHORT;
			else if (bits == 32)
				_info->format.format = media_raw_audio_format::B_AUDIO_INT;
			else
				return B_MEDIA_BAD_FORMAT;
			return plausible(*_info) ? B_OK : B_MEDIA_BAD_FORMAT;
		}
		position += 8 + size + (size & 1);
	}
	return B_MEDIA_BAD_FORMAT;
}

}	// namespace


status_t
ReadSoundInfo(BPositionIO* file, SoundInfo* _info)
{
	if (file == NULL || _info == NULL)
		return B_BAD_VALUE;
	// This leaves the file's position at the end; the reads that follow name their own positions.
	off_t length = file->Seek(0, SEEK_END);
	if (length < 0)
		return (status_t)length;
	uint8 header[12];
	if (length < 12 || !read_at(file, 0, header, 12))
		return B_MEDIA_BAD_FORMAT;
	*_info = SoundInfo();
	// Fields that the walkers do not set stay wildcards.
	_info->format = media_raw_audio_format::wildcard;
	if (memcmp(header, "RIFF", 4) == 0 && memcmp(header + 8, "WAVE", 4) == 0)
		return read_wave(file, length, _info);
	if (memcmp(header, "FORM", 4) == 0 && (memcmp(header + 8, "AIFF", 4) == 0
			|| memcmp(header + 8, "AIFC", 4) == 0))
		return read_aiff(file, length, _info);
	return B_MEDIA_BAD_FORMAT;
}

}	// namespace media
}	// namespace BPrivate
