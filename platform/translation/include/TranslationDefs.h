// Basic types of the translation kit: translator ids, the formats a
// translator reads and writes, and what Identify() tells about a stream.
#ifndef _TRANSLATION_DEFS_H
#define _TRANSLATION_DEFS_H

#include <SupportDefs.h>
#include <TranslationErrors.h>

typedef uint32 translator_id;

#define B_MIME_STRING_LENGTH 251

// Groups: the common format every translator of a kind reads or writes.
enum {
	B_TRANSLATOR_BITMAP = 'bits',
	B_TRANSLATOR_ANY_TYPE = 0
};

struct translation_format {
	uint32	type;
	uint32	group;
	float	quality;
	float	capability;
	char	MIME[B_MIME_STRING_LENGTH];
	char	name[B_MIME_STRING_LENGTH];
};

struct translator_info {
	uint32			type;
	translator_id	translator;
	uint32			group;
	float			quality;
	float			capability;
	char			name[B_MIME_STRING_LENGTH];
	char			MIME[B_MIME_STRING_LENGTH];
};

#endif
