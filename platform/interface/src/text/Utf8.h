// Stepping over UTF-8 characters by byte offset: the text views keep byte
// offsets, but the caret and the selection always sit between characters.
#ifndef _VX_UTF8_H
#define _VX_UTF8_H

#include <SupportDefs.h>

namespace BPrivate {

inline bool
IsUtf8Continuation(char c)
{
	return ((uchar)c & 0xc0) == 0x80;
}


// Offset of the character after the one at offset (at most length).
inline int32
NextCharOffset(const char* text, int32 length, int32 offset)
{
	if (offset >= length)
		return length;
	offset++;
	while (offset < length && IsUtf8Continuation(text[offset]))
		offset++;
	return offset;
}


// Offset of the character before offset (at least 0).
inline int32
PreviousCharOffset(const char* text, int32 offset)
{
	if (offset <= 0)
		return 0;
	offset--;
	while (offset > 0 && IsUtf8Continuation(text[offset]))
		offset--;
	return offset;
}


// The offset moved back onto the start of the character it falls in.
inline int32
CharStartAtOrBefore(const char* text, int32 length, int32 offset)
{
	if (offset <= 0)
		return 0;
	if (offset >= length)
		return length;
	while (offset > 0 && IsUtf8Continuation(text[offset]))
		offset--;
	return offset;
}


inline int32
CountUtf8Chars(const char* text, int32 length)
{
	int32 count = 0;
	for (int32 i = 0; i < length; i++) {
		if (!IsUtf8Continuation(text[i]))
			count++;
	}
	return count;
}

}

#endif
