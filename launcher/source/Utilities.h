// The launcher's small helpers: questions about entries (paths, the
// launcher folder, applications and what they open), the coded preference
// store's tables, a pixel reader and alpha fades. None keeps state between
// calls; any thread may call them.
#ifndef _WQL_UTILITIES_H
#define _WQL_UTILITIES_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <String.h>
#include <SupportDefs.h>

#include <vector>

class BBitmap;
struct entry_ref;

// The launcher's trace: it takes what a debugging build would print and
// discards it, so nothing reaches standard output.
void DPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace U {

// The folder whose entries are the launcher's items.
extern const char* const kQuickLaunchFolder;

// The entry's full path (a link's own path); empty when there is none.
BString DecodeRef(entry_ref* ref);

// True when the entry's node carries "BEOS:APP_SIG" (any type or size).
bool IsApp(entry_ref* ref);

// True when the document's type ("BEOS:TYPE") lists the application's
// signature among its supporting applications, compared case-sensitively.
bool AppSupports(entry_ref* application, entry_ref* document);

// Starts the application with the document's path as its one argument and
// returns at once; nothing is reported.
void Launch(entry_ref* application, entry_ref* document);

// The full paths of the launcher folder's entries in the folder's order,
// links replaced by their targets (a broken link keeps its own path),
// followed by at least one empty string.
std::vector<BString> GetItems();

// The coded preference store's tables: the name, value type and default
// of a P_ code, and the platform's name of a type code. Codes outside
// the tables give "", B_ANY_TYPE and 0.
const char* NameFor(uint32 code);
const char* NameForType(uint32 type);
uint32 TypeFor(uint32 code);
uint32 DefaultFor(uint32 code);

// The colour of the bitmap's pixel at point; opaque black when there is no
// bitmap, the point lies outside it or its colour space is not read.
rgb_color ColorAt(BPoint point, BBitmap* bitmap);

// Fade the alpha of 32-bit pixels (rows of width words, alpha in bits 24
// to 31) from transparent at from to unchanged at to, over rows or
// columns; the caller keeps the band inside the buffer.
void FadeRGBA32Vertical(uint32* pixels, int32 width, int32 height,
	int32 from, int32 to);
void FadeRGBA32Horizontal(uint32* pixels, int32 width, int32 height,
	int32 from, int32 to);

}	// namespace U

#endif
