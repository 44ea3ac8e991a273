#include "canvas/Lengths.h"

#include "canvas/CanvasMath.h"

#include <String.h>
#include <kivra/RegExp.h>

#include <math.h>
#include <stdlib.h>


namespace BPrivate {

double
LengthToPixels(const char* length, double percentBase, double dpi)
{
	if (length == NULL || length[0] == '\0')
		return 0;
	char* end;
	double value = strtod(length, &end);
	if (!isfinite(value))
		return 0;
	if (*end == '\0')
		return value;

	// The unit is what is left without digits, blanks, dots and minus
	// signs.
	BString unit(length);
	K::Support::BRegExp matcher("[0-9 .-]");
	int32 position = 0;
	while (position < unit.Length()) {
		K::Support::regexp* expression = matcher.Expression();
		const char* text = unit.String();
		if (matcher.RunMatcher(expression, text + position) == 0)
			break;
		int32 start = expression->startp[0] - text;
		int32 matched = expression->endp[0] - expression->startp[0];
		unit.Remove(start, matched);
		position = start;
		if (matched == 0)
			position++;
	}

	if (unit == "cm")
		return value / 2.54 * dpi;
	if (unit == "pc")
		return value / 6.0 * dpi;
	if (unit == "mm")
		return value / 25.4 * dpi;
	if (unit == "in")
		return value * dpi;
	if (unit == "pt")
		return value / 72.0 * dpi;
	if (unit == "%")
		return value / 100.0 * percentBase;
	return value;
}


int32
ClampedLength(double length)
{
	return ClampToInt(length, 0, 0x7fffffff);
}

}	// namespace BPrivate
