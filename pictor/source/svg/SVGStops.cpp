// The stops of a gradient element: offset, colour and opacity of each
// child element, as libart's stop records (channels in the bitmap's byte
// order: blue, green, red, alpha).
#include <SVGRenderer.h>

#include "svg/SVGNumbers.h"

#include <ColorParser.h>

#include <ctype.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <new>


namespace {

// A number or a percentage, held to 0..1; text that is none gives 0.
double
unit_fraction(const BString& text)
{
	double value = BPrivate::TextToDouble(text.String(), NULL);
	if (text.FindFirst('%') >= 0)
		value /= 100;
	value = (float)value;
	if (!(value > 0))
		return 0;
	if (value > 1)
		return 1;
	return value;
}

}	// namespace


ArtGradientStop*
BSVGRenderer::ParseGradientStops(B::XML::Element* element, int& last)
{
	if (element == NULL)
		return NULL;
	BMemArray<ArtGradientStop> stops;
	double previous = 0;
	for (B::XML::Element* child = element->FirstChild(); child != NULL;
			child = element->NextChild()) {
		// Offsets are held to 0..1 and never fall below the one before;
		// equal offsets make a hard edge.
		const char* offsetText = child->Attribute("offset");
		double offset = unit_fraction(offsetText != NULL ? offsetText : "");
		if (offset < previous)
			offset = previous;
		previous = offset;

		// The attributes first; declarations of the style override them.
		BString color;
		BString opacity;
		bool hasOpacity = false;
		if (const char* value = child->Attribute("stop-color"))
			color = BPrivate::Trimmed(value);
		if (const char* value = child->Attribute("stop-opacity")) {
			opacity = BPrivate::Trimmed(value);
			hasOpacity = true;
		}
		BPrivate::ForEachDeclaration(child->Attribute("style"),
			[&](const char* name, const char* value) {
				if (strcmp(name, "stop-color") == 0)
					color = value;
				else if (strcmp(name, "stop-opacity") == 0) {
					opacity = value;
					hasOpacity = true;
				}
			});

		rgb_color value = BColorParser::Color(color);
		if (hasOpacity)
			value.alpha = (uint8)(unit_fraction(opacity) * 255.0);

		ArtGradientStop stop;
		memset(&stop, 0, sizeof(stop));
		stop.offset = offset;
		stop.color[0] = ART_PIX_MAX_FROM_8(value.blue);
		stop.color[1] = ART_PIX_MAX_FROM_8(value.green);
		stop.color[2] = ART_PIX_MAX_FROM_8(value.red);
		stop.color[3] = ART_PIX_MAX_FROM_8(value.alpha);
		if (stops.AddItem(stop) != B_OK)
			break;
	}

	int32 count = stops.CountItems();
	last = count - 1;
	if (count == 0)
		return NULL;
	ArtGradientStop* result = new(std::nothrow) ArtGradientStop[count];
	if (result == NULL) {
		last = -1;
		return NULL;
	}
	memcpy(result, stops.Items(), sizeof(ArtGradientStop) * count);
	return result;
}
