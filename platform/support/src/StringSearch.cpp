// BString searches. Lengths are the strings' byte lengths, so bytes past an
// embedded NUL are searched too.
#include <String.h>

#include <string.h>

#include "StringBytes.h"


// Finds byte sequences, forwards through _Find() or backwards through _FindBefore(). The public
// overloads turn their argument into a pointer with a length and supply the default offset, which
// is 0 forwards and fLength backwards. A match is given as a byte offset from the start of the
// string; failures are negative codes, so callers can test for a result of at least 0.
int32
BString::FindFirst(const BString& string) const
{
	return _Find(string.String(), string.fLength, 0);
}


int32
BString::FindFirst(const char* string) const
{
	return FindFirst(string, 0);
}


int32
BString::FindFirst(const BString& string, int32 fromOffset) const
{
	return _Find(string.String(), string.fLength, fromOffset);
}


int32
BString::FindFirst(const char* string, int32 fromOffset) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	return _Find(string, vx_string::CLength(string), fromOffset);
}


int32
BString::FindFirst(char c) const
{
	return FindFirst(c, 0);
}


int32
BString::FindFirst(char c, int32 fromOffset) const
{
	// The char is searched as a sequence of one byte, so even '\0' can be found.
	return _Find(&c, 1, fromOffset);
}


int32
BString::FindLast(const BString& string) const
{
	return _FindBefore(string.String(), string.fLength, fLength);
}


int32
BString::FindLast(const char* string) const
{
	return FindLast(string, fLength);
}


int32
BString::FindLast(const BString& string, int32 beforeOffset) const
{
	return _FindBefore(string.String(), string.fLength, beforeOffset);
}


int32
BString::FindLast(const char* string, int32 beforeOffset) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	return _FindBefore(string, vx_string::CLength(string), beforeOffset);
}


int32
BString::FindLast(char c) const
{
	return FindLast(c, fLength);
}


int32
BString::FindLast(char c, int32 beforeOffset) const
{
	return _FindBefore(&c, 1, beforeOffset);
}


int32
BString::_Find(const char* bytes, int32 length, int32 fromOffset) const
{
	// An offset equal to fLength is accepted: an empty pattern is found there, any other is not.
	if (fromOffset < 0 || fromOffset > fLength)
		return B_ERROR;
	if (length == 0)
		return fromOffset;
	if (fData == NULL)
		return B_ERROR;
	const void* found = memmem(fData + fromOffset, fLength - fromOffset,
		bytes, length);
	if (found == NULL)
		return B_ERROR;
	return int32(static_cast<const char*>(found) - fData);
}


int32
BString::_FindBefore(const char* bytes, int32 length, int32 beforeOffset) const
{
	if (beforeOffset < 0)
		return B_ERROR;
	// An offset past the end counts as the end, whereas _Find() fails on one.
	if (beforeOffset > fLength)
		beforeOffset = fLength;
	// This also ends the search for a non-empty pattern in an empty string before fData is read.
	if (length > beforeOffset)
		return B_ERROR;
	if (length == 0)
		return beforeOffset;
	// A match has to end at or before beforeOffset: in "abcabc", "bc" before 5 is found at 1, as
	// the one at 4 ends at 6.
	for (int32 start = beforeOffset - length; start >= 0; start--) {
		if (fData[start] == bytes[0]
			&& memcmp(fData + start, bytes, length) == 0) {
			return start;
		}
	}
	return B_ERROR;
}
