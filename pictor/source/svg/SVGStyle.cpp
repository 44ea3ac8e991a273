// The state of one element: paint, stroke style and opacity from its own
// attributes and style over those of its ancestors.
#include <SVGRenderer.h>

#include "color/ColorKeywords.h"
#include "svg/SVGNumbers.h"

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
	// sibling drawn before it.
	_ResetState();

	// The replay runs from the outermost ancestor down to the element.
	B::XML::Element* shortChain[64];
	std::vector<B::XML::Element*> longChain;
	B::XML::Element** chain = shortChain;
	int32 depth = 0;
	for (B::XML::Element* e = element; e != NULL; e = e->Parent())
		depth++;
	if (depth > (int32)(sizeof(shortChain) / sizeof(shortChain[0]))) {
		longChain.resize(depth);
		chain = longChain.data();
	}
	int32 index = depth;
	for (B::XML::Element* e = element; e != NULL; e = e->Parent())
		chain[--index] = e;
	for (int32 level = 0; level < depth; level++)
		_ApplyAttributes(chain[level]);
}


void
BSVGRenderer::_ResetState()
{
	// Opacities first: the colours take their alpha from them.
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
}


void
BSVGRenderer::_ApplyAttributes(const B::XML::Element* e)
{
	// Names are nearly always lower case already; the others are lowered
	// into this buffer (or a string when they are long).
	char shortName[64];
	BString longName;
	for (int32 i = 0; i < e->CountAttributes(); i++) {
		const char* name = e->AttributeNameAt(i);
		const char* c = name;
		while (*c != '\0' && !(*c >= 'A' && *c <= 'Z'))
			c++;
		if (*c != '\0') {
			size_t length = strlen(name);
			if (length < sizeof(shortName)) {
				for (size_t k = 0; k <= length; k++) {
					char letter = name[k];
					shortName[k] = letter >= 'A' && letter <= 'Z'
						? letter + ('a' - 'A') : letter;
				}
				name = shortName;
			} else {
				longName = name;
				longName.ToLower();
				name = longName.String();
			}
		}
		const char* value = e->AttributeValueAt(i);
		if (strcmp(name, "transform") == 0)
			ParseTransform(value);
		else if (strcmp(name, "style") == 0)
			ParseStyling(value);
		else
			ParseStyleCommand(name, value);
	}
}


void
BSVGRenderer::_SaveState(State& state) const
{
	const BSVGCanvasHelper* helper = fCanvas->Helper();
	const BMatrix* world = helper->worldMatrix;
	state.world.SetMatrix(world->a, world->b, world->c, world->d, world->e,
		world->f);
	state.fillColor = helper->fillColor;
	state.strokeColor = helper->strokeColor;
	state.fillOpacity = helper->fillOpacity;
	state.strokeOpacity = helper->strokeOpacity;
	state.strokeWidth = helper->strokeWidth;
	state.miterLimit = helper->miterLimit;
	state.capStyle = helper->capStyle;
	state.joinStyle = helper->joinStyle;
	state.fillRule = helper->fillRule;
	state.useFill = helper->useFill;
	state.useStroke = helper->useStroke;
	state.useFillGradient = helper->useFillGradient;
	state.useStrokeGradient = helper->useStrokeGradient;
	state.fillGradient = fFillGradientId;
	state.strokeGradient = fStrokeGradientId;
}


void
BSVGRenderer::_RestoreState(const State& state)
{
	BSVGCanvasHelper* helper = fCanvas->Helper();
	const BMatrix& world = state.world;
	helper->worldMatrix->SetMatrix(world.a, world.b, world.c, world.d,
		world.e, world.f);
	helper->fillColor = state.fillColor;
	helper->strokeColor = state.strokeColor;
	helper->fillOpacity = state.fillOpacity;
	helper->strokeOpacity = state.strokeOpacity;
	helper->strokeWidth = state.strokeWidth;
	helper->miterLimit = state.miterLimit;
	helper->capStyle = state.capStyle;
	helper->joinStyle = state.joinStyle;
	helper->fillRule = state.fillRule;
	helper->useFill = state.useFill;
	helper->useStroke = state.useStroke;
	helper->useFillGradient = state.useFillGradient;
	helper->useStrokeGradient = state.useStrokeGradient;
	// The ids are seldom changed by a child: copied only when they were.
	if (fFillGradientId != state.fillGradient)
		fFillGradientId = state.fillGradient;
	if (fStrokeGradientId != state.strokeGradient)
		fStrokeGradientId = state.strokeGradient;
	helper->fillGradient = state.useFillGradient
		? fCanvas->getGradient(state.fillGradient) : NULL;
	helper->strokeGradient = state.useStrokeGradient
		? fCanvas->getGradient(state.strokeGradient) : NULL;
}


