#include "canvas/Lengths.h"

#include "canvas/CanvasMath.h"
#include "svg/SVGNumbers.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>


namespace BPrivate {

double
LengthToPixels(const char* length, double percentBase, double dpi)
{
	if (length == NULL || length[0] == '\0')
		return 0;
	char* end;
	double value = TextToDouble(length, &end);
	if (!isfinite(value))
		return 0;
	if (*end == '\0')
		return value;

	// The unit is what is left after the number without digits, blanks,
	// dots and minus signs; every known unit is at most two letters.
	char unit[3] = { 0, 0, 0 };
	size_t kept = 0;
	for (const char* c = end; *c != '\0'; c++) {
		if ((*c >= '0' && *c <= '9') || *c == ' ' || *c == '.' || *c == '-')
			continue;
		if (kept == 2)
			return value;
		unit[kept++] = *c;
	}
	auto is = [&unit](const char* name) { return strcmp(unit, name) == 0; };

	if (is("cm"))
		return value / 2.54 * dpi;
	if (is("pc"))
		return value / 6.0 * dpi;
	if (is("mm"))
		return value / 25.4 * dpi;
	if (is("in"))
		return value * dpi;
	if (is("pt"))
		return value / 72.0 * dpi;
	if (is("%"))
		return value / 100.0 * percentBase;
	return value;
}


int32
ClampedLength(double length)
{
	return ClampToInt(length, 0, 0x7fffffff);
}

}	// namespace BPrivate
