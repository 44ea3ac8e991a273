// BString storage: construction, assignment and the splice every edit uses.
#include <String.h>

#include <stdlib.h>
#include <string.h>

#include "StringBytes.h"


// Assignment, appending and insertion come down to _Replace(), which exchanges one range of bytes
// for another and gets its room from _Reserve(). Truncate() and UnlockBuffer() set the length
// directly. fData stays NULL until something is first reserved; from then on it has fCapacity + 1
// bytes, the extra one for the NUL. Any code that changes fLength must also write the NUL at its
// new end.
BString::BString()
	:
	fData(NULL),
	fLength(0),
	fCapacity(0)
{
}


// Delegating to the default constructor gives SetTo() a valid empty string to replace, and leaves
// one behind if the allocation fails.
BString::BString(const char* string)
	:
	BString()
{
	SetTo(string);
}


BString::BString(const char* string, int32 maxLength)
	:
	BString()
{
	SetTo(string, maxLength);
}


BString::BString(const BString& string)
	:
	BString()
{
	SetTo(string);
}


BString::~BString()
{
	free(fData);
}


const char*
BString::String() const
{
	return fData != NULL ? fData : "";
}


BString&
BString::operator=(const BString& string)
{
	return SetTo(string);
}


BString&
BString::operator=(const char* string)
{
	return SetTo(string);
}


BString&
BString::operator=(char c)
{
	return SetTo(c, 1);
}


BString&
BString::SetTo(const char* string)
{
	_Replace(0, fLength, string, vx_string::CLength(string));
	return *this;
}


BString&
BString::SetTo(const char* string, int32 maxLength)
{
	_Replace(0, fLength, string, vx_string::CLength(string, maxLength));
	return *this;
}


BString&
BString::SetTo(const BString& string)
{
	if (&string != this)
		_Replace(0, fLength, string.fData, string.fLength);
	return *this;
}


BString&
BString::SetTo(const BString& string, int32 maxLength)
{
	int32 length = vx_string::Clip(maxLength, string.fLength);
	// Setting a string to its own beginning is just a truncation and needs no memory.
	if (&string == this)
		return Truncate(length);
	_Replace(0, fLength, string.fData, length);
	return *this;
}


BString&
BString::SetTo(char c, int32 count)
{
	Truncate(0);
	return Append(c, count);
}


BString&
BString::CopyInto(BString& into, int32 from, int32 length) const
{
	// A bad range empties the target here, while the buffer form below leaves its target
	// untouched.
	if (from < 0 || from > fLength || length <= 0) {
		into.Truncate(0);
		return into;
	}
	length = vx_string::Clip(length, fLength - from);
	// Copying onto itself cuts the end first, then the front, so that "from" still fits: for
	// "abcdef", 2 and 3 it goes through "abcde" to "cde".
	if (&into == this) {
		BString& self = const_cast<BString&>(*this);
		self.Truncate(from + length);
		return self.Remove(0, from);
	}
	into._Replace(0, into.fLength, fData + from, length);
	return into;
}


void
BString::CopyInto(char* into, int32 from, int32 length) const
{
	if (into == NULL || from < 0 || from > fLength || length <= 0)
		return;
	length = vx_string::Clip(length, fLength - from);
	// Nothing is left when "from" equals fLength, and fData may be NULL in that case.
	if (length > 0)
		memmove(into, fData + from, length);
}


BString&
BString::operator+=(const BString& string)
{
	return Append(string);
}


BString&
BString::operator+=(const char* string)
{
	return Append(string);
}


BString&
BString::operator+=(char c)
{
	return Append(c, 1);
}


BString&
BString::Append(const BString& string)
{
	// Appending a string to itself works because _Replace() first copies source bytes that lie in
	// its own buffer.
	_Replace(fLength, 0, string.fData, string.fLength);
	return *this;
}


BString&
BString::Append(const char* string)
{
	_Replace(fLength, 0, string, vx_string::CLength(string));
	return *this;
}


