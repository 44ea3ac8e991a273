/*
 * Holds one attribute's bytes and turns them into printable text. The type code picks how
 * getString reads the bytes, and the size bounds each read, so a number shorter than its type
 * comes out as "..." and is not read past its end. The object frees its bytes when destroyed but
 * only borrows the name, which must therefore outlive it.
 */
#include "Attribute.h"

#include "AttrTypes.h"

#include <TypeConstants.h>

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>


Attribute::Attribute()
	:
	name(NULL),
	type(0),
	size(0),
	text(NULL),
	data(NULL)
{
}


Attribute::Attribute(const char* name, long type, long long size,
	const char* text, void* data)
	:
	name(name),
	type((uint32)type),
	size(size),
	text(text),
	data(data)
{
}


Attribute::~Attribute()
{
	// The text member shares these bytes and must not be freed as well. An Attribute made without
	// data is fine here, since free ignores NULL.
	free(data);
}


// The value's bytes as the type's number, when there are enough of them.
template<typename Number>
static bool
ReadNumber(const void* data, int64 size, Number* number)
{
	// Longer values pass, and their first bytes are used in the machine's own order.
	if (data == NULL || size < (int64)sizeof(Number))
		return false;
	memcpy(number, data, sizeof(Number));
	return true;
}


char*
Attribute::getString()
{
	char buffer[64];
	// A case that cannot make text clears this and leaves the buffer unfilled, so the last line
	// must test it before copying the buffer.
	bool known = true;
	switch (type) {
		case B_BOOL_TYPE:
		case B_UINT8_TYPE:
		{
			uint8 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%u", (unsigned)value);
			break;
		}
		case B_INT8_TYPE:
		{
			int8 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%d", (int)value);
			break;
		}
		case B_INT16_TYPE:
		{
			int16 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%d", (int)value);
			break;
		}
		case B_UINT16_TYPE:
		{
			uint16 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%u", (unsigned)value);
			break;
		}
		case B_INT32_TYPE:
		{
			int32 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%" PRId32, value);
			break;
		}
		// Unsigned and 64-bit values are shown whole, never cut to a
		// signed 32-bit word.
		case B_UINT32_TYPE:
		{
			// Read as int32, 4000000000 would print as -294967296.
			uint32 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%" PRIu32, value);
			break;
		}
		case B_INT64_TYPE:
		{
			int64 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%" PRId64, value);
			break;
		}
		case B_UINT64_TYPE:
		{
			uint64 value;
			known = ReadNumber(data, size, &value);
			if (known)
				snprintf(buffer, sizeof(buffer), "%" PRIu64, value);
			break;
		}
		case B_TIME_TYPE:
		{
			// The platform's time_t is 32 bits; 64-bit times are read too.
			time_t when = 0;
			int64 wide;
			int32 narrow;
			// The size picks the width: 8 bytes or more are read as int64, 4 to 7 as int32, and
			// fewer give "...".
			if (size >= (int64)sizeof(int64) && ReadNumber(data, size, &wide))
				when = (time_t)wide;
			else if (ReadNumber(data, size, &narrow))
				when = (time_t)narrow;
			else
				known = false;
			struct tm local;
			if (known && localtime_r(&when, &local) == NULL)
				known = false;
			if (known) {
				// Years count from 1900 and months from 0, so 104 and 2 print as 2004/03.
				snprintf(buffer, sizeof(buffer),
					"%02d/%02d/%02d, %02d:%02d:%02d", local.tm_year + 1900,
					local.tm_mon + 1, local.tm_mday, local.tm_hour,
					local.tm_min, local.tm_sec);
			}
			break;
		}
		case B_STRING_TYPE:
		case B_MIME_TYPE:
		case B_MIME_STRING_TYPE:
		{
			// Up to the first zero byte, never past the value's end.
			if (text == NULL || size <= 0)
				return strdup("");
			// The check above keeps a negative size from turning into a huge length here.
			size_t length = strnlen(text, (size_t)size);
			return strndup(text, length);
		}
		default:
			known = false;
			break;
	}
	return strdup(known ? buffer : "...");
}


char*
Attribute::getName()
{
	return strdup(name != NULL ? name : "");
}


char*
Attribute::getType()
{
	const char* typeName = TypeName(type);
	if (typeName != NULL)
		return strdup(typeName);
	// This line goes out before the caller prints its own: 'zICO' gives "7a49434f O", the code in
	// hex and its lowest byte as a character.
	printf("%x %c\n", (unsigned)type, (char)(type & 0xff));
	return strdup("unknown");
}


const char*
Attribute::getName(const BMessage& info)
{
	const char* declared;
	for (int32 index = 0;
			info.FindString("attr:name", index, &declared) == B_OK; index++) {
		if (name != NULL && strcmp(declared, name) == 0) {
			const char* publicName;
			// Both fields are lists in the same order, so the index of the matching name also
			// finds its public name.
			if (info.FindString("attr:public_name", index, &publicName)
					== B_OK)
				return publicName;
			// The first match decides; without a public name the attribute's own name is returned.
			break;
		}
	}
	return name;
}
