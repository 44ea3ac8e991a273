// Copying names into the fixed fields of the kit's records.
#ifndef _MEDIA_NAMES_H
#define _MEDIA_NAMES_H

#include <string.h>

namespace BPrivate {
namespace media {

// Copies as much of source as fits, always ending the field with a NUL.
inline void
CopyName(char* target, const char* source, size_t size)
{
	if (size == 0)
		return;
	size_t length = source != NULL ? strnlen(source, size - 1) : 0;
	if (length > 0)
		memcpy(target, source, length);
	target[length] = '\0';
}

}	// namespace media
}	// namespace BPrivate

#endif
