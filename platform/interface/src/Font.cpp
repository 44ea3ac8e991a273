/*
 * Describes a font by family, style, size and a few drawing attributes, and measures and shortens
 * text with it. A BFont holds plain values only; each measurement gets a cairo scaled font for
 * them through ScaledFontFor. Changes of family, style or face are first checked against the
 * installed fonts, and a failed change leaves the object as it was. Three static fonts back the
 * global font pointers, and the default constructor copies the plain one once it is filled in.
 */
#include <Font.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <String.h>

#include "engine/FontEngine.h"

using BPrivate::ScaledFont;
using BPrivate::ScaledFontFor;

namespace {

// DejaVu stands in for the platform's own fonts.
const char* const kPlainFamily = "DejaVu Sans";
const char* const kFixedFamily = "DejaVu Sans Mono";

}


// Sets a font without asking fontconfig, so that starting a program does
// not load the font list.
class BFontAccess {
public:
	static BFont Make(const char* family, const char* style, uint16 face,
		float size)
	{
		// The default constructor supplies shear, spacing and encoding. The names are copied
		// without a check that such a font is installed.
		BFont font;
		strcpy(font.fFamily, family);
		strcpy(font.fStyle, style);
		font.fFace = face;
		font.fSize = size;
		return font;
	}
};


namespace {

const BFont sPlainFont = BFontAccess::Make(kPlainFamily, "Book", B_REGULAR_FACE,
	10.0f);
const BFont sBoldFont = BFontAccess::Make(kPlainFamily, "Bold", B_BOLD_FACE,
	12.0f);
const BFont sFixedFont = BFontAccess::Make(kFixedFamily, "Book", B_REGULAR_FACE,
	12.0f);


// Byte length of the UTF-8 character starting with this byte.
int32
CharLength(uchar c)
{
	if (c < 0x80)
		return 1;
	if ((c & 0xe0) == 0xc0)
		return 2;
	if ((c & 0xf0) == 0xe0)
		return 3;
	if ((c & 0xf8) == 0xf0)
		return 4;
	// Continuation and invalid bytes count as one, so a walk over broken text still moves forward.
	return 1;
}


float
Measure(const BFont& font, const std::string& text)
{
	// Gives the advance width, where the next character would start, not the extent of the inked
	// pixels.
	if (text.empty())
		return 0;
	ScaledFont scaled = ScaledFontFor(font, 1.0f, false);
	cairo_text_extents_t extents;
	cairo_scaled_font_text_extents(scaled.Get(), text.c_str(), &extents);
	return (float)extents.x_advance;
}


// Character boundaries (byte offsets) of a UTF-8 text, plus its end.
std::vector<int32>
Boundaries(const std::string& text)
{
	// For "a" followed by a two-byte character the offsets are 0, 1 and 3. Having the end in the
	// list lets a cut at the full character count work like the others.
	std::vector<int32> offsets;
	for (int32 i = 0; i < (int32)text.size(); i += CharLength(text[i]))
		offsets.push_back(i);
	offsets.push_back((int32)text.size());
	return offsets;
}


std::string
Truncate(const BFont& font, const std::string& text, uint32 mode, float width)
{
	// Text that fits comes back unchanged. Otherwise shorter and shorter versions are measured,
	// and the first one that fits is the longest possible.
	if (Measure(font, text) <= width)
		return text;
	static const std::string kEllipsis = "\xe2\x80\xa6";
	std::vector<int32> cuts = Boundaries(text);
	int32 chars = (int32)cuts.size() - 1;
	std::string best;
	// Keep as many characters as fit beside the ellipsis.
	for (int32 keep = chars - 1; keep >= 0; keep--) {
		std::string candidate;
		// With 8 characters "ABCDEFGH" and keep = 5, the beginning mode gives the ellipsis and
		// "DEFGH", the middle mode "ABC", ellipsis, "GH", and the end mode "ABCDE" and the
		// ellipsis.
		switch (mode) {
			case B_TRUNCATE_BEGINNING:
				candidate = kEllipsis + text.substr(cuts[chars - keep]);
				break;
			case B_TRUNCATE_MIDDLE:
			case B_TRUNCATE_SMART:
			{
				// An odd character goes to the head.
				int32 head = (keep + 1) / 2;
				int32 tail = keep - head;
				candidate = text.substr(0, cuts[head]) + kEllipsis
					+ text.substr(cuts[chars - tail]);
				break;
			}
			case B_TRUNCATE_END:
			default:
				candidate = text.substr(0, cuts[keep]) + kEllipsis;
				break;
		}
		if (Measure(font, candidate) <= width)
			return candidate;
	}
	// Gives an empty string when even the ellipsis is too wide.
	return Measure(font, kEllipsis) <= width ? kEllipsis : best;
}

}