void
BSVGRenderer::ParseStyling(const char* style)
{
	BPrivate::ForEachDeclaration(style,
		[this](const char* name, const char* value) {
			ParseStyleCommand(name, value);
		});
}


void
BSVGRenderer::ParseStyleCommand(const char* name, const char* value)
{
	if (fCanvas == NULL || name == NULL || value == NULL)
		return;
	// Every property but the opacities starts with one of these; the
	// attributes of shapes (x, width, d, ...) go no further.
	if (name[0] != 's' && name[0] != 'f') {
		if (strstr(name, "opacity") == NULL)
			return;
	}
	auto is = [name](const char* property) {
		return strcmp(name, property) == 0;
	};
	// Blanks around values do not count.
	BPrivate::TextRange text = BPrivate::TrimmedRange(value, strlen(value));

	if (is("stroke-width"))
		fCanvas->setStrokeWidth(_DiagonalLength(value));
	else if (is("stroke-miterlimit")) {
		// A limit is a number of at least 1; anything else is ignored.
		double limit;
		const char* end = BPrivate::ReadSVGNumber(text.text, &limit);
		if (end == text.text + text.length && text.length > 0 && limit >= 1)
			fCanvas->setStrokeMiterLimit(limit < 1e6 ? (int32)limit : 1000000);
	}
	else if (is("stroke-linecap")) {
		if (text.Is("butt"))
			fCanvas->setCapStyle(BSVGCanvas::BUTT_CAP);
		else if (text.Is("round"))
			fCanvas->setCapStyle(BSVGCanvas::ROUND_CAP);
		else if (text.Is("square"))
			fCanvas->setCapStyle(BSVGCanvas::SQUARE_CAP);
	} else if (is("stroke-linejoin")) {
		if (text.Is("miter") || text.Is("mitter"))
			fCanvas->setJoinStyle(BSVGCanvas::MITER_JOIN);
		else if (text.Is("round"))
			fCanvas->setJoinStyle(BSVGCanvas::ROUND_JOIN);
		else if (text.Is("bevel"))
			fCanvas->setJoinStyle(BSVGCanvas::BEVEL_JOIN);
	} else if (is("stroke") || is("fill")) {
		bool fill = is("fill");
		if (text.StartsWith("url")) {
			const char* start = (const char*)memchr(text.text, '#',
				text.length);
			const char* end = (const char*)memrchr(text.text, ')',
				text.length);
			BString id;
			if (start != NULL && end != NULL && end > start)
				id.SetTo(start + 1, end - start - 1);
			BGradient* gradient = fCanvas->getGradient(id);
			(fill ? fFillGradientId : fStrokeGradientId) = id;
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
			fCanvas->setFillColor(BPrivate::GetColor(text.text, text.length));
			fCanvas->setUseFillGradient(false);
			fCanvas->setUseFill(!text.Is("none"));
		} else {
			fCanvas->setStrokeColor(BPrivate::GetColor(text.text,
				text.length));
			fCanvas->setUseStrokeGradient(false);
			fCanvas->setUseStroke(!text.Is("none"));
		}
	} else if (is("fill-rule")) {
		fCanvas->setFillRule(text.Is("evenodd")
			? BSVGCanvas::EVEN_ODD : BSVGCanvas::NON_ZERO);
	} else if (strstr(name, "opacity") != NULL) {
		// A percentage ends in its sign; the number before it is what
		// counts either way.
		double opacity;
		if (memchr(text.text, '%', text.length) != NULL)
			opacity = BPrivate::TextToDouble(value, NULL) * 255.0 / 100.0;
		else
			opacity = BPrivate::TextToDouble(value, NULL) * 255.0;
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
