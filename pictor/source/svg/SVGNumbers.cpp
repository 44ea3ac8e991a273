#include "svg/SVGNumbers.h"

#include <ctype.h>
#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>


namespace BPrivate {

static bool
is_digit(char c)
{
	return c >= '0' && c <= '9';
}


// A plain decimal of at most 15 digits is an integer below 2^53 over a
// power of ten below 10^16, both exact as doubles: the one division rounds
// the quotient once, correctly, as strtod rounds the decimal. NULL for text
// that is not such a number, or that strtod would read on from its end (an
// exponent, a hexadecimal number).
static const char*
read_short_decimal(const char* text, double* _value)
{
	static const double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
		1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
	const char* p = text;
	bool negative = *p == '-';
	if (*p == '+' || *p == '-')
		p++;
	uint64 mantissa = 0;
	int digits = 0;
	int fraction = 0;
	bool point = false;
	for (;; p++) {
		if (is_digit(*p)) {
			if (digits == 15)
				return NULL;
			mantissa = mantissa * 10 + (*p - '0');
			digits++;
			fraction += point;
		} else if (*p == '.' && !point)
			point = true;
		else
			break;
	}
	if (digits == 0 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')
		return NULL;
	double value = (double)mantissa / kPowers[fraction];
	*_value = negative ? -value : value;
	return p;
}


double
TextToDouble(const char* text, char** _end)
{
	double value;
	const char* end = read_short_decimal(text, &value);
	if (end == NULL)
		return strtod(text, _end);
	if (_end != NULL)
		*_end = (char*)end;
	return value;
}


const char*
ReadSVGNumber(const char* text, double* _value)
{
	// The extent is found here, so that strtod reads neither hexadecimal
	// nor "inf" and "nan"; strtod then reads any run of digits without
	// overflowing.
	const char* p = text;
	if (*p == '+' || *p == '-')
		p++;
	bool digits = false;
	while (is_digit(*p)) {
		p++;
		digits = true;
	}
	if (*p == '.' && is_digit(p[1])) {
		p++;
		while (is_digit(*p))
			p++;
		digits = true;
	} else if (*p == '.' && digits)
		p++;
	if (!digits)
		return NULL;
	if (*p == 'e' || *p == 'E') {
		const char* exponent = p + 1;
		if (*exponent == '+' || *exponent == '-')
			exponent++;
		if (is_digit(*exponent)) {
			p = exponent;
			while (is_digit(*p))
				p++;
		}
	}

	double value;
	if (read_short_decimal(text, &value) != p) {
		std::string number(text, p - text);
		value = strtod(number.c_str(), NULL);
	}
	if (value > FLT_MAX)
		value = FLT_MAX;
	else if (value < -FLT_MAX)
		value = -FLT_MAX;
	*_value = (float)value;
	return p;
}


bool
ReadSVGNumbers(const char* text, std::vector<double>& numbers)
{
	const char* p = text;
	while (true) {
		while (isspace((unsigned char)*p) || *p == ',')
			p++;
		if (*p == '\0')
			return true;
		double value;
		const char* end = ReadSVGNumber(p, &value);
		if (end == NULL)
			return false;
		numbers.push_back(value);
		p = end;
	}
}



bool
TextRange::Is(const char* other) const
{
	return strncmp(text, other, length) == 0 && other[length] == '\0';
}


bool
TextRange::StartsWith(const char* prefix) const
{
	size_t prefixLength = strlen(prefix);
	return (size_t)length >= prefixLength
		&& memcmp(text, prefix, prefixLength) == 0;
}


TextRange
TrimmedRange(const char* text, size_t length)
{
	const char* end = text + length;
	while (text < end && isspace((unsigned char)*text))
		text++;
	while (end > text && isspace((unsigned char)end[-1]))
		end--;
	return TextRange{ text, (int32)(end - text) };
}


BString
Trimmed(const char* text)
{
	while (isspace((unsigned char)*text))
		text++;
	const char* end = text + strlen(text);
	while (end > text && isspace((unsigned char)end[-1]))
		end--;
	return BString(text, end - text);
}

}	// namespace BPrivate