// These addresses are set before any constructor runs, so early in start-up the pointers are valid
// while the fonts behind them may still be zeroed. The family name test in BFont() covers that
// case.
const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;


BFont::BFont()
	:
	fSize(10.0f),
	fShear(90.0f),
	fRotation(0.0f),
	fSpacing(B_CHAR_SPACING),
	fEncoding(B_UNICODE_UTF8),
	fFace(B_REGULAR_FACE),
	fFlags(0)
{
	strcpy(fFamily, kPlainFamily);
	strcpy(fStyle, "Book");
	// Before the globals exist (static start-up) this is the plain font.
	if (be_plain_font != NULL && be_plain_font != this
		&& be_plain_font->fFamily[0] != '\0') {
		*this = *be_plain_font;
	}
}


BFont::BFont(const BFont& font)
{
	*this = font;
}


BFont::BFont(const BFont* font)
	:
	BFont()
{
	if (font != NULL)
		*this = *font;
}


BFont&
BFont::operator=(const BFont& font)
{
	if (this == &font)
		return *this;
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
	fSize = font.fSize;
	fShear = font.fShear;
	fRotation = font.fRotation;
	fSpacing = font.fSpacing;
	fEncoding = font.fEncoding;
	fFace = font.fFace;
	fFlags = font.fFlags;
	return *this;
}


bool
BFont::operator==(const BFont& font) const
{
	return strcmp(fFamily, font.fFamily) == 0 && strcmp(fStyle, font.fStyle) == 0
		&& fSize == font.fSize && fShear == font.fShear
		&& fRotation == font.fRotation && fSpacing == font.fSpacing
		&& fEncoding == font.fEncoding && fFace == font.fFace
		&& fFlags == font.fFlags;
}


bool
BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}


// A NULL family keeps the current one. Nothing is written until both names have been found, so an
// error leaves the font untouched.
status_t
BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	const char* newFamily = family != NULL ? family : fFamily;
	std::vector<std::string> styles = BPrivate::FontStyles(newFamily);
	if (styles.empty())
		return B_NAME_NOT_FOUND;
	std::string newStyle;
	if (style != NULL) {
		for (const std::string& name : styles) {
			// Case is ignored in the match, but the list's own spelling is stored, because
			// FamilyAndStyle() compares exactly.
			if (strcasecmp(name.c_str(), style) == 0)
				newStyle = name;
		}
		if (newStyle.empty())
			return B_NAME_NOT_FOUND;
	} else {
		// Without a style the current one is kept if the family has it, then "Book" is tried, then
		// the family's first style.
		newStyle = BPrivate::HasFontStyle(newFamily, fStyle) ? fStyle
			: (BPrivate::HasFontStyle(newFamily, "Book") ? "Book" : styles[0]);
	}
	// When the family is kept, newFamily points at fFamily itself, and strncpy must not copy a
	// buffer onto itself.
	if (newFamily != fFamily) {
		strncpy(fFamily, newFamily, B_FONT_FAMILY_LENGTH);
		fFamily[B_FONT_FAMILY_LENGTH] = '\0';
	}
	strncpy(fStyle, newStyle.c_str(), B_FONT_STYLE_LENGTH);
	// strncpy adds no terminator when the name fills the whole length.
	fStyle[B_FONT_STYLE_LENGTH] = '\0';
	fFace = BPrivate::FaceForStyle(fStyle);
	return B_OK;
}