BString&
BString::Append(const BString& string, int32 length)
{
	_Replace(fLength, 0, string.fData, vx_string::Clip(length, string.fLength));
	return *this;
}


BString&
BString::Append(const char* string, int32 length)
{
	_Replace(fLength, 0, string, vx_string::CLength(string, length));
	return *this;
}


BString&
BString::Append(char c, int32 count)
{
	return Insert(c, count, fLength);
}


BString&
BString::Prepend(const char* string)
{
	return Insert(string, 0);
}


BString&
BString::Prepend(const BString& string)
{
	return Insert(string, 0);
}


BString&
BString::Prepend(const char* string, int32 length)
{
	return Insert(string, length, 0);
}


BString&
BString::Prepend(const BString& string, int32 length)
{
	return Insert(string, length, 0);
}


BString&
BString::Prepend(char c, int32 count)
{
	return Insert(c, count, 0);
}


BString&
BString::Insert(const char* string, int32 position)
{
	if (position >= 0 && position <= fLength)
		_Replace(position, 0, string, vx_string::CLength(string));
	return *this;
}


BString&
BString::Insert(const char* string, int32 length, int32 position)
{
	if (position >= 0 && position <= fLength)
		_Replace(position, 0, string, vx_string::CLength(string, length));
	return *this;
}


BString&
BString::Insert(const char* string, int32 fromOffset, int32 length,
	int32 position)
{
	// NULL has to be caught here, since the pointer is advanced before it is passed on.
	if (string == NULL || fromOffset < 0)
		return *this;
	// Only the bytes up to the source's end are taken.
	int32 sourceLength = vx_string::CLength(string, fromOffset);
	// A source that ends before the offset has nothing to give, and advancing would step over its
	// NUL. For "abc", offset 5 stops here, while offset 3 goes on with an empty rest.
	if (sourceLength < fromOffset)
		return *this;
	return Insert(string + fromOffset, length, position);
}


BString&
BString::Insert(const BString& string, int32 position)
{
	if (position >= 0 && position <= fLength)
		_Replace(position, 0, string.fData, string.fLength);
	return *this;
}


BString&
BString::Insert(const BString& string, int32 length, int32 position)
{
	if (position >= 0 && position <= fLength)
		_Replace(position, 0, string.fData,
			vx_string::Clip(length, string.fLength));
	return *this;
}


BString&
BString::Insert(const BString& string, int32 fromOffset, int32 length,
	int32 position)
{
	if (fromOffset < 0 || fromOffset > string.fLength || position < 0
		|| position > fLength) {
		return *this;
	}
	// String() is used rather than fData so that an empty source yields "" instead of NULL.
	_Replace(position, 0, string.String() + fromOffset,
		vx_string::Clip(length, string.fLength - fromOffset));
	return *this;
}


BString&
BString::Insert(char c, int32 count, int32 position)
{
	if (count <= 0 || position < 0 || position > fLength)
		return *this;
	// Passing NULL makes _Replace() open a gap of "count" bytes and set length and NUL; memset()
	// then fills it.
	if (!_Replace(position, 0, NULL, count))
		return *this;
	memset(fData + position, c, count);
	return *this;
}


BString&
BString::Truncate(int32 newLength, bool lazy)
{
	if (newLength < 0)
		newLength = 0;
	// This only ever shortens. It also returns for an unallocated string, whose length is 0, so
	// fData is not NULL below.
	if (newLength >= fLength)
		return *this;
	fLength = newLength;
	fData[fLength] = '\0';
	// A lazy cut keeps the capacity for later growth. Otherwise the spare bytes are given back,
	// and if realloc() fails the old buffer and capacity stay valid.
	if (!lazy) {
		char* smaller = static_cast<char*>(realloc(fData, fLength + 1));
		if (smaller != NULL) {
			fData = smaller;
			fCapacity = fLength;
		}
	}
	return *this;
}


char
BString::ByteAt(int32 index) const
{
	if (index < 0 || index >= fLength)
		return '\0';
	return fData[index];
}


char
BString::operator[](int32 index) const
{
	return ByteAt(index);
}


