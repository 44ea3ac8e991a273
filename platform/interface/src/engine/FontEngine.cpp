/*
 * Finds fonts through fontconfig and keeps the resulting cairo faces and sized fonts in two caches
 * behind one lock. ScaledFontFor() is the centre: it takes the lock, gets a face from FaceFor(),
 * and builds a sized, slanted and turned font when the cache has none. A background thread can
 * fill the same caches early. The cache of sized fonts holds its own cairo references and callers
 * get another, so emptying it does not pull a font from under its user.
 */
#include "FontEngine.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace BPrivate {

namespace {

// Guards sFaces and sScaled, which the preparing thread and drawing code may use at the same time.
std::mutex sLock;

struct FaceKey {
	std::string family;
	std::string style;
	bool operator<(const FaceKey& o) const
		{ return std::tie(family, style) < std::tie(o.family, o.style); }
};

// Faces live as long as the program: fonts are few and shared by all views.
std::map<FaceKey, cairo_font_face_t*> sFaces;

// Comparing faces by address works because sFaces keeps one face for a family and style and does
// not release it. Antialiasing belongs to the key as it is fixed in the font's options.
struct ScaledKey {
	cairo_font_face_t* face;
	float size;
	float shear;
	float rotation;
	bool antialias;
	bool operator<(const ScaledKey& o) const
	{
		return std::tie(face, size, shear, rotation, antialias)
			< std::tie(o.face, o.size, o.shear, o.rotation, o.antialias);
	}
};

std::map<ScaledKey, cairo_scaled_font_t*> sScaled;


// Call with sLock held. fontconfig picks the nearest font for names it does not know, so the face
// may be of another family; it is still cached under the names asked for.
cairo_font_face_t*
FaceFor(const char* family, const char* style)
{
	FaceKey key{family, style};
	auto found = sFaces.find(key);
	if (found != sFaces.end())
		return found->second;

	FcPattern* pattern = FcPatternCreate();
	FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
	FcPatternAddString(pattern, FC_STYLE, (const FcChar8*)style);
	// Both substitutions must come before FcFontMatch(), which expects a completed pattern.
	FcConfigSubstitute(NULL, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result;
	FcPattern* match = FcFontMatch(NULL, pattern, &result);
	FcPatternDestroy(pattern);
	cairo_font_face_t* face;
	if (match != NULL) {
		face = cairo_ft_font_face_create_for_pattern(match);
		FcPatternDestroy(match);
	} else
		face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
			CAIRO_FONT_WEIGHT_NORMAL);
	sFaces[key] = face;
	return face;
}

}


ScaledFont::ScaledFont(const ScaledFont& other)
	:
	fFont(other.fFont != nullptr ? cairo_scaled_font_reference(other.fFont) : nullptr)
{
}


ScaledFont&
ScaledFont::operator=(const ScaledFont& other)
{
	// Without this test, self-assignment could free the font just before referencing it again.
	if (this != &other) {
		if (fFont != nullptr)
			cairo_scaled_font_destroy(fFont);
		fFont = other.fFont != nullptr ? cairo_scaled_font_reference(other.fFont)
			: nullptr;
	}
	return *this;
}


ScaledFont::~ScaledFont()
{
	if (fFont != nullptr)
		cairo_scaled_font_destroy(fFont);
}


std::vector<std::string>
FontFamilies()
{
	// The set sorts the names and drops repeats, as a family turns up once for each of its fonts.
	// It also copies the strings, which belong to the font set destroyed below.
	std::set<std::string> names;
	FcPattern* pattern = FcPatternCreate();
	FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, (char*)NULL);
	FcFontSet* set = FcFontList(NULL, pattern, objects);
	if (set != NULL) {
		for (int i = 0; i < set->nfont; i++) {
			FcChar8* family;
			// The first name of a family is its own; others are aliases.
			if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family)
					== FcResultMatch) {
				names.insert((const char*)family);
			}
		}
		FcFontSetDestroy(set);
	}
	FcObjectSetDestroy(objects);
	FcPatternDestroy(pattern);
	return std::vector<std::string>(names.begin(), names.end());
}


std::vector<std::string>
FontStyles(const char* family)
{
	std::set<std::string> names;
	FcPattern* pattern = FcPatternCreate();
	FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
	FcObjectSet* objects = FcObjectSetBuild(FC_STYLE, (char*)NULL);
	FcFontSet* set = FcFontList(NULL, pattern, objects);
	if (set != NULL) {
		for (int i = 0; i < set->nfont; i++) {
			FcChar8* style;
			if (FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style)
					== FcResultMatch) {
				names.insert((const char*)style);
			}
		}
		FcFontSetDestroy(set);
	}
	FcObjectSetDestroy(objects);
	FcPatternDestroy(pattern);
	return std::vector<std::string>(names.begin(), names.end());
}