void
BFont::SetFamilyAndStyle(uint32 code)
{
	// Codes index the sorted family and style lists.
	std::vector<std::string> families = BPrivate::FontFamilies();
	// The family index is in the upper 16 bits and the style index in the lower: 0x00030002 is
	// family 3, style 2. An index past its list leaves the font unchanged.
	uint32 familyIndex = code >> 16;
	if (familyIndex >= families.size())
		return;
	std::vector<std::string> styles
		= BPrivate::FontStyles(families[familyIndex].c_str());
	uint32 styleIndex = code & 0xffff;
	if (styleIndex >= styles.size())
		return;
	SetFamilyAndStyle(families[familyIndex].c_str(), styles[styleIndex].c_str());
}


status_t
BFont::SetFamilyAndFace(const font_family family, uint16 face)
{
	const char* style = BPrivate::StyleForFace(face);
	const char* newFamily = family != NULL ? family : fFamily;
	// If the family lacks the style for this face, another style is chosen and fFace follows that
	// style, not the request.
	if (!BPrivate::HasFontStyle(newFamily, style))
		return SetFamilyAndStyle(family, NULL);
	status_t status = SetFamilyAndStyle(family, style);
	// Puts back the exact bits asked for, in place of those derived from the style name.
	if (status == B_OK)
		fFace = face;
	return status;
}


void
BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != NULL)
		strcpy(*family, fFamily);
	if (style != NULL)
		strcpy(*style, fStyle);
}


// The reverse of SetFamilyAndStyle(code). The indices depend on the installed fonts, so a code is
// no lasting name for a font. An unlisted family gives 0, which is also the code of the first
// family's first style.
uint32
BFont::FamilyAndStyle() const
{
	std::vector<std::string> families = BPrivate::FontFamilies();
	uint32 code = 0;
	for (size_t i = 0; i < families.size(); i++) {
		if (families[i] == fFamily) {
			code = (uint32)i << 16;
			std::vector<std::string> styles = BPrivate::FontStyles(fFamily);
			for (size_t j = 0; j < styles.size(); j++) {
				if (styles[j] == fStyle)
					code |= (uint32)j;
			}
		}
	}
	return code;
}


void
BFont::SetSize(float size)
{
	// Zero and negative sizes are ignored; GetEscapements() divides by the size.
	fSize = size > 0 ? size : fSize;
}


void
BFont::SetShear(float shear)
{
	// Upright is 90 degrees, and the slant is held between 45 and 135.
	fShear = shear < 45.0f ? 45.0f : (shear > 135.0f ? 135.0f : shear);
}


void
BFont::SetRotation(float rotation)
{
	fRotation = rotation;
}


void
BFont::SetSpacing(uint8 spacing)
{
	fSpacing = spacing;
}


void
BFont::SetEncoding(uint8 encoding)
{
	fEncoding = encoding;
}


void
BFont::SetFace(uint16 face)
{
	if (face == fFace)
		return;
	const char* style = BPrivate::StyleForFace(face);
	// Style name and face change together or, if the family has no such style, not at all.
	if (BPrivate::HasFontStyle(fFamily, style)) {
		strcpy(fStyle, style);
		fFace = face;
	}
}


void
BFont::SetFlags(uint32 flags)
{
	fFlags = flags;
}


bool
BFont::IsFixed() const
{
	// Compares a narrow letter with a wide one; equal advances are taken to mean a fixed-width
	// font.
	return Measure(*this, "i") == Measure(*this, "M");
}


float
BFont::StringWidth(const char* string) const
{
	return string != NULL ? Measure(*this, string) : 0;
}


float
BFont::StringWidth(const char* string, int32 length) const
{
	if (string == NULL || length <= 0)
		return 0;
	// The length is in bytes. The text ends there or at an earlier NUL, so it need not be
	// terminated.
	return Measure(*this, std::string(string, strnlen(string, length)));
}


