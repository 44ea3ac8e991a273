// Transform lists: "translate(10,20) rotate(45 5 5)" and the like, each
// function multiplied onto the target on the right, so the last one acts
// first on a point.
#include <SVGRenderer.h>

#include <StringList.h>

#include "svg/SVGNumbers.h"

#include <ctype.h>
#include <math.h>

#include <vector>


namespace {

const double kRadiansPerDegree = 0.017453292519943295;


// The name of an item, without the blanks and the comma that may stand
// around it.
BString
function_name(const BString& field)
{
	const char* start = field.String();
	while (isspace((unsigned char)*start) || *start == ',' || *start == ';')
		start++;
	const char* end = field.String() + field.Length();
	while (end > start && isspace((unsigned char)end[-1]))
		end--;
	BString name(start, end - start);
	name.ToLower();
	return name;
}


void
apply(BMatrix& target, const BString& name, const std::vector<double>& p)
{
	size_t k = p.size();
	if (k == 0)
		return;
	if (name == "rotate") {
		if (k == 3) {
			target.Translate(p[1], p[2]);
			target.Rotate(p[0]);
			target.Translate(-p[1], -p[2]);
		} else
			target.Rotate(p[0]);
	} else if (name == "translate")
		target.Translate(p[0], k == 2 ? p[1] : 0);
	else if (name == "scale")
		target.Scale(p[0], k == 2 ? p[1] : p[0]);
	else if (name == "skewx")
		target.Shear(tan(p[0] * kRadiansPerDegree), 0);
	else if (name == "skewy")
		target.Shear(0, tan(p[0] * kRadiansPerDegree));
	else if (name == "matrix" && k >= 6)
		target.Multiply(BMatrix(p[0], p[1], p[2], p[3], p[4], p[5]));
}


void
parse_transform(const char* text, BMatrix& target)
{
	if (text == NULL)
		return;
	BStringList items = BStringList::SplitString(")", text);
	for (const BNString& item : items) {
		int32 open = item.FindFirst('(');
		if (open < 0)
			continue;
		BString name = function_name(BString(item.String(), open));
		std::vector<double> numbers;
		// Numbers up to the first character that is none.
		BPrivate::ReadSVGNumbers(item.String() + open + 1, numbers);
		apply(target, name, numbers);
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
