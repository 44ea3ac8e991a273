// Colour texts of SVG (#rgb, #rrggbb, rgb(...), keywords) as colours.
#ifndef _PICTOR_COLOR_PARSER_H
#define _PICTOR_COLOR_PARSER_H

#include <GraphicsDefs.h>
#include <String.h>

class BColorParser {
public:
	// Always opaque; text that is no colour gives opaque white.
	static	rgb_color			Color(const BString& text);
};

#endif
