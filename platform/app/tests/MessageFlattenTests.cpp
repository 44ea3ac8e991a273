// The flattened form: round trips of every type, the documented layout,
// and hostile input refused without harm.
#include <gtest/gtest.h>

#include <DataIO.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <private/AppPrivate.h>

#include <string.h>

#include <string>
#include <vector>

#include <TempRoot.h>

namespace {

// "n" and the number, for the fields a test adds in numbers.
std::string
FieldName(int i)
{
	return std::string("n").append(std::to_string(i));
}


std::vector<char>
Flatten(const BMessage& message)
{
	std::vector<char> buffer(message.FlattenedSize());
	EXPECT_EQ(message.Flatten(buffer.data(), buffer.size()), B_OK);
	return buffer;
}


BMessage
MessageOfEveryType()
{
	BMessage message('evry');
	message.AddString("string", "text");
	message.AddString("string", "");
	message.AddInt8("int8", -8);
	message.AddInt16("int16", -16);
	message.AddInt32("int32", -32);
	message.AddInt64("int64", -64);
	message.AddBool("bool", true);
	message.AddFloat("float", 0.5f);
	message.AddDouble("double", -0.125);
	message.AddRect("rect", BRect(0, 1, 2, 3));
	message.AddPoint("point", BPoint(4, 5));
	message.AddColor("color", make_color(10, 20, 30, 40));
	message.AddPointer("pointer", &message);
	message.AddMessenger("messenger", BMessenger());
	message.AddData("raw", B_RAW_TYPE, "\0\1\2", 3, false);
	message.AddData("fixed", 'FIXD', "abcd", 4, true);
	message.AddData("fixed", 'FIXD', "efgh", 4, true);
	BMessage inner('innr');
	inner.AddString("inner", "value");
	message.AddMessage("message", &inner);
	message.AddSpecifier("Thing", 3);
	return message;
}

}


TEST(MessageFlatten, EveryTypeRoundTripsThroughBuffersAndStreams)
{
	BMessage original = MessageOfEveryType();
	std::vector<char> flat = Flatten(original);

	BMessage fromBuffer;
	ASSERT_EQ(fromBuffer.Unflatten(flat.data(), flat.size()), B_OK);
	// Flattening again gives the very same bytes: nothing was lost.
	EXPECT_EQ(Flatten(fromBuffer), flat);
	EXPECT_EQ(fromBuffer.what, (uint32)'evry');

	BMessage fromUnsized;
	ASSERT_EQ(fromUnsized.Unflatten(flat.data()), B_OK);
	EXPECT_EQ(Flatten(fromUnsized), flat);

	BMallocIO stream;
	ssize_t written = 0;
	ASSERT_EQ(original.Flatten(&stream, &written), B_OK);
	EXPECT_EQ(written, (ssize_t)flat.size());
	// A second message after the first: the stream form reads exactly one.
	BMessage second('2nd ');
	ASSERT_EQ(second.Flatten(&stream), B_OK);
	stream.Seek(0, SEEK_SET);
	BMessage fromStream, secondBack;
	ASSERT_EQ(fromStream.Unflatten(&stream), B_OK);
	ASSERT_EQ(secondBack.Unflatten(&stream), B_OK);
	EXPECT_EQ(Flatten(fromStream), flat);
	EXPECT_EQ(secondBack.what, (uint32)'2nd ');

	// Spot checks of values after the trip.
	const char* text;
	ASSERT_EQ(fromStream.FindString("string", 1, &text), B_OK);
	EXPECT_STREQ(text, "");
	double number;
	ASSERT_EQ(fromStream.FindDouble("double", &number), B_OK);
	EXPECT_EQ(number, -0.125);
	void* pointer;
	ASSERT_EQ(fromStream.FindPointer("pointer", &pointer), B_OK);
	EXPECT_EQ(pointer, (void*)&original);
	bool fixedSize;
	type_code type;
	ASSERT_EQ(fromStream.GetInfo("fixed", &type, &fixedSize), B_OK);
	EXPECT_TRUE(fixedSize);
	ASSERT_EQ(fromStream.GetInfo("raw", &type, &fixedSize), B_OK);
	EXPECT_FALSE(fixedSize);
	int32 index;
	ASSERT_EQ(fromStream.GetCurrentSpecifier(&index), B_OK);
	EXPECT_EQ(index, 0);
}