// Ignores case. A family that is not installed has no styles and gives false.
bool
HasFontStyle(const char* family, const char* style)
{
	for (const std::string& name : FontStyles(family)) {
		if (strcasecmp(name.c_str(), style) == 0)
			return true;
	}
	return false;
}


ScaledFont
ScaledFontFor(const BFont& font, float scale, bool forDrawing)
{
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	float size = font.Size() * scale;
	// 90 degrees is upright. Measuring uses neutral values, so fonts that differ just in slant or
	// angle share one cache entry for it.
	float shear = forDrawing ? font.Shear() : 90.0f;
	float rotation = forDrawing ? font.Rotation() : 0.0f;
	bool antialias = (font.Flags() & B_DISABLE_ANTIALIASING) == 0;

	std::lock_guard<std::mutex> guard(sLock);
	cairo_font_face_t* face = FaceFor(family, style);
	ScaledKey key{face, size, shear, rotation, antialias};
	auto found = sScaled.find(key);
	if (found != sScaled.end())
		return ScaledFont(cairo_scaled_font_reference(found->second));

	cairo_matrix_t matrix;
	cairo_matrix_init_scale(&matrix, size, size);
	if (shear != 90.0f) {
		cairo_matrix_t slant;
		// y runs downwards, so points above the baseline are negative. At a shear of 45 the factor
		// is -1, and a point at y = -10 moves 10 to the right.
		cairo_matrix_init(&slant, 1, 0, -tan((90.0 - shear) * M_PI / 180.0), 1,
			0, 0);
		cairo_matrix_multiply(&matrix, &slant, &matrix);
	}
	if (rotation != 0.0f) {
		cairo_matrix_t turn;
		cairo_matrix_init_rotate(&turn, -rotation * M_PI / 180.0);
		// The turn is applied last, so the slanted glyph rotates as a whole. The angle is negated
		// because y runs downwards.
		cairo_matrix_multiply(&matrix, &matrix, &turn);
	}
	cairo_matrix_t identity;
	cairo_matrix_init_identity(&identity);
	cairo_font_options_t* options = cairo_font_options_create();
	cairo_font_options_set_antialias(options,
		antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
	cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
	// Hinted metrics would round advances to whole pixels, which adds up to visible errors along a
	// string.
	cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
	cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &matrix,
		&identity, options);
	cairo_font_options_destroy(options);
	// Keep a small cache: sizes used by a program are few.
	if (sScaled.size() > 256) {
		// Empties the cache in one go; fonts still held by a ScaledFont live on through their own
		// references.
		for (auto& entry : sScaled)
			cairo_scaled_font_destroy(entry.second);
		sScaled.clear();
	}
	// The reference from cairo_scaled_font_create() goes to the caller, so the cache takes one of
	// its own.
	sScaled[key] = cairo_scaled_font_reference(scaled);
	return ScaledFont(scaled);
}


namespace {

// Readies the first fonts while the program does other things first; ended
// before the caches above go at exit.
class FontPreparer {
public:
	~FontPreparer()
	{
		if (fThread.joinable())
			fThread.join();
	}

	void Start(const BFont& plain, const BFont& bold)
	{
		static std::once_flag once;
		// Later calls do nothing, even with other fonts. The thread works on copies, as the
		// caller's fonts may be gone before it ends.
		std::call_once(once, [&] {
			fThread = std::thread([plain, bold] {
				// Loading fontconfig's settings and the faces' files is
				// most of what the first string drawn costs.
				ScaledFontFor(plain, 1, true);
				ScaledFontFor(bold, 1, true);
			});
		});
	}

private:
	std::thread fThread;
};

// Must stay defined below the lock and the caches: statics of one source file are destroyed in
// reverse order, so the thread is joined while they still exist.
FontPreparer sPreparer;

}


void
PrepareFonts(const BFont& plain, const BFont& bold)
{
	sPreparer.Start(plain, bold);
}


const char*
StyleForFace(uint16 face)
{
	bool bold = (face & B_BOLD_FACE) != 0;
	bool italic = (face & B_ITALIC_FACE) != 0;
	if (bold && italic)
		return "Bold Oblique";
	if (bold)
		return "Bold";
	if (italic)
		return "Oblique";
	return "Book";
}


// Looks for words inside the name, so "Semibold" counts as bold. A name with none of them gives
// the regular face, not 0.
uint16
FaceForStyle(const char* style)
{
	uint16 face = 0;
	if (strcasestr(style, "bold") != NULL)
		face |= B_BOLD_FACE;
	if (strcasestr(style, "italic") != NULL || strcasestr(style, "oblique") != NULL)
		face |= B_ITALIC_FACE;
	return face == 0 ? (uint16)B_REGULAR_FACE : face;
}

}
