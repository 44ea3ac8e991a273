// BString edits: removing, replacing and changing case.
#include <String.h>

#include <stdlib.h>
#include <string.h>

#include "StringBytes.h"


// Edits the string in place and returns it, so that calls can be chained. Swapping single bytes
// and changing case write straight into fData, and RemoveSet() can do so too because it only
// shrinks the text. Other edits may alter the length and go through _Replace() for one match or
// _ReplaceBytes() for many, at positions given by the search methods, where a negative result
// means no match. An empty pattern, or one that is not found, leaves the text as it was, and the
// caller is not told.
BString&
BString::Remove(int32 from, int32 length)
{
	if (from < 0 || from >= fLength || length <= 0)
		return *this;
	_Replace(from, vx_string::Clip(length, fLength - from), NULL, 0);
	return *this;
}


BString&
BString::RemoveFirst(const BString& string)
{
	// The search reports an empty pattern as found at offset 0, where there would be nothing to
	// remove.
	if (string.fLength == 0)
		return *this;
	int32 position = FindFirst(string);
	if (position >= 0)
		Remove(position, string.fLength);
	return *this;
}


BString&
BString::RemoveLast(const BString& string)
{
	if (string.fLength == 0)
		return *this;
	int32 position = FindLast(string);
	if (position >= 0)
		Remove(position, string.fLength);
	return *this;
}


BString&
BString::RemoveAll(const BString& string)
{
	return _RemoveAll(string.String(), string.fLength);
}


BString&
BString::RemoveFirst(const char* string)
{
	int32 length = vx_string::CLength(string);
	if (length == 0)
		return *this;
	int32 position = FindFirst(string);
	if (position >= 0)
		Remove(position, length);
	return *this;
}


BString&
BString::RemoveLast(const char* string)
{
	int32 length = vx_string::CLength(string);
	if (length == 0)
		return *this;
	int32 position = FindLast(string);
	if (position >= 0)
		Remove(position, length);
	return *this;
}


BString&
BString::RemoveAll(const char* string)
{
	return _RemoveAll(string, vx_string::CLength(string));
}


BString&
BString::RemoveSet(const char* setOfBytesToRemove)
{
	// The length leaves out the set's own NUL, so NUL bytes embedded in the text are not in the
	// set and stay.
	size_t setLength = setOfBytesToRemove != NULL
		? strlen(setOfBytesToRemove) : 0;
	if (setLength == 0 || fData == NULL)
		return *this;

	int32 kept = 0;
	// kept never passes i, so the bytes can move down within the same buffer: removing the set
	// "ab" from "cabd" puts c at 0 and d at 1 and leaves a length of 2.
	for (int32 i = 0; i < fLength; i++) {
		if (memchr(setOfBytesToRemove, fData[i], setLength) == NULL)
			fData[kept++] = fData[i];
	}
	fLength = kept;
	fData[fLength] = '\0';
	return *this;
}


BString&
BString::ReplaceFirst(char replaceThis, char withThis)
{
	return Replace(replaceThis, withThis, 1, 0);
}


BString&
BString::ReplaceLast(char replaceThis, char withThis)
{
	int32 position = FindLast(replaceThis);
	if (position >= 0)
		fData[position] = withThis;
	return *this;
}


BString&
BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	return Replace(replaceThis, withThis, INT32_MAX, fromOffset);
}


BString&
BString::Replace(char replaceThis, char withThis, int32 maxReplaceCount,
	int32 fromOffset)
{
	if (fromOffset < 0)
		fromOffset = 0;
	// Stops at the end of the text or when the count is used up: replacing a by o in "banana",
	// once and from offset 2, gives "banona". An offset at or past the end replaces nothing.
	for (int32 i = fromOffset; i < fLength && maxReplaceCount > 0; i++) {
		if (fData[i] == replaceThis) {
			fData[i] = withThis;
			maxReplaceCount--;
		}
	}
	return *this;
}


BString&
BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
	return Replace(replaceThis, withThis, 1, 0);
}


