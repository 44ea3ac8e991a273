// Loading pictures into bitmaps in one call. Every GetBitmap returns a new
// B_RGBA32 (pictures with transparency) or B_RGB32 bitmap that the caller
// owns, or NULL when there is no such file or resource or it is no
// picture a translator can read.
#ifndef _TRANSLATION_UTILS_H
#define _TRANSLATION_UTILS_H

#include <TranslationDefs.h>

class BBitmap;
class BPositionIO;
class BTranslatorRoster;
struct entry_ref;

class BTranslationUtils {
public:
	// A file of that name, else an application resource of that name.
	static	BBitmap*			GetBitmap(const char* name,
									BTranslatorRoster* roster = NULL);
	// An application resource.
	static	BBitmap*			GetBitmap(uint32 type, int32 id,
									BTranslatorRoster* roster = NULL);
	static	BBitmap*			GetBitmap(uint32 type, const char* name,
									BTranslatorRoster* roster = NULL);
	static	BBitmap*			GetBitmap(const entry_ref* ref,
									BTranslatorRoster* roster = NULL);
	// From the stream's position to its end.
	static	BBitmap*			GetBitmap(BPositionIO* stream,
									BTranslatorRoster* roster = NULL);
	// A file only.
	static	BBitmap*			GetBitmapFile(const char* name,
									BTranslatorRoster* roster = NULL);

private:
								BTranslationUtils();
};

#endif
