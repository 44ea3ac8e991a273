// Numbers in SVG attribute text: an optional sign, digits with an optional
// fraction (or a fraction alone), an optional exponent. Blanks and commas
// separate them; a sign or a second decimal point starts the next number.
#ifndef _PICTOR_SVG_NUMBERS_H
#define _PICTOR_SVG_NUMBERS_H

#include <String.h>
#include <SupportDefs.h>

#include <vector>

namespace BPrivate {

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

}	// namespace BPrivate

#endif
