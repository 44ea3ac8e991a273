// Numbers in SVG attribute text: an optional sign, digits with an optional
// fraction (or a fraction alone), an optional exponent. Blanks and commas
// separate them; a sign or a second decimal point starts the next number.
#ifndef _PICTOR_SVG_NUMBERS_H
#define _PICTOR_SVG_NUMBERS_H

#include <String.h>
#include <SupportDefs.h>

#include <string.h>

#include <string>
#include <vector>

namespace BPrivate {

// strtod's value of the text, with its end in *_end when that is not NULL.
// Short plain decimals (a sign, at most 15 digits with a point among them,
// no exponent: nearly every number of a drawing) are read here, to the
// same value, without strtod's general conversion.
double TextToDouble(const char* text, char** _end);

// Reads the number at text (no separators skipped); NULL when none starts
// there, else the end of the number. The value is rounded to a float and
// held to the float range.
const char* ReadSVGNumber(const char* text, double* _value);

// Every number of a list; reading stops at the first character that is
// neither a separator nor the start of a number. Returns whether the whole
// text was read.
bool ReadSVGNumbers(const char* text, std::vector<double>& numbers);

// The text without the blanks around it.
BString Trimmed(const char* text);

// A piece of a text, not ended by a NUL of its own.
struct TextRange {
	const char*	text;
	int32		length;

	bool		Is(const char* other) const;
	bool		StartsWith(const char* prefix) const;
};

// The first length bytes of text without the blanks around them.
TextRange TrimmedRange(const char* text, size_t length);

// The declarations of a "style" text ("fill:red; stroke : blue"): the
// non-empty pieces between semicolons, each cut at runs of colons and
// taken when that gives exactly a name and a value. The callback gets both
// without the blanks around them, each ended by a NUL.
template<typename Callback>
void
ForEachDeclaration(const char* style, Callback callback)
{
	if (style == NULL)
		return;
	// Declarations are short: their texts are copied here, or into a
	// string when they are not.
	char shortText[256];
	std::string longText;
	const char* p = style;
	while (*p != '\0') {
		const char* end = strchr(p, ';');
		if (end == NULL)
			end = p + strlen(p);
		TextRange fields[2];
		int count = 0;
		for (const char* c = p; c < end;) {
			if (*c == ':') {
				c++;
				continue;
			}
			const char* fieldEnd = (const char*)memchr(c, ':', end - c);
			if (fieldEnd == NULL)
				fieldEnd = end;
			if (count < 2)
				fields[count] = TrimmedRange(c, fieldEnd - c);
			count++;
			c = fieldEnd;
		}
		if (count == 2) {
			size_t size = fields[0].length + fields[1].length + 2;
			char* text = shortText;
			if (size > sizeof(shortText)) {
				longText.resize(size);
				text = longText.data();
			}
			memcpy(text, fields[0].text, fields[0].length);
			text[fields[0].length] = '\0';
			char* value = text + fields[0].length + 1;
			memcpy(value, fields[1].text, fields[1].length);
			value[fields[1].length] = '\0';
			callback(text, value);
		}
		p = *end == ';' ? end + 1 : end;
	}
}

}	// namespace BPrivate

#endif
