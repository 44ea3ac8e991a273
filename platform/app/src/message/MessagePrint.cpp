// PrintToStream(): one line for the message, then one per value.
//
//   BMessage 'abcd' (0x61626364), 2 fields
//     "name" 'CSTR' [0] "text"
//     "count" 'LONG' [0] 5 (0x00000005)
//     "sub" 'MSGG' [0] BMessage 'efgh' (0x65666768), 0 fields
#include <Message.h>

#include <ctype.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "LittleEndian.h"
#include "MessageData.h"

using namespace BPrivate;

// Takes the most significant byte first, so 0x61626364 becomes 'abcd' with its quotes. One
// unprintable byte switches the whole code to hexadecimal. The longer form, 0x and eight digits,
// needs 11 bytes with its NUL and fits in the 16.
static void
FormatCode(uint32 code, char text[16])
{
	char chars[4] = {(char)(code >> 24), (char)(code >> 16), (char)(code >> 8),
		(char)code};
	bool printable = true;
	// isprint() is undefined for negative values other than EOF, hence the cast for bytes of 0x80
	// and up.
	for (char c : chars)
		printable = printable && isprint((unsigned char)c);
	if (printable)
		snprintf(text, 16, "'%c%c%c%c'", chars[0], chars[1], chars[2], chars[3]);
	else
		snprintf(text, 16, "0x%08" PRIx32, code);
}


// Declared early because PrintValue() and PrintMessage() call each other for nested messages.
static void PrintMessage(const BMessage& message, int depth);


// Finishes the line that PrintMessage() began, so each path has to end with a newline. The cases
// for fixed-size types read their bytes without consulting the size, so the value must already be
// as long as its type asks.
static void
PrintValue(type_code type, const uint8* data, size_t size, int depth)
{
	switch (type) {
		case B_STRING_TYPE:
			// The stored size counts the terminating NUL: "text" has size 5 and prints 4
			// characters.
			printf("\"%.*s\"\n", (int)(size > 0 ? size - 1 : 0),
				(const char*)data);
			return;
		case B_BOOL_TYPE:
			printf("%s\n", data[0] ? "true" : "false");
			return;
		case B_INT8_TYPE:
			printf("%d\n", (int)(int8)data[0]);
			return;
		case B_INT16_TYPE:
			// The bytes fe ff combine to 0xfffe, which the int16 cast turns into -2.
			printf("%d\n", (int)(int16)(data[0] | (data[1] << 8)));
			return;
		case B_INT32_TYPE:
			printf("%" PRId32 " (0x%08" PRIx32 ")\n", (int32)GetLE32(data),
				GetLE32(data));
			return;
		case B_INT64_TYPE:
			printf("%" PRId64 "\n", (int64)GetLE64(data));
			return;
		case B_FLOAT_TYPE:
			printf("%g\n", GetLEFloat(data));
			return;
		case B_DOUBLE_TYPE:
		{
			double value;
			// Copied rather than cast, since a byte pointer promises no alignment for a double.
			memcpy(&value, data, sizeof(value));
			printf("%g\n", value);
			return;
		}
		case B_POINT_TYPE:
			printf("BPoint(x:%g, y:%g)\n", GetLEFloat(data),
				GetLEFloat(data + 4));
			return;
		case B_RECT_TYPE:
			printf("BRect(l:%g, t:%g, r:%g, b:%g)\n", GetLEFloat(data),
				GetLEFloat(data + 4), GetLEFloat(data + 8),
				GetLEFloat(data + 12));
			return;
		case B_RGB_COLOR_TYPE:
			printf("rgb_color(%u, %u, %u, %u)\n", data[0], data[1], data[2],
				data[3]);
			return;
		case B_POINTER_TYPE:
		{
			void* pointer;
			memcpy(&pointer, data, sizeof(pointer));
			printf("%p\n", pointer);
			return;
		}
		case B_MESSENGER_TYPE:
			printf("BMessenger(team %" PRId32 ", looper %" PRId32 ", handler %"
				PRId32 ")\n", (int32)GetLE32(data), (int32)GetLE32(data + 4),
				(int32)GetLE32(data + 8));
			return;
		case B_MESSAGE_TYPE:
		{
			BMessage message;
			if (message.Unflatten((const char*)data, size) == B_OK) {
				PrintMessage(message, depth + 1);
				return;
			}
			// A nested message that does not unflatten falls through to the byte dump below.
			break;
		}
		default:
			break;
	}
	printf("%zu bytes:", size);
	for (size_t i = 0; i < size && i < 16; i++)
		printf(" %02x", data[i]);
	printf(size > 16 ? " ...\n" : "\n");
}


static void
PrintMessage(const BMessage& message, int depth)
{
	const MessageData& data = MessageAccess::Data(message);
	char code[16];
	FormatCode(message.what, code);
	printf("BMessage %s (0x%08" PRIx32 "), %zu fields\n", code, message.what,
		data.fields.size());
	for (const MessageField& field : data.fields) {
		FormatCode(field.Type(), code);
		for (int32 i = 0; i < field.CountItems(); i++) {
			size_t size = 0;
			// An empty string padded to a width makes the indent: 2 spaces at depth 0, 4 for the
			// fields of a message nested once.
			const uint8* value = (const uint8*)field.ItemAt(i, &size);
			printf("%*s\"%s\" %s [%" PRId32 "] ", 2 * (depth + 1), "",
				field.Name(), code, i);
			PrintValue(field.Type(), value, size, depth);
		}
	}
}


void
BMessage::PrintToStream() const
{
	PrintMessage(*this, 0);
	fflush(stdout);
}
