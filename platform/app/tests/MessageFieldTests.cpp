// Fields of a message: every type through Add/Find/Has/Replace, insertion
// order, removal, and the error codes callers pass on.
#include <gtest/gtest.h>

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <PropertyInfo.h>
#include <String.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One type: how to add a value, check a found one and replace it.
struct TypeCase {
	const char* label;
	// The type code that GetInfo() must report for a field filled by "add" and "addOther".
	type_code type;
	// "add" appends the first value and "addOther" the second one. Called in that order on one
	// name they make a field of two values, which "check" relies on.
	std::function<status_t(BMessage&, const char*)> add;
	std::function<status_t(BMessage&, const char*)> addOther;
	// Finds index 0 and index 1 and checks they hold the first and the
	// other value.
	std::function<void(const BMessage&, const char*)> check;
	// Writes the first value at the given index and passes the status on, so that a test can also
	// use it with an index or a name that does not exist.
	std::function<status_t(BMessage&, const char*, int32)> replace;
	std::function<bool(const BMessage&, const char*, int32)> has;
	// After replace(index 1), index 1 holds the first value again.
	std::function<void(const BMessage&, const char*)> checkReplaced;
};


// Builds the table that the test below walks through. The entries are aggregates, so the functions
// in each must stand in the order of TypeCase's fields; "add" and "addOther" share a signature,
// and swapping them would still compile.
std::vector<TypeCase>
AllTypes()
{
	std::vector<TypeCase> cases;
// Makes one entry from the method name's suffix: Int8 gives AddInt8, FindInt8, ReplaceInt8 and
// HasInt8. The lambdas capture nothing; A and B are pasted into each as expressions and evaluated
// anew there. decltype(A) gives the type of the variables, so A needs its cast where a plain
// literal would have another type, as in (int8)-7.
#define FIXED_CASE(Label, Type, Code, A, B) \
	cases.push_back({Label, Code, \
		[](BMessage& m, const char* n) { return m.Add##Type(n, A); }, \
		[](BMessage& m, const char* n) { return m.Add##Type(n, B); }, \
		[](const BMessage& m, const char* n) { \
			decltype(A) first{}, second{}, noIndex{}; \
			ASSERT_EQ(m.Find##Type(n, &noIndex), B_OK); \
			ASSERT_EQ(m.Find##Type(n, 0, &first), B_OK); \
			ASSERT_EQ(m.Find##Type(n, 1, &second), B_OK); \
			EXPECT_TRUE(noIndex == (A)); \
			EXPECT_TRUE(first == (A)); \
			EXPECT_TRUE(second == (B)); \
		}, \
		[](BMessage& m, const char* n, int32 i) \
			{ return m.Replace##Type(n, i, A); }, \
		[](const BMessage& m, const char* n, int32 i) \
			{ return m.Has##Type(n, i); }, \
		[](const BMessage& m, const char* n) { \
			decltype(A) second{}; \
			ASSERT_EQ(m.Find##Type(n, 1, &second), B_OK); \
			EXPECT_TRUE(second == (A)); \
		}})

	// The first value of each numeric case differs from zero. The variables in the check start at
	// zero, so a find that returned B_OK without writing anything would be noticed.
	FIXED_CASE("int8", Int8, B_INT8_TYPE, (int8)-7, (int8)120);
	FIXED_CASE("int16", Int16, B_INT16_TYPE, (int16)-30000, (int16)4242);
	FIXED_CASE("int32", Int32, B_INT32_TYPE, (int32)-5, (int32)0x7fffffff);
	// 1 << 40 does not fit in 32 bits, so a value cut down to an int32 on its way would come back
	// as 0.
	FIXED_CASE("int64", Int64, B_INT64_TYPE, (int64)-1, (int64)1 << 40);
	FIXED_CASE("bool", Bool, B_BOOL_TYPE, true, false);
	// 1.5, -0.25 and 3.25 are exact in binary, so comparing them with == is fine. 1e300 is beyond
	// the range of a float and would not survive a detour through one.
	FIXED_CASE("float", Float, B_FLOAT_TYPE, 1.5f, -0.25f);
	FIXED_CASE("double", Double, B_DOUBLE_TYPE, 3.25, 1e300);
	FIXED_CASE("rect", Rect, B_RECT_TYPE, BRect(1, 2, 3, 4),
		BRect(-5, 0, 10.5f, 7));
	FIXED_CASE("point", Point, B_POINT_TYPE, BPoint(1, 2), BPoint(-3, 4.5f));
	FIXED_CASE("color", Color, B_RGB_COLOR_TYPE, make_color(1, 2, 3, 4),
		make_color(255, 0, 128, 255));
	// Static because the lambdas capture nothing and still have to name them when they run, after
	// this function has returned. Just the addresses matter; nothing reads the ints.
	static int sA, sB;
	FIXED_CASE("pointer", Pointer, B_POINTER_TYPE, (void*)&sA, (void*)&sB);
#undef FIXED_CASE

	// Strings go in once as a C string and once as a BString, and come out through both forms of
	// FindString(), with and without an index. The two values differ in length, so replacing the
	// second one with "first" also changes the size of a stored item.
	cases.push_back({"string", B_STRING_TYPE,
		[](BMessage& m, const char* n) { return m.AddString(n, "first"); },
		[](BMessage& m, const char* n) {
			return m.AddString(n, BString("second, longer"));
		},
		[](const BMessage& m, const char* n) {
			const char* first = NULL;
			BString second;
			ASSERT_EQ(m.FindString(n, &first), B_OK);
			EXPECT_STREQ(first, "first");
			ASSERT_EQ(m.FindString(n, 1, &second), B_OK);
			EXPECT_STREQ(second.String(), "second, longer");
			BString noIndex;
			ASSERT_EQ(m.FindString(n, &noIndex), B_OK);
			EXPECT_STREQ(noIndex.String(), "first");
		},
		[](BMessage& m, const char* n, int32 i) {
			return m.ReplaceString(n, i, "first");
		},
		[](const BMessage& m, const char* n, int32 i) {
			return m.HasString(n, i);
		},
		[](const BMessage& m, const char* n) {
			const char* second = NULL;
			ASSERT_EQ(m.FindString(n, 1, &second), B_OK);
			EXPECT_STREQ(second, "first");
		}});

	cases.push_back({"message", B_MESSAGE_TYPE,
		[](BMessage& m, const char* n) {
			BMessage inner('innr');
			inner.AddInt32("depth", 1);
			return m.AddMessage(n, &inner);
		},
		[](BMessage& m, const char* n) {
			// Two levels deep: 'othr' holds 'deep' as "child", which holds the text. The check
			// goes down the same way, so the nested message has to be stored with its own fields
			// and not just its "what".
			BMessage inner('othr');
			BMessage innermost('deep');
			innermost.AddString("text", "down here");
			inner.AddMessage("child", &innermost);
			return m.AddMessage(n, &inner);
		},
		[](const BMessage& m, const char* n) {
			BMessage first, second, child;
			ASSERT_EQ(m.FindMessage(n, &first), B_OK);
			EXPECT_EQ(first.what, (uint32)'innr');
			int32 depth = 0;
			EXPECT_EQ(first.FindInt32("depth", &depth), B_OK);
			EXPECT_EQ(depth, 1);
			ASSERT_EQ(m.FindMessage(n, 1, &second), B_OK);
			EXPECT_EQ(second.what, (uint32)'othr');
			ASSERT_EQ(second.FindMessage("child", &child), B_OK);
			const char* text = NULL;
			EXPECT_EQ(child.FindString("text", &text), B_OK);
			EXPECT_STREQ(text, "down here");
		},
		[](BMessage& m, const char* n, int32 i) {
			BMessage inner('innr');
			inner.AddInt32("depth", 1);
			return m.ReplaceMessage(n, i, &inner);
		},
		[](const BMessage& m, const char* n, int32 i) {
			return m.HasMessage(n, i);
		},
		[](const BMessage& m, const char* n) {
			BMessage second;
			ASSERT_EQ(m.FindMessage(n, 1, &second), B_OK);
			EXPECT_EQ(second.what, (uint32)'innr');
		}});

	cases.push_back({"raw data", 'iICO',
		[](BMessage& m, const char* n) {
			// The last argument says that the items are not of a fixed size. The field needs that,
			// as its values are 3 and 2 bytes long.
			return m.AddData(n, 'iICO', "\x01\x02\x03", 3, false);
		},
		[](BMessage& m, const char* n) {
			// The value starts with a zero byte, so its length has to come from the size passed
			// in; treated as a C string it would be empty.
			return m.AddData(n, 'iICO', "\x00\xff", 2, false);
		},
		[](const BMessage& m, const char* n) {
			const void* data;
			ssize_t size;
			ASSERT_EQ(m.FindData(n, 'iICO', &data, &size), B_OK);
			ASSERT_EQ(size, 3);
			EXPECT_EQ(memcmp(data, "\x01\x02\x03", 3), 0);
			// B_ANY_TYPE finds the item without naming its type, while the call above asks for the
			// exact one.
			ASSERT_EQ(m.FindData(n, B_ANY_TYPE, 1, &data, &size), B_OK);
			ASSERT_EQ(size, 2);
			EXPECT_EQ(memcmp(data, "\x00\xff", 2), 0);
		},
		[](BMessage& m, const char* n, int32 i) {
			return m.ReplaceData(n, 'iICO', i, "\x01\x02\x03", 3);
		},
		[](const BMessage& m, const char* n, int32 i) {
			return m.HasData(n, 'iICO', i);
		},
		[](const BMessage& m, const char* n) {
			const void* data;
			ssize_t size;
			ASSERT_EQ(m.FindData(n, 'iICO', 1, &data, &size), B_OK);
			ASSERT_EQ(size, 3);
			EXPECT_EQ(memcmp(data, "\x01\x02\x03", 3), 0);
		}});
	return cases;
}

}


// Takes each type through the same steps on a fresh message. Their order matters: "check" expects
// the first and the other value, while "checkReplaced" holds once index 1 was overwritten, so the
// copy is made after that and compared with "checkReplaced" too.
TEST(MessageFields, EveryTypeAddsFindsReplacesAndTests)
{
	for (const TypeCase& c : AllTypes()) {
		SCOPED_TRACE(c.label);
		BMessage message('test');
		// Names may be any text, paths and colons included.
		const char* name = "/boot/home/some:field";
		ASSERT_EQ(c.add(message, name), B_OK);
		ASSERT_EQ(c.addOther(message, name), B_OK);

		type_code type = 0;
		int32 count = 0;
		ASSERT_EQ(message.GetInfo(name, &type, &count), B_OK);
		EXPECT_EQ(type, c.type);
		EXPECT_EQ(count, 2);
		c.check(message, name);

		EXPECT_TRUE(c.has(message, name, 1));
		// The field holds two values, so index 2 is the first one past the end.
		EXPECT_FALSE(c.has(message, name, 2));
		EXPECT_FALSE(c.has(message, "missing", 0));

		ASSERT_EQ(c.replace(message, name, 1), B_OK);
		c.checkReplaced(message, name);
		// Replacing never appends: an index one past the end is refused as a bad index, and a
		// missing name is told apart from it.
		EXPECT_EQ(c.replace(message, name, 2), B_BAD_INDEX);
		EXPECT_EQ(c.replace(message, "missing", 0), B_NAME_NOT_FOUND);

		// A copy is the same and independent of the original.
		BMessage copy(message);
		c.checkReplaced(copy, name);
		message.MakeEmpty();
		// The original is empty by now, so a copy that shared its fields without keeping them
		// would fail here.
		c.checkReplaced(copy, name);
	}
}


TEST(MessageFields, ErrorCodes)
{
	BMessage message('errs');
	ASSERT_EQ(message.AddInt32("number", 1), B_OK);
	ASSERT_EQ(message.AddString("text", "a"), B_OK);

	int32 value;
	const char* text;
	BRect rect;
	const void* data;
	ssize_t size;
	// The calls run while the array is being filled, in the order they are written, all on the
	// same message. Each one is meant to fail; one that succeeded could change what the later ones
	// see. The results are compared afterwards, with the label naming the case.
	struct Case {
		const char* label;
		status_t result;
		status_t expected;
	} cases[] = {
		{"find missing", message.FindInt32("nothing", &value),
			B_NAME_NOT_FOUND},
		{"find past the end", message.FindInt32("number", 1, &value),
			B_BAD_INDEX},
		{"find negative index", message.FindInt32("number", -1, &value),
			B_BAD_INDEX},
		{"find wrong type", message.FindString("number", &text), B_BAD_TYPE},
		{"find rect in int32", message.FindRect("number", &rect), B_BAD_TYPE},
		{"find data wrong type", message.FindData("text", B_INT32_TYPE, &data,
			&size), B_BAD_TYPE},
		{"add of another type", message.AddString("number", "x"), B_BAD_TYPE},
		{"replace missing", message.ReplaceInt32("nothing", 2),
			B_NAME_NOT_FOUND},
		{"replace past the end", message.ReplaceInt32("number", 1, 2),
			B_BAD_INDEX},
		{"replace wrong type", message.ReplaceString("number", "x"),
			B_BAD_TYPE},
		{"remove missing", message.RemoveData("nothing"), B_NAME_NOT_FOUND},
		{"remove past the end", message.RemoveData("number", 3), B_BAD_INDEX},
		{"remove name missing", message.RemoveName("nothing"),
			B_NAME_NOT_FOUND},
		{"info missing", message.GetInfo("nothing", NULL, (int32*)NULL),
			B_NAME_NOT_FOUND},
		{"info by type, none of it", message.GetInfo(B_RECT_TYPE, 0, NULL,
			NULL), B_BAD_TYPE},
		{"info by type, past the end", message.GetInfo(B_INT32_TYPE, 1, NULL,
			NULL), B_BAD_INDEX},
		{"known type of the wrong size", message.AddData("odd", B_INT32_TYPE,
			"ab", 2), B_BAD_VALUE},
		{"string without its NUL", message.AddData("odd", B_STRING_TYPE,
			"ab", 2), B_BAD_VALUE},
		{"fixed size field, other size", message.AddData("number",
			B_INT32_TYPE, "abcdefgh", 8), B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		EXPECT_EQ(c.result, c.expected);
	}
	// The failed calls changed nothing.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	// Still 1: the refused replacements would have written 2 or a string.
	ASSERT_EQ(message.FindInt32("number", &value), B_OK);
	EXPECT_EQ(value, 1);
}


// Names, types and counts are read back by index and compared with a list kept alongside, first
// from the message itself and then from a flattened and unflattened copy.
TEST(MessageFields, KeepInsertionOrderThroughRemovalsAndManyFields)
{
	BMessage message;
	std::vector<std::string> expected;
	// More fields than the lookup keeps in a plain list.
	for (int i = 0; i < 40; i++) {
		// The names count down from "field 39" to "field 0", so an order sorted by name would not
		// pass for the order of insertion.
		std::string name = "field " + std::to_string(39 - i);
		if (i % 3 == 0)
			ASSERT_EQ(message.AddString(name.c_str(), "x"), B_OK);
		else
			ASSERT_EQ(message.AddInt32(name.c_str(), i), B_OK);
		expected.push_back(name);
	}
	ASSERT_EQ(message.RemoveName("field 20"), B_OK);
	// Name and position add up to 39, so "field 20" was added at i = 19.
	expected.erase(expected.begin() + 19);
	ASSERT_EQ(message.AddBool("last", true), B_OK);
	expected.push_back("last");

	// 40 fields, less the one removed, plus "last": 40 again.
	ASSERT_EQ(message.CountNames(B_ANY_TYPE), (int32)expected.size());
	for (int32 i = 0; i < (int32)expected.size(); i++) {
		char* name;
		type_code type;
		int32 count;
		ASSERT_EQ(message.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK);
		// A comparison with std::string, so it is the text that counts and not the pointer.
		EXPECT_EQ(expected[i], name);
		EXPECT_EQ(count, 1);
	}
	// Every name is still found after the index was rebuilt.
	for (const std::string& name : expected)
		EXPECT_TRUE(message.HasData(name.c_str(), B_ANY_TYPE)) << name;
	// Strings were added where i is a multiple of 3: 0, 3, ... 39, which makes 14. The removed
	// field was an int32 (19 % 3 is 1) and "last" is a bool, so neither changes the count.
	EXPECT_EQ(message.CountNames(B_STRING_TYPE), 14);

	// The same order comes back from the flattened form.
	std::vector<char> buffer(message.FlattenedSize());
	ASSERT_EQ(message.Flatten(buffer.data(), buffer.size()), B_OK);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(buffer.data(), buffer.size()), B_OK);
	for (int32 i = 0; i < (int32)expected.size(); i++) {
		char* name;
		ASSERT_EQ(copy.GetInfo(B_ANY_TYPE, i, &name, NULL, (int32*)NULL),
			B_OK);
		EXPECT_EQ(expected[i], name);
	}
}


TEST(MessageFields, RemoveDataMovesLaterValuesDown)
{
	BMessage message('rmov');
	for (int32 i = 0; i < 5; i++)
		message.AddInt32("values", i * 10);
	// With their NULs these take 2, 3 and 4 bytes, so an item's place cannot be worked out from
	// its index times one size.
	message.AddString("texts", "a");
	message.AddString("texts", "bb");
	message.AddString("texts", "ccc");

	// Takes out the 10 at index 1; 20, 30 and 40 each move down by one.
	ASSERT_EQ(message.RemoveData("values", 1), B_OK);
	int32 expected[] = {0, 20, 30, 40};
	int32 count;
	ASSERT_EQ(message.GetInfo("values", NULL, &count), B_OK);
	ASSERT_EQ(count, 4);
	for (int32 i = 0; i < 4; i++) {
		int32 value;
		ASSERT_EQ(message.FindInt32("values", i, &value), B_OK);
		EXPECT_EQ(value, expected[i]);
	}

	// Values of other sizes move down the same way, and a pointer found
	// after the change is good.
	ASSERT_EQ(message.RemoveData("texts", 0), B_OK);
	const char* text;
	// Looked up again after the removal instead of using a pointer from before it: the change was
	// to this very field.
	ASSERT_EQ(message.FindString("texts", 0, &text), B_OK);
	EXPECT_STREQ(text, "bb");
	ASSERT_EQ(message.FindString("texts", 1, &text), B_OK);
	EXPECT_STREQ(text, "ccc");

	// Removing the last value removes the field.
	ASSERT_EQ(message.RemoveData("texts", 1), B_OK);
	// What was index 1 went first, so index 0 is now the one value left.
	ASSERT_EQ(message.RemoveData("texts", 0), B_OK);
	EXPECT_FALSE(message.HasString("texts"));
	EXPECT_EQ(message.GetInfo("texts", NULL, (int32*)NULL), B_NAME_NOT_FOUND);

	// MakeEmpty keeps "what".
	EXPECT_FALSE(message.IsEmpty());
	// "values" still has its four items here, so there is something to empty.
	ASSERT_EQ(message.MakeEmpty(), B_OK);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.what, (uint32)'rmov');
}


TEST(MessageFields, FoundPointersStayValidWhileOtherFieldsGrow)
{
	BMessage message;
	ASSERT_EQ(message.AddString("name", "kept in place"), B_OK);
	const char* name;
	// Found before the other fields are added and read after them, without another lookup in
	// between.
	ASSERT_EQ(message.FindString("name", &name), B_OK);
	// Other fields come and go; the string's own field is untouched.
	for (int i = 0; i < 100; i++)
		message.AddInt32(std::string("n").append(std::to_string(i)).c_str(), i);
	message.RemoveName("n5");
	EXPECT_STREQ(name, "kept in place");
}


TEST(MessageFields, FixedSizeDataAndItsItems)
{
	// The launcher's coded store: 4-byte items in one fixed-size field.
	BMessage message;
	// The type code 'code' is not one of the system's, so the item size is set by the data: 4
	// bytes each. The "true" in the call makes the size fixed, and the 3 is the number of items to
	// expect.
	uint32 items[] = {0x11223344, 0x55667788, 0x99aabbcc};
	for (uint32 item : items)
		ASSERT_EQ(message.AddData("codes", 'code', &item, sizeof(item), true,
			3), B_OK);
	bool fixedSize = false;
	type_code type;
	ASSERT_EQ(message.GetInfo("codes", &type, &fixedSize), B_OK);
	EXPECT_TRUE(fixedSize);
	EXPECT_EQ(type, (type_code)'code');
	uint32 other = 7;
	ASSERT_EQ(message.ReplaceData("codes", 'code', 2, &other, sizeof(other)),
		B_OK);
	// Two bytes do not fit a field of 4-byte items, and the refusal leaves the field usable: index
	// 2 is read back as 7 further down.
	EXPECT_EQ(message.ReplaceData("codes", 'code', 0, "ab", 2), B_BAD_VALUE);

	// A raw block of 200 bytes, as the TV viewer carries.
	char block[200];
	for (int i = 0; i < 200; i++)
		block[i] = (char)i;
	ASSERT_EQ(message.AddData("dormant_node_info", B_RAW_TYPE, block,
		sizeof(block)), B_OK);
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("dormant_node_info", B_RAW_TYPE, &data, &size),
		B_OK);
	ASSERT_EQ(size, 200);
	EXPECT_EQ(memcmp(data, block, 200), 0);
	ASSERT_EQ(message.FindData("codes", 'code', 2, &data, &size), B_OK);
	EXPECT_EQ(*(const uint32*)data, 7u);

	// A truth value in 32 bits survives flattening; other sizes are no
	// truth values.
	uint32 truth = 1;
	// Four bytes are accepted for a bool here, although AddBool() stores a bool. The size has to
	// come back as 4 after unflattening, not shortened to one byte.
	ASSERT_EQ(message.AddData("P_SHOW_APPS", B_BOOL_TYPE, &truth, 4, true, 1),
		B_OK);
	EXPECT_EQ(message.AddData("half", B_BOOL_TYPE, &truth, 2), B_BAD_VALUE);
	ssize_t flatSize = message.FlattenedSize();
	std::vector<char> flat(flatSize);
	ASSERT_EQ(message.Flatten(flat.data(), flatSize), B_OK);
	BMessage copy;
	// This form gets no length, so the size has to be read from the flattened data itself.
	ASSERT_EQ(copy.Unflatten(flat.data()), B_OK);
	ASSERT_EQ(copy.FindData("P_SHOW_APPS", B_BOOL_TYPE, &data, &size), B_OK);
	ASSERT_EQ(size, 4);
	EXPECT_EQ(*(const uint32*)data, 1u);
}


TEST(MessageFields, MessengersPropertyInfoAndGetInfoByType)
{
	BMessage message;
	BMessenger empty;
	ASSERT_EQ(message.AddMessenger("target", empty), B_OK);
	BMessenger found;
	ASSERT_EQ(message.FindMessenger("target", &found), B_OK);
	// An unset messenger can be stored and found like any other; it comes back equal to the one
	// put in, and still not valid.
	EXPECT_TRUE(found == empty);
	EXPECT_FALSE(found.IsValid());

	// The empty entry ends the table, and is not counted as a property below. The table is static,
	// so it stays valid for as long as "info" may refer to it.
	static property_info properties[] = {
		{"PopUpMenu", {B_GET_PROPERTY, B_SET_PROPERTY}, {B_DIRECT_SPECIFIER},
			"The pop-up menu", 7, {B_STRING_TYPE}, {}, {}},
		{}
	};
	BPropertyInfo info(properties);
	ASSERT_EQ(message.AddFlat("messages", &info), B_OK);
	BPropertyInfo back;
	EXPECT_TRUE(message.HasFlat("messages", &back));
	ASSERT_EQ(message.FindFlat("messages", &back), B_OK);
	ASSERT_EQ(back.CountProperties(), 1);
	EXPECT_STREQ(back.Properties()[0].name, "PopUpMenu");
	EXPECT_EQ(back.Properties()[0].commands[1], (uint32)B_SET_PROPERTY);
	EXPECT_EQ(back.Properties()[0].extra_data, 7u);
	EXPECT_STREQ(back.Properties()[0].usage, "The pop-up menu");

	char* name;
	type_code type;
	int32 count;
	// The index counts among the fields of the type asked for. "target" was added earlier but is a
	// messenger, so "messages" is at index 0.
	ASSERT_EQ(message.GetInfo(B_PROPERTY_INFO_TYPE, 0, &name, &type, &count),
		B_OK);
	EXPECT_STREQ(name, "messages");
	EXPECT_EQ(count, 1);
	EXPECT_EQ(message.CountNames(B_MESSENGER_TYPE), 1);
}


// Specifiers are pushed as Frame, Window, View and read from the last one back, so "expected"
// lists them in reverse. The three forms of AddSpecifier() give a direct, an index and a name
// specifier.
TEST(MessageFields, SpecifiersStackAndPop)
{
	BMessage message(B_GET_PROPERTY);
	EXPECT_FALSE(message.HasSpecifiers());
	ASSERT_EQ(message.AddSpecifier("Frame"), B_OK);
	ASSERT_EQ(message.AddSpecifier("Window", 2), B_OK);
	ASSERT_EQ(message.AddSpecifier("View", "status"), B_OK);
	EXPECT_TRUE(message.HasSpecifiers());

	struct Expected {
		int32 form;
		const char* property;
	} expected[] = {
		{B_NAME_SPECIFIER, "View"},
		{B_INDEX_SPECIFIER, "Window"},
		{B_DIRECT_SPECIFIER, "Frame"},
	};
	for (int32 i = 0; i < 3; i++) {
		int32 index, form;
		const char* property;
		BMessage specifier;
		ASSERT_EQ(message.GetCurrentSpecifier(&index, &specifier, &form,
			&property), B_OK);
		// The current index starts at 2, the last one added, and each PopSpecifier() lowers it by
		// one: 2, 1, 0.
		EXPECT_EQ(index, 2 - i);
		EXPECT_EQ(form, expected[i].form);
		EXPECT_STREQ(property, expected[i].property);
		// Without a message of the caller's, the property is still there.
		ASSERT_EQ(message.GetCurrentSpecifier(&index, NULL, &form,
			&property), B_OK);
		EXPECT_STREQ(property, expected[i].property);
		ASSERT_EQ(message.PopSpecifier(), B_OK);
	}
	int32 index;
	// With all three popped there is no current specifier; the call fails but still sets the
	// index, to -1.
	EXPECT_EQ(message.GetCurrentSpecifier(&index), B_BAD_SCRIPT_SYNTAX);
	EXPECT_EQ(index, -1);
	EXPECT_EQ(message.SetCurrentSpecifier(5), B_BAD_INDEX);
	// Popping moved the current index and left the specifiers in the message, so index 1 can be
	// made current again. Index 5 was refused because just three were added.
	EXPECT_EQ(message.SetCurrentSpecifier(1), B_OK);
	EXPECT_TRUE(message.HasSpecifiers());
}
