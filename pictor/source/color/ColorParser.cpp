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


rgb_color
GetColor(const BString& text)
{
	BNString copy(text);

	if (copy.Length() > 0 && copy[0] == '#') {
		BString red, green, blue;
		if (copy.Length() == 4) {
			red << copy[1] << copy[1];
			green << copy[2] << copy[2];
			blue << copy[3] << copy[3];
		} else {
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
		BStringList fields = BStringList::SplitString(",", rest);
		BString values[3];
		for (size_t i = 0; i < 3 && i < fields.size(); i++)
			values[i] = fields[i];
		// Missing fields read as 0.
		if (fields.size() >= 1)
			values[0].Remove(0, 4);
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
