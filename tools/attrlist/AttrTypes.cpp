/*
 * Turns attribute type codes into the short names the tools print, by searching one table in
 * order. TypeName gives NULL for a code the table lacks, and getType builds on it by writing such
 * a code in hex instead.
 */
#include "AttrTypes.h"

#include <TypeConstants.h>

#include <stdio.h>
#include <string.h>

namespace {

struct TypeNameEntry {
	uint32		code;
	const char*	name;
};

const TypeNameEntry kTypeNames[] = {
	{ B_ASCII_TYPE, "ascii" },
	{ B_BOOL_TYPE, "Bool" },
	{ B_REF_TYPE, "ref" },
	{ B_RAW_TYPE, "Raw" },
	{ B_ANY_TYPE, "any" },
	{ B_CHAR_TYPE, "Char" },
	{ B_STRING_TYPE, "Text" },
	{ B_MIME_TYPE, "MIME" },
	{ B_MIME_STRING_TYPE, "MIME str" },
	{ B_POINTER_TYPE, "pointer" },
	{ B_OBJECT_TYPE, "object" },
	{ B_MESSAGE_TYPE, "message" },
	{ B_MESSENGER_TYPE, "messenger" },
	{ B_TIME_TYPE, "Time" },
	{ B_INT8_TYPE, "Int-8" },
	{ B_INT16_TYPE, "Int-16" },
	{ B_INT32_TYPE, "Int-32" },
	{ B_INT64_TYPE, "Int-64" },
	{ B_UINT8_TYPE, "uint8" },
	{ B_UINT16_TYPE, "uint16" },
	{ B_UINT32_TYPE, "uint32" },
	{ B_UINT64_TYPE, "uint64" },
};

}	// namespace


const char*
TypeName(uint32 type)
{
	for (const TypeNameEntry& entry : kTypeNames) {
		if (entry.code == type)
			return entry.name;
	}
	return NULL;
}


char*
getType(long type)
{
	const char* name = TypeName((uint32)type);
	if (name != NULL)
		return strdup(name);
	char code[16];
	// A 32-bit code needs at most "0x", eight digits and the zero byte, 11 of the 16 bytes.
	snprintf(code, sizeof(code), "0x%x", (unsigned)(uint32)type);
	return strdup(code);
}
