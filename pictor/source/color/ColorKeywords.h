// The 147 colour keywords of SVG 1.1, sorted by name.
#ifndef _PICTOR_COLOR_KEYWORDS_H
#define _PICTOR_COLOR_KEYWORDS_H

#include <GraphicsDefs.h>
#include <String.h>
#include <SupportDefs.h>

namespace BPrivate {

struct ColorKeyword {
	const char*	name;
	uint8		red;
	uint8		green;
	uint8		blue;
};

extern const ColorKeyword kColorKeywords[];
extern const size_t kColorKeywordCount;

// The keyword's entry (case-sensitive), or NULL.
const ColorKeyword* FindColorKeyword(const char* name);

// The parse behind BColorParser::Color().
rgb_color GetColor(const BString& text);
// The same for the first length bytes of text.
rgb_color GetColor(const char* text, int32 length);

}	// namespace BPrivate

#endif