TEST(MessageFlatten, RefsComeBackAsTheSameEntry)
{
	vxtest::TempRoot root;
	BFile file("/boot/home/refs-test", B_CREATE_FILE | B_WRITE_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	entry_ref ref, missing;
	ASSERT_EQ(get_ref_for_path("/boot/home/refs-test", &ref), B_OK);
	// A missing leaf in an existing folder is a good ref too.
	ASSERT_EQ(get_ref_for_path("/boot/home/not there", &missing), B_OK);

	BMessage message(B_REFS_RECEIVED);
	ASSERT_EQ(message.AddRef("refs", &ref), B_OK);
	ASSERT_EQ(message.AddRef("refs", &missing), B_OK);
	std::vector<char> flat = Flatten(message);
	BMessage back;
	ASSERT_EQ(back.Unflatten(flat.data(), flat.size()), B_OK);

	entry_ref found;
	ASSERT_EQ(back.FindRef("refs", &found), B_OK);
	EXPECT_TRUE(found == ref);
	EXPECT_STREQ(found.name, "refs-test");
	BPath path(&found);
	EXPECT_STREQ(path.Path(), "/boot/home/refs-test");
	ASSERT_EQ(back.FindRef("refs", 1, &found), B_OK);
	EXPECT_TRUE(found == missing);
	EXPECT_TRUE(back.HasRef("refs", 1));

	entry_ref other;
	ASSERT_EQ(get_ref_for_path("/boot/home", &other), B_OK);
	ASSERT_EQ(back.ReplaceRef("refs", 1, &other), B_OK);
	ASSERT_EQ(back.FindRef("refs", 1, &found), B_OK);
	EXPECT_TRUE(found == other);
}


// The layout written down beside the code, byte for byte.
TEST(MessageFlatten, LayoutIsTheDocumentedOne)
{
	BMessage message('abcd');
	message.AddInt32("n", 0x01020304);
	const unsigned char expected[] = {
		'V', 'X', 'M', '1', 65, 0, 0, 0,	// magic, total size
		'd', 'c', 'b', 'a', 0, 0, 0, 0,		// what, flags
		0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0,	// no specifier, one field
		0, 0, 0, 0, 0, 0, 0, 0,				// drop point
		0, 0, 0, 0, 0, 0, 0, 0,				// drop offset
		'G', 'N', 'O', 'L', 1, 0, 0, 0,		// 'LONG', fixed size
		1, 0, 0, 0, 1, 0, 0, 0, 'n',		// one value, name "n"
		4, 0, 0, 0, 4, 3, 2, 1				// value size, value
	};
	std::vector<char> flat = Flatten(message);
	ASSERT_EQ(flat.size(), sizeof(expected));
	EXPECT_EQ(memcmp(flat.data(), expected, sizeof(expected)), 0);
}


TEST(MessageFlatten, HostileInputIsRefusedAndLeavesTheMessageEmpty)
{
	BMessage sample('good');
	sample.AddString("s", "abc");
	sample.AddInt32("i", 7);
	std::vector<char> good = Flatten(sample);

	auto patched = [&](size_t offset, std::vector<unsigned char> bytes) {
		std::vector<char> data = good;
		for (size_t i = 0; i < bytes.size(); i++)
			data.at(offset + i) = (char)bytes[i];
		return data;
	};
	// Offsets: header 40; field "s" at 40: type, flags, count, name length,
	// name (1), value size at 57, value at 61 (4 bytes, "abc\0"); field "i"
	// at 65.
	struct Case {
		const char* label;
		std::vector<char> data;
	} cases[] = {
		{"empty", {}},
		{"bad magic", patched(0, {'X'})},
		{"total size too large", patched(4, {80})},
		{"total size too small", patched(4, {60})},
		{"unknown message flags", patched(12, {2})},
		{"field count beyond the data", patched(20, {0xff, 0xff, 0xff, 0x7f})},
		{"one field too many", patched(20, {3})},
		{"unknown field flags", patched(44, {2})},
		{"no values", patched(48, {0})},
		{"value count beyond the data", patched(48, {0xff, 0xff, 0xff, 0xff})},
		{"name past the end", patched(52, {0xff, 0xff, 0, 0})},
		{"name holding a NUL", patched(56, {0})},
		{"value size past the end", patched(57, {0xff, 0xff, 0xff, 0x0f})},
		{"string without its NUL", patched(64, {'d'})},
		{"int32 of the wrong size", patched(66 + 16 + 1, {3})},
		{"same name twice", patched(66 + 16, {'s'})},
		{"huge fixed item count", patched(66 + 8, {0xff, 0xff, 0xff, 0xff})},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		BMessage message('old ');
		message.AddInt32("old", 1);
		EXPECT_EQ(message.Unflatten(c.data.data(), c.data.size()),
			B_BAD_VALUE);
		EXPECT_TRUE(message.IsEmpty());
		EXPECT_EQ(message.what, 0u);

		BMemoryIO stream(c.data.data(), c.data.size());
		BMessage fromStream('old ');
		EXPECT_NE(fromStream.Unflatten(&stream), B_OK);
		EXPECT_TRUE(fromStream.IsEmpty());
	}

	// Every cut of a good message is refused.
	for (size_t size = 0; size < good.size(); size++) {
		BMessage message;
		EXPECT_EQ(message.Unflatten(good.data(), size), B_BAD_VALUE) << size;
		BMemoryIO stream(good.data(), size);
		EXPECT_NE(message.Unflatten(&stream), B_OK) << size;
	}
	// Trailing bytes are not part of the message.
	std::vector<char> longer = good;
	longer.push_back(0);
	BMessage message;
	EXPECT_EQ(message.Unflatten(longer.data(), longer.size()), B_BAD_VALUE);
}


TEST(MessageFlatten, EveryBitFlipIsRefusedOrReadsBackExactly)
{
	BMessage sample = MessageOfEveryType();
	std::vector<char> good = Flatten(sample);
	for (size_t bit = 0; bit < good.size() * 8; bit++) {
		std::vector<char> data = good;
		data[bit / 8] ^= (char)(1 << (bit % 8));
		BMessage message;
		if (message.Unflatten(data.data(), data.size()) != B_OK) {
			EXPECT_TRUE(message.IsEmpty());
			continue;
		}
		// Whatever was accepted is a whole message in canonical form.
		EXPECT_EQ(Flatten(message), data) << "bit " << bit;
	}
}


TEST(MessageFlatten, NestingIsBounded)
{
	BMessage message('leaf');
	int depth = 0;
	for (; depth < 100; depth++) {
		BMessage outer('nest');
		if (outer.AddMessage("inner", &message) != B_OK)
			break;
		message = outer;
	}
	EXPECT_GT(depth, 16);
	EXPECT_LT(depth, 100);
}


// A stream that claims a huge message but holds little must not make the
// reader allocate what it claims.
TEST(MessageFlatten, StreamSizeClaimsAreNotTrusted)
{
	BMallocIO stream;
	const unsigned char header[] = {'V', 'X', 'M', '1', 0xff, 0xff, 0xff, 0x3f};
	stream.Write(header, sizeof(header));
	std::vector<char> filler(1000, 0);
	stream.Write(filler.data(), filler.size());
	stream.Seek(0, SEEK_SET);
	BMessage message;
	EXPECT_EQ(message.Unflatten(&stream), B_BAD_VALUE);

	const unsigned char tooLarge[] = {'V', 'X', 'M', '1', 0xff, 0xff, 0xff,
		0xff};
	BMemoryIO large(tooLarge, sizeof(tooLarge));
	EXPECT_EQ(message.Unflatten(&large), B_BAD_VALUE);
}


TEST(MessageFlatten, DropInformationTravelsWithTheMessage)
{
	BMessage message(B_SIMPLE_DATA);
	EXPECT_FALSE(message.WasDropped());
	BPrivate::SetDropped(&message, BPoint(120, 45.5f), BPoint(3, 4));
	EXPECT_TRUE(message.WasDropped());
	BPoint offset;
	EXPECT_EQ(message.DropPoint(&offset), BPoint(120, 45.5f));
	EXPECT_EQ(offset, BPoint(3, 4));

	std::vector<char> flat = Flatten(message);
	BMessage back;
	ASSERT_EQ(back.Unflatten(flat.data(), flat.size()), B_OK);
	EXPECT_TRUE(back.WasDropped());
	EXPECT_EQ(back.DropPoint(&offset), BPoint(120, 45.5f));
	EXPECT_EQ(offset, BPoint(3, 4));
	BMessage copy(back);
	EXPECT_TRUE(copy.WasDropped());
}


// A message read from its flattened form takes the same changes as one
// built value by value, keeps found values in place while other fields
// change, and copies that outlive it keep their values.
TEST(MessageFlatten, AReadMessageChangesAndCopiesLikeABuiltOne)
{
	BMessage built = MessageOfEveryType();
	// Many small values take more room read than flattened.
	for (int i = 0; i < 300; i++)
		built.AddInt8("bytes", (int8)i);
	std::vector<char> flat = Flatten(built);
	BMessage* read = new BMessage;
	ASSERT_EQ(read->Unflatten(flat.data(), flat.size()), B_OK);
	EXPECT_EQ(Flatten(*read), flat);

	const char* text;
	ASSERT_EQ(read->FindString("string", &text), B_OK);

	// The same changes to both: in place, growing, shrinking, removing.
	for (BMessage* message : {&built, read}) {
		for (int i = 0; i < 40; i++)
			message->AddInt32(FieldName(i).c_str(), i);
		message->RemoveName("n3");
		ASSERT_EQ(message->ReplaceInt32("int32", 32), B_OK);
		ASSERT_EQ(message->ReplaceString("string", 1, "longer than before"),
			B_OK);
		ASSERT_EQ(message->AddData("fixed", 'FIXD', "ijkl", 4, true), B_OK);
		ASSERT_EQ(message->RemoveData("fixed", 0), B_OK);
		ASSERT_EQ(message->AddString("raw2", "new"), B_OK);
	}
	EXPECT_EQ(Flatten(*read), Flatten(built));
	// Untouched and same-size values did not move.
	EXPECT_STREQ(text, "text");

	BMessage copy(*read);
	BMessage assigned;
	assigned.AddString("before", "goes");
	assigned = *read;
	delete read;
	EXPECT_EQ(Flatten(copy), Flatten(built));
	EXPECT_EQ(Flatten(assigned), Flatten(built));
	const char* second;
	ASSERT_EQ(copy.FindString("string", 1, &second), B_OK);
	EXPECT_STREQ(second, "longer than before");
}


// Names short enough to be kept with their field and longer ones, in a
// message with enough fields to be looked up through its index: a read
// message renames, grows and looks them up as a built one does, values
// added again from the field itself come out whole, and a copy keeps its
// names when the original goes.
TEST(MessageFlatten, NamesOfEveryLengthLiveThroughRenamesAndCopies)
{
	const std::string names[] = {"a", std::string(15, 'b'),
		std::string(16, 'c'), std::string(40, 'd')};
	BMessage built('name');
	for (const std::string& name : names)
		ASSERT_EQ(built.AddString(name.c_str(), name.c_str()), B_OK);
	for (int i = 0; i < 30; i++)
		ASSERT_EQ(built.AddInt32(FieldName(i).c_str(), i), B_OK);
	std::vector<char> flat = Flatten(built);
	BMessage* read = new BMessage;
	ASSERT_EQ(read->Unflatten(flat.data(), flat.size()), B_OK);

	const std::string longer(33, 'e');
	for (BMessage* message : {&built, read}) {
		SCOPED_TRACE(message == read ? "read" : "built");
		// Short to long, long to short, and onto a name that gives way.
		ASSERT_EQ(message->Rename("a", longer.c_str()), B_OK);
		ASSERT_EQ(message->Rename(names[3].c_str(), "d"), B_OK);
		ASSERT_EQ(message->Rename(names[2].c_str(), "n5"), B_OK);
		// A value added again from where the field keeps it, until its
		// buffer has to grow.
		for (int i = 0; i < 20; i++) {
			const void* data;
			ssize_t size;
			ASSERT_EQ(message->FindData(names[1].c_str(), B_STRING_TYPE, i,
				&data, &size), B_OK);
			ASSERT_EQ(message->AddData(names[1].c_str(), B_STRING_TYPE, data,
				size, false), B_OK);
		}
		for (int i = 30; i < 60; i++) {
			ASSERT_EQ(message->AddInt32(FieldName(i).c_str(), i), B_OK);
		}
	}
	EXPECT_EQ(Flatten(*read), Flatten(built));

	BMessage copy(*read);
	delete read;
	EXPECT_EQ(Flatten(copy), Flatten(built));
	const char* text;
	ASSERT_EQ(copy.FindString(longer.c_str(), &text), B_OK);
	EXPECT_STREQ(text, "a");
	ASSERT_EQ(copy.FindString("d", &text), B_OK);
	EXPECT_EQ(std::string(text), names[3]);
	ASSERT_EQ(copy.FindString("n5", &text), B_OK);
	EXPECT_EQ(std::string(text), names[2]);
	ASSERT_EQ(copy.FindString(names[1].c_str(), 20, &text), B_OK);
	EXPECT_EQ(std::string(text), names[1]);
	EXPECT_FALSE(copy.HasData("a", B_ANY_TYPE));
	for (int i = 0; i < 60; i++) {
		std::string name = FieldName(i);
		EXPECT_EQ(copy.HasInt32(name.c_str()), i != 5) << name;
	}
	for (int32 i = 0; i < copy.CountNames(B_ANY_TYPE); i++) {
		char* name;
		ASSERT_EQ(copy.GetInfo(B_ANY_TYPE, i, &name, NULL, (int32*)NULL),
			B_OK);
		EXPECT_TRUE(copy.HasData(name, B_ANY_TYPE)) << name;
	}
}
