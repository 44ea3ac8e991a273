// The texts the stream server answers with. Values that come from settings
// or requests are made safe for a header line first.
#ifndef _AIRCODER_STREAM_ANSWERS_H
#define _AIRCODER_STREAM_ANSWERS_H

#include <String.h>
#include <SupportDefs.h>

// The player's web page, linked from the error pages.
extern const char* const kPlayerWebPage;
// Stream bytes between two metadata blocks.
const int32 kMetadataInterval = 32000;

// The same value with control characters (line breaks among them) left
// out, so it cannot end a header line early.
BString HeaderValue(const char* value);

// "%XX" for every byte of a name that is not a letter, a digit or one of
// "-._~".
BString PercentEncode(const char* name);

BString ErrorPage(int32 code, const char* reason, const char* message);
BString ServerFullPage();
BString ForbiddenPage();
BString NotFoundPage();
BString NotAllowedPage();

BString IcyAnswer(const char* name, const char* genre, const char* url,
	int32 bitRate, bool metadata);
BString HttpAnswer(bool ogg, const char* name, const char* genre);
BString HeadAnswer();
// "size" below 0: unknown, no Content-Length line.
BString DownloadAnswer(int64 size);
BString RedirectAnswer(const char* path, const char* name);

#endif
