// Transform lists: "translate(10,20) rotate(45 5 5)" and the like, each
// function multiplied onto the target on the right, so the last one acts
// first on a point.
#include <SVGRenderer.h>

#include "svg/SVGNumbers.h"

#include <ctype.h>
#include <math.h>
#include <string.h>


namespace {

const double kRadiansPerDegree = 0.017453292519943295;


// Whether the name of an item, without the blanks, commas and semicolons
// before it and the blanks after it, is the function's, in any case.
bool
is_function(const char* start, const char* end, const char* function)
{
	while (start < end && (isspace((unsigned char)*start) || *start == ','
			|| *start == ';'))
		start++;
	while (end > start && isspace((unsigned char)end[-1]))
		end--;
	size_t length = strlen(function);
	if ((size_t)(end - start) != length)
		return false;
	// Letters compare in either case, as plain ASCII.
	for (size_t i = 0; i < length; i++) {
		char a = start[i];
		char b = function[i];
		if (a >= 'A' && a <= 'Z')
			a += 'a' - 'A';
		if (b >= 'A' && b <= 'Z')
			b += 'a' - 'A';
		if (a != b)
			return false;
	}
	return true;
}


// The function named between start and end with its k numbers (the first
// six in p) applied to the target.
void
apply(BMatrix& target, const char* start, const char* end, const double* p,
	size_t k)
{
	if (k == 0)
		return;
	if (is_function(start, end, "rotate")) {
		if (k == 3) {
			target.Translate(p[1], p[2]);
			target.Rotate(p[0]);
			target.Translate(-p[1], -p[2]);
		} else
			target.Rotate(p[0]);
	} else if (is_function(start, end, "translate"))
		target.Translate(p[0], k == 2 ? p[1] : 0);
	else if (is_function(start, end, "scale"))
		target.Scale(p[0], k == 2 ? p[1] : p[0]);
	else if (is_function(start, end, "skewX"))
		target.Shear(tan(p[0] * kRadiansPerDegree), 0);
	else if (is_function(start, end, "skewY"))
		target.Shear(0, tan(p[0] * kRadiansPerDegree));
	else if (is_function(start, end, "matrix") && k >= 6)
		target.Multiply(BMatrix(p[0], p[1], p[2], p[3], p[4], p[5]));
}


// Items end at runs of ')': a name, '(' and numbers up to the first
// character that is none.
void
parse_transform(const char* text, BMatrix& target)
{
	if (text == NULL)
		return;
	const char* item = text;
	while (*item != '\0') {
		if (*item == ')') {
			item++;
			continue;
		}
		const char* end = strchr(item, ')');
		if (end == NULL)
			end = item + strlen(item);
		const char* open = (const char*)memchr(item, '(', end - item);
		if (open != NULL) {
			double numbers[6];
			size_t count = 0;
			const char* p = open + 1;
			while (true) {
				while (isspace((unsigned char)*p) || *p == ',')
					p++;
				double value;
				const char* next = BPrivate::ReadSVGNumber(p, &value);
				if (next == NULL)
					break;
				if (count < 6)
					numbers[count] = value;
				count++;
				p = next;
			}
			apply(target, item, open, numbers, count);
		}
		item = end;
	}
}

}	// namespace


void
BSVGRenderer::ParseTransform(const char* text)
{
	if (fCanvas != NULL)
		parse_transform(text, *fCanvas->worldMatrix());
}


void
BSVGRenderer::ParseGradientTransform(const char* text, BGradient* gradient)
{
	if (gradient != NULL)
		parse_transform(text, gradient->transform);
}
