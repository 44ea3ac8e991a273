// Bit rates and Ogg pages.
#include "StreamFormat.h"

#include <string.h>


static const int32 kMP3BitRates[] = {
	8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224,
	256, 320, -1
};


int32
AnnouncedBitRate(int64 bytesPerSecond)
{
	int64 rate = (bytesPerSecond + 62) / 125;
	for (int i = 0; kMP3BitRates[i] > 0; i++) {
		if (kMP3BitRates[i] >= rate)
			return kMP3BitRates[i];
	}
	return rate > INT32_MAX ? INT32_MAX : (int32)rate;
}


// A page: "OggS", version 0, header type, granule (8), serial (4),
// sequence (4), checksum (4), segment count n, then n lacing values and
// the body they add up to.
static const int32 kPageHeaderSize = 27;


int32
OggPageLength(const uint8* data, int32 length)
{
	if (length < 5)
		return memcmp(data, "OggS", length < 4 ? length : 4) == 0 ? 0 : -1;
	if (memcmp(data, "OggS", 4) != 0 || data[4] != 0)
		return -1;
	if (length < kPageHeaderSize)
		return 0;
	int32 segments = data[26];
	if (length < kPageHeaderSize + segments)
		return 0;
	int32 body = 0;
	for (int32 i = 0; i < segments; i++)
		body += data[kPageHeaderSize + i];
	return kPageHeaderSize + segments + body;
}


int32
OggHeaderLength(const uint8* data, int32 length)
{
	int32 offset = 0;
	int32 packets = 0;
	while (true) {
		int32 page = OggPageLength(data + offset, length - offset);
		if (page < 0)
			return -1;
		if (page == 0 || offset + page > length)
			return 0;
		// A lacing value below 255 ends a packet
		int32 segments = data[offset + 26];
		for (int32 i = 0; i < segments; i++) {
			if (data[offset + kPageHeaderSize + i] < 255)
				packets++;
		}
		offset += page;
		if (packets >= kOggHeaderPackets)
			return offset;
	}
}
