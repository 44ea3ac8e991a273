// One built-in translator: what it reads and writes, and the two steps the
// roster drives, Identify and Translate. Translators keep no state between
// calls, so one instance serves every roster and thread.
#ifndef _VX_TRANSLATOR_H
#define _VX_TRANSLATOR_H

#include <DataIO.h>
#include <TranslationDefs.h>

class BMessage;

namespace BPrivate {

class Translator {
public:
	virtual						~Translator() {}

	virtual	translator_id		Id() const = 0;
	// The add-on name the system's paths use for it ("PNGTranslator").
	virtual	const char*			AddOnName() const = 0;
	virtual	const char*			Name() const = 0;
	virtual	const char*			Info() const = 0;
	virtual	int32				Version() const = 0;
	virtual	const translation_format* InputFormats(int32* count) const = 0;
	virtual	const translation_format* OutputFormats(int32* count) const = 0;

	// Reads from the source's position; the roster puts it back afterwards.
	// B_NO_TRANSLATOR when the data is not for this translator or it cannot
	// write outType (0: its usual output).
	virtual	status_t			Identify(BPositionIO* source,
									BMessage* ioExtension,
									translator_info* info,
									uint32 outType) = 0;
	virtual	status_t			Translate(BPositionIO* source,
									const translator_info* info,
									BMessage* ioExtension, uint32 outType,
									BPositionIO* destination) = 0;
};

// The built-ins in the order a roster lists them.
int32 CountBuiltinTranslators();
Translator* BuiltinTranslatorAt(int32 index);
Translator* FindBuiltinTranslator(translator_id id);
Translator* FindBuiltinTranslator(const char* addOnName);

}

#endif
