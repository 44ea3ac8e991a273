// The vertices of "points": pairs of numbers, in order.
#include <SVGRenderer.h>

#include "svg/SVGNumbers.h"

#include <string.h>

#include <vector>


namespace BPrivate {

BPointArray
ParsePoints(const char* text)
{
	BPointArray points;
	if (text == NULL)
		return points;
	// Two commas with only blanks between them spoil the whole list.
	const char* comma = strchr(text, ',');
	while (comma != NULL) {
		const char* next = comma + 1;
		while (*next != '\0' && strchr(" \t\n\v\f\r", *next) != NULL)
			next++;
		if (*next == ',')
			return points;
		comma = strchr(comma + 1, ',');
	}

	// The numbers up to the first that is none; an odd one left over is
	// dropped.
	std::vector<double> numbers;
	ReadSVGNumbers(text, numbers);
	int32 count = (int32)(numbers.size() / 2);
	if (count == 0 || points.SetCount(count) != B_OK)
		return points;
	BPoint* list = points.Items();
	for (int32 i = 0; i < count; i++)
		list[i] = BPoint(numbers[2 * i], numbers[2 * i + 1]);
	return points;
}

}	// namespace BPrivate
