// Reading and writing little-endian numbers in byte buffers, whatever the
// host's order.
#ifndef _VX_LITTLE_ENDIAN_H
#define _VX_LITTLE_ENDIAN_H

#include <SupportDefs.h>

#include <string.h>

namespace BPrivate {

static inline void
PutLE32(uint8* to, uint32 value)
{
	// Lowest byte first: 0x11223344 is stored as 44 33 22 11.
	to[0] = (uint8)value;
	to[1] = (uint8)(value >> 8);
	to[2] = (uint8)(value >> 16);
	to[3] = (uint8)(value >> 24);
}

static inline uint32
GetLE32(const uint8* from)
{
	// The casts come before the shifts because a byte promotes to signed int, and 0x80 << 24 would
	// not fit in it.
	return (uint32)from[0] | ((uint32)from[1] << 8) | ((uint32)from[2] << 16)
		| ((uint32)from[3] << 24);
}

static inline void
PutLE64(uint8* to, uint64 value)
{
	// The low half goes first, which keeps all eight bytes in ascending order.
	PutLE32(to, (uint32)value);
	PutLE32(to + 4, (uint32)(value >> 32));
}

static inline uint64
GetLE64(const uint8* from)
{
	return (uint64)GetLE32(from) | ((uint64)GetLE32(from + 4) << 32);
}

static inline void
PutLEFloat(uint8* to, float value)
{
	uint32 bits;
	// Copies the bit pattern; reading the float through an integer pointer would break the
	// aliasing rules.
	memcpy(&bits, &value, sizeof(bits));
	PutLE32(to, bits);
}

static inline float
GetLEFloat(const uint8* from)
{
	uint32 bits = GetLE32(from);
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

}

#endif
