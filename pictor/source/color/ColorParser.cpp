/*
 * Turns colour text into an opaque colour, from hex digits, an rgb() list or a keyword. Both
 * GetColor() variants first try quick_color(), which reads the raw bytes, and pass what it
 * declines to parse_color(), which works on string copies. The two paths must agree on any text
 * the quick one accepts, so a change to one usually needs a matching change in the other. A name
 * that is not a known keyword gives white.
 */
#include <ColorParser.h>

#include <StringList.h>

#include "color/ColorKeywords.h"

#include <ctype.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>


namespace BPrivate {

static const rgb_color kWhite = { 255, 255, 255, 255 };


// The low eight bits of a base-16 field read by strtol (two digits at
// most).
static uint8
hex_channel(const BString& field)
{
	return (uint8)(strtol(field.String(), NULL, 16) & 0xff);
}


// A base-10 field read by strtol, held to 0..255.
static uint8
decimal_channel(const BString& field)
{
	long value = strtol(field.String(), NULL, 10);
	if (value < 0)
		return 0;
	if (value > 255)
		return 255;
	return (uint8)value;
}


// "50%" becomes the text of 50 * 255 / 100, truncated.
static BString
percentage_as_integer(const BString& field)
{
	BString number(field);
	number.Truncate(number.Length() - 1);
	// Values outside the channel range are left for decimal_channel() to hold: "120%" becomes 306
	// here and 255 there.
	double value = strtod(number.String(), NULL) * 255.0 / 100.0;
	// Values no long holds (and NaN) keep the conversion defined.
	if (!(value > -2147483648.0))
		value = -2147483648.0;
	if (value > 2147483647.0)
		value = 2147483647.0;
	BString integer;
	integer << (int32)value;
	return integer;
}


static rgb_color parse_color(const BString& text);


static bool
is_hex_digit(char c)
{
	return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')
		|| (c >= 'A' && c <= 'F');
}


static uint8
hex_value(char c)
{
	if (c <= '9')
		return c - '0';
	// Setting bit 0x20 folds upper case to lower, so 'F' and 'f' both give 15. The caller must
	// have checked the character with is_hex_digit().
	return (c | 0x20) - 'a' + 10;
}


// The usual forms, read without copies: what the general parse gives
// them. False for any other text.
static bool
quick_color(const char* text, int32 length, rgb_color* _color)
{
	if (length == 7 || length == 4) {
		bool hex = text[0] == '#';
		// A bad digit clears the flag; the text then fails the '#' test below as well and goes to
		// the general parse.
		for (int32 i = 1; hex && i < length; i++)
			hex = is_hex_digit(text[i]);
		if (hex && length == 7) {
			*_color = make_color(
				hex_value(text[1]) * 16 + hex_value(text[2]),
				hex_value(text[3]) * 16 + hex_value(text[4]),
				hex_value(text[5]) * 16 + hex_value(text[6]), 255);
			return true;
		}
		// Multiplying by 17 doubles the digit: 'a' is 10 and gives 170, the value of "aa".
		if (hex) {
			*_color = make_color(hex_value(text[1]) * 17,
				hex_value(text[2]) * 17, hex_value(text[3]) * 17, 255);
			return true;
		}
	}
	// A keyword: a name shorter than the longest keyword, with no blank
	// before it.
	char name[32];
	// The length limit leaves room for the terminator. Text with an embedded zero byte is declined
	// because the name is looked up as a C string, which would end there.
	if (length > 0 && length < (int32)sizeof(name) && text[0] != '#'
		&& !isspace((unsigned char)text[0])
		&& !(length >= 4 && strncmp(text, "rgb(", 4) == 0)
		&& memchr(text, '\0', length) == NULL) {
		memcpy(name, text, length);
		name[length] = '\0';
		const ColorKeyword* keyword = FindColorKeyword(name);
		*_color = keyword != NULL ? make_color(keyword->red, keyword->green,
			keyword->blue, 255) : kWhite;
		return true;
	}
	return false;
}


rgb_color
GetColor(const char* text, int32 length)
{
	rgb_color color;
	if (quick_color(text, length, &color))
		return color;
	return parse_color(BString(text, length));
}


rgb_color
GetColor(const BString& text)
{
	rgb_color color;
	if (quick_color(text.String(), text.Length(), &color))
		return color;
	return parse_color(text);
}


static rgb_color
parse_color(const BString& text)
{
	BNString copy(text);

	if (copy.Length() > 0 && copy[0] == '#') {
		BString red, green, blue;
		if (copy.Length() == 4) {
			red << copy[1] << copy[1];
			green << copy[2] << copy[2];
			blue << copy[3] << copy[3];
		} else {
			// Digits past the sixth are ignored: "#ff000080" reads as ff, 00 and 00.
			red = copy.Mid(1, 2);
			green = copy.Mid(3, 2);
			blue = copy.Mid(5, 2);
		}
		rgb_color color = { hex_channel(red), hex_channel(green),
			hex_channel(blue), 255 };
		return color;
	}

	int32 skip = 0;
	while (skip < copy.Length() && isspace((unsigned char)copy[skip]))
		skip++;
	BNString rest = copy.Mid(skip, copy.Length() - skip);

	if (strncmp(rest.String(), "rgb(", 4) == 0) {
		// For "rgb(10, 50%,300)" the fields are "rgb(10", " 50%" and "300)", which end up as 10,
		// 127 and 255.
		BStringList fields = BStringList::SplitString(",", rest);
		BString values[3];
		for (size_t i = 0; i < 3 && i < fields.size(); i++)
			values[i] = fields[i];
		// Missing fields read as 0.
		if (fields.size() >= 1)
			values[0].Remove(0, 4);
		// The closing bracket has to go before the percent step, which cuts off the last character
		// as the percent sign.
		if (fields.size() >= 3 && values[2].Length() > 0)
			values[2].Truncate(values[2].Length() - 1);
		for (BString& value : values) {
			if (value.FindFirst("%") >= 0)
				value = percentage_as_integer(value);
		}
		rgb_color color = { decimal_channel(values[0]),
			decimal_channel(values[1]), decimal_channel(values[2]), 255 };
		return color;
	}

	const ColorKeyword* keyword = FindColorKeyword(rest.String());
	if (keyword != NULL) {
		rgb_color color = { keyword->red, keyword->green, keyword->blue,
			255 };
		return color;
	}
	return kWhite;
}

}	// namespace BPrivate


rgb_color
BColorParser::Color(const BString& text)
{
	return BPrivate::GetColor(text);
}
