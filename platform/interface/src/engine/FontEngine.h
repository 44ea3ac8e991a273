// Font files found through fontconfig, turned into cairo fonts.
#ifndef _VX_ENGINE_FONT_ENGINE_H
#define _VX_ENGINE_FONT_ENGINE_H

#include <string>
#include <vector>

#include <cairo.h>

#include <Font.h>

namespace BPrivate {

// A reference to a cairo scaled font; releases it when done.
class ScaledFont {
public:
	ScaledFont() = default;
	explicit ScaledFont(cairo_scaled_font_t* font) : fFont(font) {}
	ScaledFont(const ScaledFont& other);
	ScaledFont& operator=(const ScaledFont& other);
	~ScaledFont();

	cairo_scaled_font_t* Get() const { return fFont; }

private:
	cairo_scaled_font_t* fFont = nullptr;
};

// The installed families and a family's styles, sorted.
std::vector<std::string> FontFamilies();
std::vector<std::string> FontStyles(const char* family);
bool HasFontStyle(const char* family, const char* style);

// The font at the given pixel scale; "forDrawing" adds rotation and shear
// (measuring ignores them, as widths run along the baseline).
ScaledFont ScaledFontFor(const BFont& font, float scale, bool forDrawing);

// Readies the fonts most drawing asks for first, in a thread of their own,
// once in a program: its first window calls it, so that its first text does
// not wait for them.
void PrepareFonts(const BFont& plain, const BFont& bold);

// The style name a face asks for (B_BOLD_FACE | B_ITALIC_FACE ...).
const char* StyleForFace(uint16 face);
uint16 FaceForStyle(const char* style);

}

#endif
