// BString ordering: byte-wise, bytes compared unsigned, a shorter string
// before a longer one it begins. NULL compares as "".
#include <String.h>

#include <string.h>

#include "StringBytes.h"


namespace {

// Reduces the comparisons of BString to one routine, CompareBytes(), which takes two byte ranges
// with explicit lengths and a flag for ignoring case. The member functions supply the ranges, cut
// to n bytes in the limited forms, and the operators and free functions read the sign of a
// member's result or pass it on. With a C string on the left, the call is made on the BString at
// the right and the sign test is turned round. Case is folded for ASCII letters only, so bytes
// from 0x80 up compare as they are.
unsigned char
Fold(unsigned char c)
{
	return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}


int
CompareBytes(const char* a, int32 aLength, const char* b, int32 bLength,
	bool ignoreCase)
{
	int32 common = aLength < bLength ? aLength : bLength;
	if (!ignoreCase) {
		// An empty range skips memcmp() and leaves the decision to the lengths: "" against "a"
		// gives -1.
		int result = common > 0 ? memcmp(a, b, common) : 0;
		if (result != 0)
			return result;
	} else {
		for (int32 i = 0; i < common; i++) {
			// Folded bytes differ by at most 255 either way, so the subtraction cannot overflow.
			// Only the sign of the result has a meaning.
			int difference = int(Fold(a[i])) - int(Fold(b[i]));
			if (difference != 0)
				return difference;
		}
	}
	if (aLength == bLength)
		return 0;
	// The common part is equal here: "ab" against "abc" matches in two bytes and gives -1.
	return aLength < bLength ? -1 : 1;
}

}


int
BString::Compare(const BString& string) const
{
	return CompareBytes(String(), fLength, string.String(), string.fLength,
		false);
}


int
BString::Compare(const char* string) const
{
	return CompareBytes(String(), fLength, string != NULL ? string : "",
		vx_string::CLength(string), false);
}


int
BString::Compare(const BString& string, int32 n) const
{
	// Both sides are cut before comparing, so "abc" and "abd" are equal for n = 2, and an n of
	// zero or less makes any two strings equal.
	return CompareBytes(String(), vx_string::Clip(n, fLength),
		string.String(), vx_string::Clip(n, string.fLength), false);
}


int
BString::Compare(const char* string, int32 n) const
{
	// At most n bytes of the argument are read, so it needs no NUL if it holds at least n bytes.
	return CompareBytes(String(), vx_string::Clip(n, fLength),
		string != NULL ? string : "", vx_string::CLength(string, n), false);
}


int
BString::ICompare(const BString& string) const
{
	return CompareBytes(String(), fLength, string.String(), string.fLength,
		true);
}


int
BString::ICompare(const char* string) const
{
	return CompareBytes(String(), fLength, string != NULL ? string : "",
		vx_string::CLength(string), true);
}


int
BString::ICompare(const BString& string, int32 n) const
{
	return CompareBytes(String(), vx_string::Clip(n, fLength),
		string.String(), vx_string::Clip(n, string.fLength), true);
}


int
BString::ICompare(const char* string, int32 n) const
{
	return CompareBytes(String(), vx_string::Clip(n, fLength),
		string != NULL ? string : "", vx_string::CLength(string, n), true);
}


bool
BString::operator<(const BString& string) const
{
	return Compare(string) < 0;
}


bool
BString::operator<=(const BString& string) const
{
	return Compare(string) <= 0;
}


bool
BString::operator==(const BString& string) const
{
	// Strings of different length are told apart without reading their bytes.
	return fLength == string.fLength && Compare(string) == 0;
}


bool
BString::operator>=(const BString& string) const
{
	return Compare(string) >= 0;
}


bool
BString::operator>(const BString& string) const
{
	return Compare(string) > 0;
}


bool
BString::operator!=(const BString& string) const
{
	return !(*this == string);
}


bool
BString::operator<(const char* string) const
{
	return Compare(string) < 0;
}


bool
BString::operator<=(const char* string) const
{
	return Compare(string) <= 0;
}


bool
BString::operator==(const char* string) const
{
	// A BString with an embedded NUL is never equal to a C string, whose length ends at its first
	// NUL.
	return Compare(string) == 0;
}


bool
BString::operator>=(const char* string) const
{
	return Compare(string) >= 0;
}


bool
BString::operator>(const char* string) const
{
	return Compare(string) > 0;
}


bool
BString::operator!=(const char* string) const
{
	return Compare(string) != 0;
}


bool
operator<(const char* a, const BString& b)
{
	return b.Compare(a) > 0;
}


bool
operator<=(const char* a, const BString& b)
{
	return b.Compare(a) >= 0;
}


bool
operator==(const char* a, const BString& b)
{
	return b.Compare(a) == 0;
}


bool
operator>(const char* a, const BString& b)
{
	return b.Compare(a) < 0;
}


bool
operator>=(const char* a, const BString& b)
{
	return b.Compare(a) <= 0;
}


bool
operator!=(const char* a, const BString& b)
{
	return b.Compare(a) != 0;
}


int
Compare(const BString& a, const BString& b)
{
	return a.Compare(b);
}


int
ICompare(const BString& a, const BString& b)
{
	return a.ICompare(b);
}


int
Compare(const BString* a, const BString* b)
{
	// Neither pointer may be NULL, since both are dereferenced at once.
	return a->Compare(*b);
}


int
ICompare(const BString* a, const BString* b)
{
	return a->ICompare(*b);
}
