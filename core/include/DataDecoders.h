// Conversions between texts, digits, bytes and IPv4 addresses, and the
// absolute path of an entry_ref.
#ifndef _Q_DATA_DECODERS_H
#define _Q_DATA_DECODERS_H

#include <Entry.h>
#include <String.h>
#include <SupportDefs.h>

// The absolute path of the entry ref names, a link at its end followed. Empty
// when the entry cannot be found.
BString decode_ref(entry_ref ref);

// 0 to 9 for exactly one decimal digit, -1 for any other text.
int GetNum(BString s);

// A decimal number of one to three digits, dots ignored, modulo 256; 0 for no
// digit or more than three. A character that is not a digit counts as -1.
uint8 ConvertToUint8(BString s);

// Four address bytes from dotted text, in the order of the text. Never
// NULL; the caller releases the array with delete[].
uint8* ConvertStringToIP(BString text);

// The four bytes as decimal numbers joined by ".".
BString ConvertIPToString(unsigned char* ip);

#endif