char&
BString::operator[](int32 index)
{
	if (index < 0 || index >= fLength) {
		// One byte per thread, cleared on each call so that an earlier stray write is not read
		// back.
		static thread_local char sScratch;
		sScratch = '\0';
		return sScratch;
	}
	return fData[index];
}


char*
BString::LockBuffer(int32 maxLength)
{
	// Room is kept for the current text even if less is asked for. The buffer may move, so
	// pointers from an earlier String() can become invalid.
	if (!_Reserve(maxLength > fLength ? maxLength : fLength))
		return NULL;
	// UnlockBuffer(-1) measures the text; it must stop inside the buffer.
	fData[fCapacity] = '\0';
	return fData;
}


BString&
BString::UnlockBuffer(int32 length)
{
	if (fData == NULL)
		return *this;
	// The search is bounded by the capacity, so it ends even if the caller overwrote the last NUL.
	if (length < 0)
		length = strnlen(fData, fCapacity);
	fLength = vx_string::Clip(length, fCapacity);
	fData[fLength] = '\0';
	return *this;
}


bool
BString::_Reserve(int32 capacity)
{
	if (capacity < 0 || capacity >= vx_string::kMaxLength)
		return false;
	// The NULL test matters for a capacity of 0: an unallocated string still needs its one byte
	// for the NUL.
	if (fData != NULL && capacity <= fCapacity)
		return true;

	// Grow geometrically so that repeated appends stay linear.
	int64 grown = fData != NULL ? int64(fCapacity) * 2 : 0;
	// With a capacity of 10, a need for 11 gives 20 and a need for 50 gives 50. If doubling would
	// reach the limit, just the needed size is taken.
	int64 newCapacity = grown > capacity ? grown : capacity;
	if (newCapacity >= vx_string::kMaxLength)
		newCapacity = capacity;

	char* data = static_cast<char*>(realloc(fData, newCapacity + 1));
	if (data == NULL)
		return false;
	// A fresh block must read as an empty string, since LockBuffer() hands it out as the current
	// text.
	if (fData == NULL)
		data[0] = '\0';
	fData = data;
	fCapacity = int32(newCapacity);
	return true;
}


bool
BString::_Replace(int32 position, int32 removeLength, const char* bytes,
	int32 insertLength)
{
	// Comparing with fLength - position avoids a sum of position and removeLength that could
	// overflow.
	if (position < 0 || removeLength < 0 || insertLength < 0
		|| position > fLength || removeLength > fLength - position) {
		return false;
	}
	int64 newLength = int64(fLength) - removeLength + insertLength;
	if (newLength >= vx_string::kMaxLength)
		return false;

	// The inserted bytes may be part of this string; growing can move it.
	char* copy = NULL;
	// The test spans the whole capacity, not just the text. The copy must be made before
	// _Reserve(), which may free the source, and before memmove(), which may overwrite it.
	if (bytes != NULL && insertLength > 0 && fData != NULL
		&& bytes >= fData && bytes <= fData + fCapacity) {
		copy = static_cast<char*>(malloc(insertLength));
		if (copy == NULL)
			return false;
		memcpy(copy, bytes, insertLength);
		bytes = copy;
	}

	// This is the last step that can fail, and the text has not been touched yet, so returning
	// here leaves the string as it was.
	if (!_Reserve(int32(newLength))) {
		free(copy);
		return false;
	}

	// The tail is what follows the removed range. In "abcdef", replacing 2 bytes at 1 with 3
	// leaves a tail of 3, which moves from 3 to 4, and the length becomes 7. The NUL is not moved
	// but written anew.
	int32 tail = fLength - position - removeLength;
	memmove(fData + position + insertLength,
		fData + position + removeLength, tail);
	// With no bytes given, the caller fills the gap itself.
	if (bytes != NULL && insertLength > 0)
		memcpy(fData + position, bytes, insertLength);
	fLength = int32(newLength);
	fData[fLength] = '\0';
	free(copy);
	return true;
}