BString&
BString::ReplaceLast(const char* replaceThis, const char* withThis)
{
	int32 length = vx_string::CLength(replaceThis);
	if (length == 0)
		return *this;
	int32 position = FindLast(replaceThis);
	if (position >= 0)
		_Replace(position, length, withThis, vx_string::CLength(withThis));
	return *this;
}


BString&
BString::ReplaceAll(const char* replaceThis, const char* withThis,
	int32 fromOffset)
{
	return Replace(replaceThis, withThis, INT32_MAX, fromOffset);
}


BString&
BString::Replace(const char* replaceThis, const char* withThis,
	int32 maxReplaceCount, int32 fromOffset)
{
	return _ReplaceBytes(replaceThis, vx_string::CLength(replaceThis),
		withThis, vx_string::CLength(withThis), maxReplaceCount, fromOffset);
}


BString&
BString::ToLower()
{
	for (int32 i = 0; i < fLength; i++) {
		// Only the 26 ASCII letters change, so the bytes of multi-byte UTF-8 characters are left
		// alone.
		if (fData[i] >= 'A' && fData[i] <= 'Z')
			fData[i] += 'a' - 'A';
	}
	return *this;
}


BString&
BString::ToUpper()
{
	for (int32 i = 0; i < fLength; i++) {
		if (fData[i] >= 'a' && fData[i] <= 'z')
			fData[i] -= 'a' - 'A';
	}
	return *this;
}


BString&
BString::_RemoveAll(const char* bytes, int32 length)
{
	return _ReplaceBytes(bytes, length, "", 0, INT32_MAX, 0);
}


BString&
BString::_ReplaceBytes(const char* replaceThis, int32 replaceLength,
	const char* withThis, int32 withLength, int32 maxCount, int32 fromOffset)
{
	// An empty pattern has to be refused here: _Find() would match it again and again at the same
	// offset, and the counting loop would not advance.
	if (replaceLength <= 0 || maxCount <= 0 || fData == NULL)
		return *this;
	if (fromOffset < 0)
		fromOffset = 0;

	// First count the matches, so the result is built in one allocation and
	// a failure leaves the string as it was.
	int32 count = 0;
	// Each search resumes behind the previous match, so matches do not overlap: "aaa" holds "aa"
	// once.
	for (int32 position = _Find(replaceThis, replaceLength, fromOffset);
			position >= 0 && count < maxCount;
			position = _Find(replaceThis, replaceLength,
				position + replaceLength)) {
		count++;
	}
	if (count == 0)
		return *this;

	// Computed in 64 bits, since many matches could overflow an int32. Three matches of 2 bytes
	// replaced by 5 bytes in a text of 20 give 20 + 3 * 3 = 29. A result that is too long leaves
	// the string unchanged.
	int64 newLength = fLength + int64(count) * (withLength - replaceLength);
	if (newLength >= vx_string::kMaxLength)
		return *this;
	char* result = static_cast<char*>(malloc(newLength + 1));
	if (result == NULL)
		return *this;

	// The old text stays alive until the end: the arguments may point
	// into it.
	int32 source = 0;
	// source is the first old byte not yet copied and target the next free place in the result.
	// The searches are repeated on the unchanged old text, so they meet the same matches that were
	// counted.
	int64 target = 0;
	int32 position = _Find(replaceThis, replaceLength, fromOffset);
	for (int32 done = 0; done < count; done++) {
		memcpy(result + target, fData + source, position - source);
		target += position - source;
		// withThis may be NULL when its length is 0, and memcpy() must not be given a NULL
		// pointer.
		if (withLength > 0)
			memcpy(result + target, withThis, withLength);
		target += withLength;
		source = position + replaceLength;
		position = _Find(replaceThis, replaceLength, source);
	}
	// Copies the rest of the text, including matches beyond maxCount.
	memcpy(result + target, fData + source, fLength - source);
	result[newLength] = '\0';

	free(fData);
	fData = result;
	fLength = int32(newLength);
	// The new buffer has no spare room; the capacity leaves out the byte for the NUL.
	fCapacity = fLength;
	return *this;
}
