// Length helpers shared by the BString sources.
#ifndef _VX_STRING_BYTES_H
#define _VX_STRING_BYTES_H

#include <SupportDefs.h>

#include <limits.h>
#include <string.h>

namespace vx_string {

// Lengths stay below this so that the length plus the NUL fits an int32.
const int32 kMaxLength = INT32_MAX;

// A negative length counts as none; no more than is available.
inline int32
Clip(int32 length, int32 available)
{
	if (length < 0)
		return 0;
	return length < available ? length : available;
}


// The length of a C string, NULL counting as "".
inline int32
CLength(const char* string)
{
	if (string == NULL)
		return 0;
	size_t length = strlen(string);
	return length < size_t(kMaxLength) ? int32(length) : kMaxLength;
}


// At most maxLength bytes of a C string, stopping at its NUL.
inline int32
CLength(const char* string, int32 maxLength)
{
	if (string == NULL || maxLength <= 0)
		return 0;
	return int32(strnlen(string, maxLength));
}

}

#endif
