// The table of two-letter language codes with their English names.
#ifndef _GF_LANGUAGE_TABLE_H
#define _GF_LANGUAGE_TABLE_H

#include <SupportDefs.h>

struct language_info {
	const char*	code;
	const char*	name;
};

extern const language_info pLanguageInfo[];
extern const int32 kLanguageInfoCount;

// The longest name, without its NUL.
static const int32 kMaxLanguageNameLength = 16;

// Stores every pair of the table in the name map (under the library lock).
void FillLanguageNames();
// The English name of a code, "" for a code the table lacks; valid while the
// library is loaded.
const char* LanguageName(const char* code);

#endif
