// The one-way scrambler over the tables of EncrTables.h.
#ifndef _JUMBLER_SCRAMBLER_H
#define _JUMBLER_SCRAMBLER_H

#include <String.h>
#include <SupportDefs.h>

// The index of the first encr_a entry whose key is key, else of the end
// entry.
int32 FindEncr(BString key);

// The factor of the first encr_b entry that carries key (as its first or
// second key), times position; bytes that no entry carries have a factor of
// their own.
int32 FindBEN(BString key, int32 position);

// The scrambled text. withFloat adds, after each byte's substitution, the
// substitution of a number made from the byte's factor and position.
BString Convert(BString text, bool withFloat);

#endif
