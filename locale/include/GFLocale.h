// Translated user-interface texts by key, in the user's preferred language.
//
// One GFLocale per program holds a dictionary per two-letter language code,
// read once from the dictionary files of "Language/Dictionaries" in the
// system's data folder, the user's settings folder and the folder of the
// program's executable (later folders win). The preferred language is kept
// in the user's "Locale settings" and a change of it is broadcast to every
// running application as 'GFLC' with the string "gfl:code"; GFLFilter makes
// it current there and passes an empty 'GFLC' to each window.
//
// Every function may be called from any thread. The library's lock is never
// held while the application's lock is taken, so a window thread making the
// store while the application thread handles a message that also calls the
// library does not stall either of them.
//
// A dictionary file holds one entry a line: a key, white space, the text
// (one pair of double quotes around it is dropped). Empty lines and lines
// whose first non-blank character is '#' are passed over. A line keeps at
// most 510 characters: the rest of a longer line is dropped and the lines
// after it are still read.
#ifndef _GF_LOCALE_H
#define _GF_LOCALE_H

#include <GFStringMap.h>
#include <SupportDefs.h>

#include <string.h>

#include <string>
#include <vector>

class BDirectory;
class GFLocale;

namespace GFPrivate {
GFLocale* SharedLocale();
}

class GFLocale {
public:
	struct eqstr {
			bool				operator()(const char* a, const char* b) const
									{ return strcmp(a, b) == 0; }
	};

	typedef GFStringMap<std::string, eqstr> Dictionary;
	typedef GFStringMap<Dictionary, eqstr> DictionaryMap;

	// Reads every dictionary and the preferred languages, chooses the
	// current language and, when the program has an application object,
	// adds a GFLFilter to it (after the library's lock is released). Does
	// not set sInstance.
								GFLocale();
	virtual						~GFLocale();

			void				loadDictionaries(const BDirectory& dir);
	// The language is the path's last two characters.
			void				loadDictionary(const std::string& path);

	// The text of the key in the current language; the key itself when
	// there is no current language or no text for it. A returned text stays
	// valid until a later load replaces that key.
			const char*			getTextByKey(const char* key);

	// Writes the current language to "Locale settings", replacing the
	// file whole: a new file beside it is written, flushed and renamed over
	// it, so a reader sees the old content or the new one, never a mix.
	// B_NAME_NOT_FOUND (and the file untouched) when there is no current
	// language; the error of the writing otherwise.
			status_t			save();
	// Makes the language current (none when it has no dictionary); with
	// store, also saves it and broadcasts 'GFLC' to every application, even
	// when this program has no dictionary for it. B_NAME_NOT_FOUND when
	// there is no dictionary for the code; else, with store, the error of
	// the saving or of the broadcast; B_OK when all of it was done.
			status_t			setPreferredLanguages(const char* code,
									bool store);
	// The current language's code, or NULL.
			const char*			getPreferredLanguages();
	// The index-th loaded language (the first for an index of 0 or less):
	// code needs 3 bytes, name 17. B_ERROR past the last one.
			status_t			getAvailableLanguage(char* code, char* name,
									int32 index);

	// The program's one store, made on first use and never deleted.
	static	GFLocale*			sInstance;

private:
	friend	GFLocale*			GFPrivate::SharedLocale();

	// The store without its filter: the caller adds it once no lock of
	// the library is held.
	explicit					GFLocale(bool installFilter);

			void				_Build();
			void				_ReadPreferredLanguages();
			void				_ChooseCurrentLanguage();
			void				_InstallFilter();

			DictionaryMap		fDictionaries;
			DictionaryMap::Entry* fCurrent;
			std::vector<std::string> fPreferred;
};


#ifdef __cplusplus
extern "C" {
#endif

// Each makes the program's store first when there is none yet.
const char* get_local_string(const char* key);
const char* get_preferred_language();
// The first argument is not used. Returns what setPreferredLanguages(code,
// true) returns: B_NAME_NOT_FOUND when no dictionary exists for the code
// (the change is still broadcast), the error when "Locale settings" could
// not be written or the broadcast failed, B_OK otherwise.
status_t set_preferred_language(int32 unused, const char* code);
// name needs 17 bytes, code 3.
status_t get_available_language(int32 index, char* name, char* code);

#ifdef __cplusplus
}
#endif

#endif
