// Names of the platform's type codes, as the attribute tools print them.
#ifndef _ATTR_TYPES_H
#define _ATTR_TYPES_H

#include <SupportDefs.h>

// The name of a type code, or NULL when the tools have none for it.
const char* TypeName(uint32 type);

// A new copy (the caller frees it) of the type's name, or of "0x%x" with
// the code when it has none.
char* getType(long type);

// Prints the program's usage text and ends it with -1. Each program
// defines its own.
void print_usage_and_die();

#endif
