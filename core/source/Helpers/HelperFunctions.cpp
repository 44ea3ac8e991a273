#include "HelperFunctions.h"

#include <locale.h>
#include <time.h>


static const size_t kTimeBufferSize = 8192;


BString
LStringTime(const char* format)
{
	if (format == NULL)
		return BString();

	time_t now = time(NULL);
	struct tm local;
	if (localtime_r(&now, &local) == NULL)
		return BString();

	// Day and month names are the platform's English ones whatever the
	// process locale says.
	locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
	if (cLocale == (locale_t)0)
		return BString();

	char buffer[kTimeBufferSize];
	size_t length = strftime_l(buffer, sizeof(buffer), format, &local, cLocale);
	freelocale(cLocale);
	return BString(buffer, length);
}


void
RemoveLinesContaining(BString* src, BString del, bool remNL)
{
	if (src == NULL || del.Length() == 0)
		return;

	// The very first character is never looked at: callers pass keys that
	// start their lines, and the text's first line is kept.
	int32 searchFrom = 1;
	while (true) {
		int32 found = src->FindFirst(del, searchFrom);
		if (found < 0)
			return;

		int32 lineEnd = src->FindFirst("\n", found);
		if (lineEnd < 0 || lineEnd == found)
			return;

		int32 length = lineEnd - found;
		if (remNL)
			length++;
		src->Remove(found, length);
		searchFrom = found;
	}
}
