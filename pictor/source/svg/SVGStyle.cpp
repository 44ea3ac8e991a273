// The state of one element: paint, stroke style and opacity from its own
// attributes and style over those of its ancestors.
#include <SVGRenderer.h>

#include "svg/SVGNumbers.h"

#include <StringList.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <vector>


void
BSVGRenderer::ParseCommonAttributes(B::XML::Element* element)
{
	if (fCanvas == NULL || element == NULL)
		return;

	// Every element starts from the defaults; the properties its
	// ancestors set reach it through the replay below, never from a
	// sibling drawn before it. Opacities first: the colours take their
	// alpha from them.
	fCanvas->setFillOpacity(255);
	fCanvas->setStrokeOpacity(255);
	fCanvas->setStrokeWidth(1.0);
	fCanvas->setStrokeMiterLimit(4);
	fCanvas->setCapStyle(BSVGCanvas::BUTT_CAP);
	fCanvas->setJoinStyle(BSVGCanvas::MITER_JOIN);
	fCanvas->setFillRule(BSVGCanvas::NON_ZERO);
	static const rgb_color kBlack = fCanvas->parseColor("black");
	static const rgb_color kNone = fCanvas->parseColor("none");
	fCanvas->setFillColor(kBlack);
	fCanvas->setUseFillGradient(false);
	fCanvas->setUseFill(true);
	fCanvas->setStrokeColor(kNone);
	fCanvas->setUseStrokeGradient(false);
	fCanvas->setUseStroke(false);

	std::vector<B::XML::Element*> chain;
	for (B::XML::Element* e = element; e != NULL; e = e->Parent())
		chain.push_back(e);
	BString lowered;
	for (auto e = chain.rbegin(); e != chain.rend(); e++) {
		for (const auto& attribute : (*e)->Attributes()) {
			// Names are nearly always lower case already.
			const BString* name = &attribute.first;
			for (int32 i = 0; i < name->Length(); i++) {
				if (isupper((unsigned char)(*name)[i])) {
					lowered = *name;
					lowered.ToLower();
					name = &lowered;
					break;
				}
			}
			const char* value = attribute.second.String();
			if (*name == "transform")
				ParseTransform(value);
			else if (*name == "style")
				ParseStyling(value);
			else
				ParseStyleCommand(name->String(), value);
		}
	}
}


void
BSVGRenderer::ParseStyling(const char* style)
{
	if (style == NULL)
		return;
	BStringList declarations = BStringList::SplitString(";", style);
	for (const BNString& declaration : declarations) {
		BStringList fields = BStringList::SplitString(":", declaration);
		if (fields.size() != 2)
			continue;
		// Blanks around names and values do not count.
		BString name = BPrivate::Trimmed(fields[0].String());
		BString value = BPrivate::Trimmed(fields[1].String());
		ParseStyleCommand(name.String(), value.String());
	}
}


void
BSVGRenderer::ParseStyleCommand(const char* name, const char* value)
{
	if (fCanvas == NULL || name == NULL || value == NULL)
		return;
	auto is = [name](const char* property) {
		return strcmp(name, property) == 0;
	};

	if (is("stroke-width"))
		fCanvas->setStrokeWidth(ToPixel(value, false));
	else if (is("stroke-miterlimit"))
		fCanvas->setStrokeMiterLimit((int32)strtol(value, NULL, 10));
	else if (is("stroke-linecap")) {
		BString cap = BPrivate::Trimmed(value);
		if (cap == "butt")
			fCanvas->setCapStyle(BSVGCanvas::BUTT_CAP);
		else if (cap == "round")
			fCanvas->setCapStyle(BSVGCanvas::ROUND_CAP);
		else if (cap == "square")
			fCanvas->setCapStyle(BSVGCanvas::SQUARE_CAP);
	} else if (is("stroke-linejoin")) {
		BString join = BPrivate::Trimmed(value);
		if (join == "miter" || join == "mitter")
			fCanvas->setJoinStyle(BSVGCanvas::MITER_JOIN);
		else if (join == "round")
			fCanvas->setJoinStyle(BSVGCanvas::ROUND_JOIN);
		else if (join == "bevel")
			fCanvas->setJoinStyle(BSVGCanvas::BEVEL_JOIN);
	} else if (is("stroke") || is("fill")) {
		bool fill = is("fill");
		BString paint = BPrivate::Trimmed(value);
		if (paint.Compare("url", 3) == 0) {
			int32 start = paint.FindFirst('#');
			int32 end = paint.FindLast(')');
			BString id;
			if (start >= 0 && end > start)
				id.SetTo(paint.String() + start + 1, end - start - 1);
			BGradient* gradient = fCanvas->getGradient(id);
			if (fill) {
				fCanvas->setUseFill(false);
				fCanvas->setUseFillGradient(true);
				fCanvas->setFillGradient(gradient);
			} else {
				fCanvas->setUseStroke(false);
				fCanvas->setUseStrokeGradient(true);
				fCanvas->setStrokeGradient(gradient);
			}
		} else if (fill) {
			fCanvas->setFillColor(fCanvas->parseColor(paint));
			fCanvas->setUseFillGradient(false);
			fCanvas->setUseFill(paint != "none");
		} else {
			fCanvas->setStrokeColor(fCanvas->parseColor(paint));
			fCanvas->setUseStrokeGradient(false);
			fCanvas->setUseStroke(paint != "none");
		}
	} else if (is("fill-rule")) {
		fCanvas->setFillRule(BPrivate::Trimmed(value) == "evenodd"
			? BSVGCanvas::EVEN_ODD : BSVGCanvas::NON_ZERO);
	} else if (strstr(name, "opacity") != NULL) {
		BString text = BPrivate::Trimmed(value);
		double opacity;
		if (text.FindFirst('%') >= 0) {
			text.Truncate(text.Length() - 1);
			opacity = strtod(text.String(), NULL) * 255.0 / 100.0;
		} else
			opacity = strtod(text.String(), NULL) * 255.0;
		// The canvas holds the alpha to 0..255.
		if (strstr(name, "fill") != NULL)
			fCanvas->setFillOpacity(opacity);
		else if (strstr(name, "stroke") == NULL) {
			fCanvas->setFillOpacity(opacity);
			fCanvas->setStrokeOpacity(opacity);
		} else
			fCanvas->setStrokeOpacity(opacity);
	}
}
