// BString streaming of text and numbers, and concatenation.
#include <String.h>

#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>


// Appends text and numbers to a BString, with << returning the string itself so that calls can be
// chained. Text goes straight to Append(), while numbers are first formatted into a local buffer
// by _AppendFormatted(). The + operators copy the left side and append to the copy, so neither
// operand changes.
BString&
BString::operator<<(const char* string)
{
	return Append(string);
}


BString&
BString::operator<<(const BString& string)
{
	return Append(string);
}


BString&
BString::operator<<(char c)
{
	return Append(c, 1);
}


BString&
BString::operator<<(int32 value)
{
	// The format has to match the argument's width exactly, as varargs are not converted to it.
	return _AppendFormatted("%" PRId32, value);
}


BString&
BString::operator<<(uint32 value)
{
	return _AppendFormatted("%" PRIu32, value);
}


BString&
BString::operator<<(int64 value)
{
	return _AppendFormatted("%" PRId64, value);
}


BString&
BString::operator<<(uint64 value)
{
	return _AppendFormatted("%" PRIu64, value);
}


BString&
BString::operator<<(float value)
{
	return _AppendFormatted("%.2f", double(value));
}


BString&
BString::_AppendFormatted(const char* format, ...)
{
	// Large enough for any integer and for "%.2f" of any finite float.
	char buffer[64];
	va_list args;
	va_start(args, format);
	int length = vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	// vsnprintf() returns the length the whole text needs, so 64 or more means that it was cut.
	// Such a result, or a negative error, appends nothing.
	if (length > 0 && length < int(sizeof(buffer)))
		Append(buffer, length);
	return *this;
}


BString
operator+(const BString& a, const BString& b)
{
	BString result(a);
	return result.Append(b);
}


BString
operator+(const BString& a, const char* b)
{
	BString result(a);
	return result.Append(b);
}


BString
operator+(const char* a, const BString& b)
{
	BString result(a);
	return result.Append(b);
}


BString
operator+(const BString& a, char b)
{
	BString result(a);
	return result.Append(b, 1);
}
