// Fonts: a family and style at a size, measured and drawn through the
// system's font files.
#ifndef _FONT_H
#define _FONT_H

#include <Rect.h>

// Describes a font as a value object: a family and style name with size, shear, rotation, spacing,
// encoding, face and flags. Setters change that description, and the measuring and truncating
// calls work from it. The free functions list the installed families and their styles, whose names
// can be passed to SetFamilyAndStyle().
class BString;

// Lengths leave out the terminator, so the name types below hold 64 bytes.
#define B_FONT_FAMILY_LENGTH 63
#define B_FONT_STYLE_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

enum {
	B_CHAR_SPACING = 0,
	B_STRING_SPACING = 1,
	B_BITMAP_SPACING = 2,
	B_FIXED_SPACING = 3
};

enum font_direction {
	B_FONT_LEFT_TO_RIGHT = 0,
	B_FONT_RIGHT_TO_LEFT = 1
};

enum {
	B_DISABLE_ANTIALIASING = 0x00000001,
	B_FORCE_ANTIALIASING = 0x00000002
};

enum {
	B_TRUNCATE_END = 0,
	B_TRUNCATE_BEGINNING = 1,
	B_TRUNCATE_MIDDLE = 2,
	B_TRUNCATE_SMART = 3
};

enum {
	B_UNICODE_UTF8 = 0,
	B_ISO_8859_1 = 1
};

enum {
	B_FONT_FAMILY_AND_STYLE = 0x00000001,
	B_FONT_SIZE = 0x00000002,
	B_FONT_SHEAR = 0x00000004,
	B_FONT_ROTATION = 0x00000008,
	B_FONT_SPACING = 0x00000010,
	B_FONT_ENCODING = 0x00000020,
	B_FONT_FACE = 0x00000040,
	B_FONT_FLAGS = 0x00000080,
	// The union of the eight bits above; a new field bit would have to be added here too.
	B_FONT_ALL = 0x000000FF
};

enum {
	// Bits that combine: bold italic is 0x0021.
	B_ITALIC_FACE = 0x0001,
	B_UNDERSCORE_FACE = 0x0002,
	B_NEGATIVE_FACE = 0x0004,
	B_OUTLINED_FACE = 0x0008,
	B_STRIKEOUT_FACE = 0x0010,
	B_BOLD_FACE = 0x0020,
	B_REGULAR_FACE = 0x0040
};

// Ascent and descent are distances from the baseline, both positive; leading is the space between
// lines.
struct font_height {
	float ascent;
	float descent;
	float leading;
};

class BFont {
public:
	BFont();
	BFont(const BFont& font);
	BFont(const BFont* font);

	BFont& operator=(const BFont& font);
	bool operator==(const BFont& font) const;
	bool operator!=(const BFont& font) const;

	status_t SetFamilyAndStyle(const font_family family, const font_style style);
	// Takes a code as returned by FamilyAndStyle().
	void SetFamilyAndStyle(uint32 code);
	status_t SetFamilyAndFace(const font_family family, uint16 face);
	// Takes pointers to whole 64-byte name arrays, so pass the address of a font_family, not a
	// char pointer.
	void GetFamilyAndStyle(font_family* family, font_style* style) const;
	uint32 FamilyAndStyle() const;

	void SetSize(float size);
	void SetShear(float shear);
	void SetRotation(float rotation);
	void SetSpacing(uint8 spacing);
	void SetEncoding(uint8 encoding);
	void SetFace(uint16 face);
	void SetFlags(uint32 flags);

	float Size() const { return fSize; }
	float Shear() const { return fShear; }
	float Rotation() const { return fRotation; }
	uint8 Spacing() const { return fSpacing; }
	uint8 Encoding() const { return fEncoding; }
	uint16 Face() const { return fFace; }
	uint32 Flags() const { return fFlags; }
	// The same for every font, whatever its family.
	font_direction Direction() const { return B_FONT_LEFT_TO_RIGHT; }
	bool IsFixed() const;

	float StringWidth(const char* string) const;
	// The length counts bytes, not characters, which differ in UTF-8 text.
	float StringWidth(const char* string, int32 length) const;
	// The three arrays run in parallel, with numStrings entries each.
	void GetStringWidths(const char* stringArray[], const int32 lengthArray[],
		int32 numStrings, float widthArray[]) const;
	// Advance of each character, in units of the font size.
	void GetEscapements(const char charArray[], int32 numChars,
		float escapementArray[]) const;
	void GetHeight(font_height* height) const;
	BRect BoundingBox() const;

	// Shortens the string in place, while GetTruncatedStrings() leaves its sources alone and
	// writes to buffers the caller provides.
	void TruncateString(BString* inOut, uint32 mode, float width) const;
	void GetTruncatedStrings(const char* stringArray[], int32 numStrings,
		uint32 mode, float width, char* resultArray[]) const;

	void PrintToStream() const;

private:
	friend class BFontAccess;

	// Names are stored inside the object, so a font owns no separate memory for them.
	char fFamily[B_FONT_FAMILY_LENGTH + 1];
	char fStyle[B_FONT_STYLE_LENGTH + 1];
	float fSize;
	float fShear;
	float fRotation;
	uint8 fSpacing;
	uint8 fEncoding;
	uint16 fFace;
	uint32 fFlags;
};

// Pointers to const fonts: to vary one, copy it into a BFont and change the copy.
extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

int32 count_font_families();
// Indices run from 0 to count_font_families() - 1; flags may be left out.
status_t get_font_family(int32 index, font_family* name, uint32* flags = NULL);
int32 count_font_styles(font_family family);
status_t get_font_style(font_family family, int32 index, font_style* name,
	uint32* flags = NULL);

#endif
