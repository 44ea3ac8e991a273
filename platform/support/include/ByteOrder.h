// Byte-order conversion between the host and little- or big-endian data.
#ifndef _BYTEORDER_H
#define _BYTEORDER_H

#include <SupportDefs.h>
#include <TypeConstants.h>

#include <string.h>

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#	define B_HOST_IS_LENDIAN 1
#	define B_HOST_IS_BENDIAN 0
#elif __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#	define B_HOST_IS_LENDIAN 0
#	define B_HOST_IS_BENDIAN 1
#else
#	error "unknown byte order"
#endif

typedef enum {
	B_SWAP_HOST_TO_LENDIAN,
	B_SWAP_HOST_TO_BENDIAN,
	B_SWAP_LENDIAN_TO_HOST,
	B_SWAP_BENDIAN_TO_HOST,
	B_SWAP_ALWAYS
} swap_action;

// Converts "length" bytes of values of "type" in place. B_BAD_VALUE for a
// type whose values have no byte order to swap (see is_type_swapped()), a
// length that is not a whole number of values, or an unknown action.
status_t swap_data(type_code type, void* data, size_t length,
	swap_action action);

// True for the types swap_data() converts: the multi-byte numbers, and
// points and rectangles (floats).
bool is_type_swapped(type_code type);


static inline uint16
__swap_int16(uint16 value)
{
	return __builtin_bswap16(value);
}


static inline uint32
__swap_int32(uint32 value)
{
	return __builtin_bswap32(value);
}


static inline uint64
__swap_int64(uint64 value)
{
	return __builtin_bswap64(value);
}


static inline float
__swap_float(float value)
{
	uint32 bits;
	memcpy(&bits, &value, sizeof(bits));
	bits = __builtin_bswap32(bits);
	memcpy(&value, &bits, sizeof(bits));
	return value;
}


static inline double
__swap_double(double value)
{
	uint64 bits;
	memcpy(&bits, &value, sizeof(bits));
	bits = __builtin_bswap64(bits);
	memcpy(&value, &bits, sizeof(bits));
	return value;
}


#define B_SWAP_DOUBLE(arg) __swap_double(arg)
#define B_SWAP_FLOAT(arg) __swap_float(arg)
#define B_SWAP_INT64(arg) __swap_int64(arg)
#define B_SWAP_INT32(arg) __swap_int32(arg)
#define B_SWAP_INT16(arg) __swap_int16(arg)

#if B_HOST_IS_LENDIAN
#	define B_HOST_TO_LENDIAN_DOUBLE(arg) (double)(arg)
#	define B_HOST_TO_LENDIAN_FLOAT(arg) (float)(arg)
#	define B_HOST_TO_LENDIAN_INT64(arg) (uint64)(arg)
#	define B_HOST_TO_LENDIAN_INT32(arg) (uint32)(arg)
#	define B_HOST_TO_LENDIAN_INT16(arg) (uint16)(arg)
#	define B_HOST_TO_BENDIAN_DOUBLE(arg) __swap_double(arg)
#	define B_HOST_TO_BENDIAN_FLOAT(arg) __swap_float(arg)
#	define B_HOST_TO_BENDIAN_INT64(arg) __swap_int64(arg)
#	define B_HOST_TO_BENDIAN_INT32(arg) __swap_int32(arg)
#	define B_HOST_TO_BENDIAN_INT16(arg) __swap_int16(arg)
#else
#	define B_HOST_TO_LENDIAN_DOUBLE(arg) __swap_double(arg)
#	define B_HOST_TO_LENDIAN_FLOAT(arg) __swap_float(arg)
#	define B_HOST_TO_LENDIAN_INT64(arg) __swap_int64(arg)
#	define B_HOST_TO_LENDIAN_INT32(arg) __swap_int32(arg)
#	define B_HOST_TO_LENDIAN_INT16(arg) __swap_int16(arg)
#	define B_HOST_TO_BENDIAN_DOUBLE(arg) (double)(arg)
#	define B_HOST_TO_BENDIAN_FLOAT(arg) (float)(arg)
#	define B_HOST_TO_BENDIAN_INT64(arg) (uint64)(arg)
#	define B_HOST_TO_BENDIAN_INT32(arg) (uint32)(arg)
#	define B_HOST_TO_BENDIAN_INT16(arg) (uint16)(arg)
#endif

// Each conversion is its own inverse.
#define B_LENDIAN_TO_HOST_DOUBLE(arg) B_HOST_TO_LENDIAN_DOUBLE(arg)
#define B_LENDIAN_TO_HOST_FLOAT(arg) B_HOST_TO_LENDIAN_FLOAT(arg)
#define B_LENDIAN_TO_HOST_INT64(arg) B_HOST_TO_LENDIAN_INT64(arg)
#define B_LENDIAN_TO_HOST_INT32(arg) B_HOST_TO_LENDIAN_INT32(arg)
#define B_LENDIAN_TO_HOST_INT16(arg) B_HOST_TO_LENDIAN_INT16(arg)
#define B_BENDIAN_TO_HOST_DOUBLE(arg) B_HOST_TO_BENDIAN_DOUBLE(arg)
#define B_BENDIAN_TO_HOST_FLOAT(arg) B_HOST_TO_BENDIAN_FLOAT(arg)
#define B_BENDIAN_TO_HOST_INT64(arg) B_HOST_TO_BENDIAN_INT64(arg)
#define B_BENDIAN_TO_HOST_INT32(arg) B_HOST_TO_BENDIAN_INT32(arg)
#define B_BENDIAN_TO_HOST_INT16(arg) B_HOST_TO_BENDIAN_INT16(arg)

#endif
