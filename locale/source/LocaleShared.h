// What the parts of the library share: its one lock, the program's store and
// the change message.
#ifndef _GF_LOCALE_SHARED_H
#define _GF_LOCALE_SHARED_H

#include <GFLocale.h>

#include <mutex>

namespace GFPrivate {

// Broadcast with the new code in kLanguageCodeField; passed on to windows
// without fields.
static const uint32 kLanguageChanged = 'GFLC';
static const char* const kLanguageCodeField = "gfl:code";

static const char* const kSettingsFileName = "Locale settings";
static const char* const kLanguagesField = "languages";

// Guards every table of the library and the making of the store. Recursive:
// the store's own operations take it again inside the exported functions.
std::recursive_mutex& LocaleLock();

// GFLocale::sInstance, made first when there is none.
GFLocale* SharedLocale();

}	// namespace GFPrivate

#endif
