// A set of translators. The default roster holds every built-in
// translator; a private roster starts empty and takes them by the paths
// of their add-ons. No code is ever loaded from those paths: each names
// one of the built-ins.
#ifndef _TRANSLATOR_ROSTER_H
#define _TRANSLATOR_ROSTER_H

#include <TranslationDefs.h>

class BMessage;
class BPositionIO;

namespace BPrivate {
class TranslatorRosterData;
}

class BTranslatorRoster {
public:
								BTranslatorRoster();
	virtual						~BTranslatorRoster();

								BTranslatorRoster(const BTranslatorRoster&) = delete;
			BTranslatorRoster&	operator=(const BTranslatorRoster&) = delete;

	static	BTranslatorRoster*	Default();

	// A translator add-on file, a folder of them, or several of either
	// separated by ':'; NULL adds the system's standard set.
	virtual	status_t			AddTranslators(const char* path = NULL);

	// *ids is new[]-allocated; the caller delete[]s it.
	virtual	status_t			GetAllTranslators(translator_id** ids,
									int32* count);
	virtual	status_t			GetTranslatorInfo(translator_id id,
									const char** name, const char** info,
									int32* version);
	virtual	status_t			GetInputFormats(translator_id id,
									const translation_format** formats,
									int32* count);
	virtual	status_t			GetOutputFormats(translator_id id,
									const translation_format** formats,
									int32* count);

	// The translator that reads the stream best (and can write wantType,
	// when given). The stream's position is left where it was.
	virtual	status_t			Identify(BPositionIO* source,
									BMessage* ioExtension,
									translator_info* info,
									uint32 hintType = 0,
									const char* hintMIME = NULL,
									uint32 wantType = 0);

	// With info NULL the best translator is chosen as by Identify().
	virtual	status_t			Translate(BPositionIO* source,
									const translator_info* info,
									BMessage* ioExtension,
									BPositionIO* destination,
									uint32 wantOutType,
									uint32 hintType = 0,
									const char* hintMIME = NULL);
	virtual	status_t			Translate(translator_id translator,
									BPositionIO* source,
									BMessage* ioExtension,
									BPositionIO* destination,
									uint32 wantOutType);

private:
			BPrivate::TranslatorRosterData* fData;
};

#endif