void
BFont::GetStringWidths(const char* stringArray[], const int32 lengthArray[],
	int32 numStrings, float widthArray[]) const
{
	for (int32 i = 0; i < numStrings; i++)
		widthArray[i] = StringWidth(stringArray[i], lengthArray[i]);
}


void
BFont::GetEscapements(const char charArray[], int32 numChars,
	float escapementArray[]) const
{
	const char* p = charArray;
	for (int32 i = 0; i < numChars; i++) {
		// At the end of the text the pointer stays put, so the remaining entries all become 0.
		if (*p == '\0') {
			escapementArray[i] = 0;
			continue;
		}
		int32 length = CharLength(*p);
		// Given as a fraction of the font size: an advance of 6 at size 12 is stored as 0.5.
		escapementArray[i] = Measure(*this, std::string(p, length)) / fSize;
		p += length;
	}
}


void
BFont::GetHeight(font_height* height) const
{
	if (height == NULL)
		return;
	ScaledFont scaled = ScaledFontFor(*this, 1.0f, false);
	cairo_font_extents_t extents;
	cairo_scaled_font_extents(scaled.Get(), &extents);
	height->ascent = (float)extents.ascent;
	height->descent = (float)extents.descent;
	// What the line height has beyond ascent and descent: 15 with 11 and 3 leaves 1. A negative
	// rest becomes 0.
	float leading = (float)(extents.height - extents.ascent - extents.descent);
	height->leading = leading > 0 ? leading : 0;
}


BRect
BFont::BoundingBox() const
{
	ScaledFont scaled = ScaledFontFor(*this, 1.0f, false);
	cairo_font_extents_t extents;
	cairo_scaled_font_extents(scaled.Get(), &extents);
	// The baseline is at y = 0 and y grows downward, so the top is the negated ascent.
	return BRect(0, (float)-extents.ascent, (float)extents.max_x_advance,
		(float)extents.descent);
}


void
BFont::TruncateString(BString* inOut, uint32 mode, float width) const
{
	if (inOut == NULL)
		return;
	std::string result = Truncate(*this, inOut->String(), mode, width);
	inOut->SetTo(result.c_str());
}


void
BFont::GetTruncatedStrings(const char* stringArray[], int32 numStrings,
	uint32 mode, float width, char* resultArray[]) const
{
	for (int32 i = 0; i < numStrings; i++) {
		// At least one byte gives way to the three-byte ellipsis, so 10 bytes become at most 12,
		// or 13 with the terminator.
		std::string result = Truncate(*this, stringArray[i], mode, width);
		// The caller gives room for the string plus three bytes.
		strcpy(resultArray[i], result.c_str());
	}
}


void
BFont::PrintToStream() const
{
	printf("BFont(family: \"%s\", style: \"%s\", size: %.1f)\n", fFamily, fStyle,
		fSize);
}


int32
count_font_families()
{
	return (int32)BPrivate::FontFamilies().size();
}


status_t
get_font_family(int32 index, font_family* name, uint32* flags)
{
	std::vector<std::string> families = BPrivate::FontFamilies();
	if (index < 0 || index >= (int32)families.size() || name == NULL)
		return B_BAD_VALUE;
	strncpy(*name, families[index].c_str(), B_FONT_FAMILY_LENGTH);
	(*name)[B_FONT_FAMILY_LENGTH] = '\0';
	if (flags != NULL)
		*flags = 0;
	return B_OK;
}


int32
count_font_styles(font_family family)
{
	return (int32)BPrivate::FontStyles(family).size();
}


status_t
get_font_style(font_family family, int32 index, font_style* name, uint32* flags)
{
	std::vector<std::string> styles = BPrivate::FontStyles(family);
	if (index < 0 || index >= (int32)styles.size() || name == NULL)
		return B_BAD_VALUE;
	strncpy(*name, styles[index].c_str(), B_FONT_STYLE_LENGTH);
	(*name)[B_FONT_STYLE_LENGTH] = '\0';
	if (flags != NULL)
		*flags = 0;
	return B_OK;
}
