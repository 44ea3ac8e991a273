// Fuzzes BMessage::Unflatten. Whatever it accepts must be a whole message
// in canonical form: flattening it again gives the input back, and the
// stream form reads the same.
//
// With VX_FUZZ_SEEDS set, the seed messages are written into that folder
// first.
#include <DataIO.h>
#include <FuzzSeed.h>
#include <Message.h>
#include <Messenger.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

std::vector<char>
FlattenMessage(const BMessage& message)
{
	// The buffer has exactly the size the message reports, so FlattenedSize() and Flatten() must
	// agree. A trap stops the process, which is how the fuzzer learns of a broken rule.
	std::vector<char> buffer(message.FlattenedSize());
	if (message.Flatten(buffer.data(), buffer.size()) != B_OK)
		__builtin_trap();
	return buffer;
}


void
WriteSeed(const char* folder, const char* name, const BMessage& message)
{
	std::vector<char> data = FlattenMessage(message);
	vxtest::WriteFuzzSeed(folder, name, data.data(), data.size());
}


void
WriteSeeds(const char* folder)
{
	BMessage empty;
	WriteSeed(folder, "empty", empty);

	BMessage every('evry');
	// Two values under one name, the second empty, give a field with several items of different
	// sizes.
	every.AddString("string", "text");
	every.AddString("string", "");
	every.AddInt8("int8", -8);
	every.AddInt16("int16", -16);
	every.AddInt32("int32", -32);
	every.AddInt64("int64", -64);
	every.AddBool("bool", true);
	every.AddFloat("float", 0.5f);
	every.AddDouble("double", -0.125);
	every.AddRect("rect", BRect(0, 1, 2, 3));
	every.AddPoint("point", BPoint(4, 5));
	every.AddColor("color", make_color(10, 20, 30, 40));
	every.AddMessenger("messenger", BMessenger());
	// The length is given because the data starts with a zero byte. The last argument says whether
	// items have a fixed size, as the two four-byte "fixed" items do.
	every.AddData("raw", B_RAW_TYPE, "\0\1\2", 3, false);
	every.AddData("fixed", 'FIXD', "abcd", 4, true);
	every.AddData("fixed", 'FIXD', "efgh", 4, true);
	// A ref in its flattened form: device, folder, name "n", path "/x/n".
	const char ref[] = "\1\0\0\0\0\0\0\0\2\0\0\0\0\0\0\0\1\0\0\0n\4\0\0\0/x/n";
	// The 29 bytes are 8 for the device, 8 for the folder, a length of 1 with "n" and a length of
	// 4 with "/x/n". The literal's own NUL is left out.
	every.AddData("ref", B_REF_TYPE, ref, sizeof(ref) - 1, false);
	every.AddSpecifier("Window", 2);
	WriteSeed(folder, "every-type", every);

	BMessage nested('nest');
	BMessage inner('innr');
	inner.AddMessage("deeper", &every);
	nested.AddMessage("inner", &inner);
	nested.AddMessage("inner", &empty);
	WriteSeed(folder, "nested", nested);

	BMessage many('many');
	for (int i = 0; i < 20; i++)
		many.AddInt32(("f" + std::to_string(i)).c_str(), i);
	WriteSeed(folder, "many-fields", many);
}


void
Exercise(const BMessage& message, int depth)
{
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		for (int32 j = 0; j < count; j++) {
			const void* data;
			ssize_t size;
			if (message.FindData(name, type, j, &data, &size) != B_OK)
				__builtin_trap();
			// The walk starts at depth 0 and opens messages down to depth 4. Deeper ones are still
			// fetched as raw data, but not unpacked, which bounds the recursion.
			if (type == B_MESSAGE_TYPE && depth < 4) {
				BMessage inner;
				if (message.FindMessage(name, j, &inner) != B_OK)
					__builtin_trap();
				Exercise(inner, depth + 1);
			}
			if (type == B_STRING_TYPE) {
				// Ends with its NUL (it may hold others before).
				const char* text;
				// The size from FindData() counts the NUL: "text" has size 5, so text[4] must be
				// 0.
				if (message.FindString(name, j, &text) != B_OK
					|| text[size - 1] != '\0')
					__builtin_trap();
			}
		}
	}
	int32 index;
	BMessage specifier;
	// The result is ignored, since a message need not have a specifier; the call is made only to
	// run the code on this input.
	message.GetCurrentSpecifier(&index, &specifier);
}

}


extern "C" int
LLVMFuzzerInitialize(int* argc, char*** argv)
{
	(void)argc;
	(void)argv;
	if (const char* folder = getenv("VX_FUZZ_SEEDS"))
		WriteSeeds(folder);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage message;
	status_t status = message.Unflatten((const char*)data, size);

	// The stream form runs before the first status is checked, so that it also meets input the
	// buffer form refuses.
	BMemoryIO stream(data, size);
	BMessage fromStream;
	status_t streamStatus = fromStream.Unflatten(&stream);

	if (status != B_OK) {
		// A refused input must leave the message empty with a code of 0, not half filled.
		if (!message.IsEmpty() || message.what != 0)
			__builtin_trap();
		return 0;
	}
	if (streamStatus != B_OK)
		__builtin_trap();
	std::vector<char> again = FlattenMessage(message);
	// The sizes are compared first, which keeps memcmp() within both buffers and catches trailing
	// bytes that were accepted but dropped.
	if (again.size() != size || memcmp(again.data(), data, size) != 0)
		__builtin_trap();
	if (FlattenMessage(fromStream) != again)
		__builtin_trap();
	Exercise(message, 0);
	return 0;
}
