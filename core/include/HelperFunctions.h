// Small text helpers shared by the user manager, the network code and the
// control panel.
#ifndef _Q_HELPER_FUNCTIONS_H
#define _Q_HELPER_FUNCTIONS_H

#include <String.h>

// The date pattern of the user database's date texts.
#define L_DATE_FORMAT "%a, %b %d, %Y ( %H:%M:%S )"

// The current local time formatted with strftime() and format (C locale
// names for days and months). Empty when the text would not fit in 8191
// bytes.
BString LStringTime(const char* format);

// At every occurrence of del after the first character of *src, removes the
// text up to the next line break, and the line break too when remNL is set.
void RemoveLinesContaining(BString* src, BString del, bool remNL);

#endif
