// BString searches and ordering.
#include <String.h>

#include <List.h>

#include <gtest/gtest.h>


namespace {

TEST(StringFind, FirstAtOrAfterTheOffset)
{
	const BString string("abcabc");
	// The offset itself counts: "b" from 1 is found at 1, from 2 only at 4. "bc" from 5 fails, as
	// one byte is left. An empty needle is found right at the offset.
	struct {
		const char* needle;
		int32 from;
		int32 expected;
	} cases[] = {
		{"b", 0, 1},
		{"b", 1, 1},
		{"b", 2, 4},
		{"bc", 4, 4},
		{"bc", 5, B_ERROR},
		{"b", 6, B_ERROR},
		{"b", 7, B_ERROR},
		{"b", -1, B_ERROR},
		{"x", 0, B_ERROR},
		{"abcabcd", 0, B_ERROR},
		{"", 0, 0},
		{"", 3, 3},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.expected, string.FindFirst(c.needle, c.from))
			<< c.needle << " from " << c.from;
		EXPECT_EQ(c.expected, string.FindFirst(BString(c.needle), c.from))
			<< c.needle << " from " << c.from;
		// The char overload can only repeat the rows whose needle is a single byte.
		if (strlen(c.needle) == 1) {
			EXPECT_EQ(c.expected, string.FindFirst(c.needle[0], c.from))
				<< c.needle << " from " << c.from;
		}
	}
	EXPECT_EQ(2, string.FindFirst("ca"));
	// A NULL needle is a bad argument, told apart from B_ERROR for text that is not found.
	EXPECT_EQ(B_BAD_VALUE, string.FindFirst((const char*)NULL));
	EXPECT_EQ(B_ERROR, BString().FindFirst("a"));
}


TEST(StringFind, LastWhollyBeforeTheOffset)
{
	const BString string("abcabc");
	// The match must end at or before the offset. "bc" at 4 ends at 6, so 5 already falls back to
	// the one at 1; that one ends at 3, so 2 finds nothing. An offset of 100 acts like the end of
	// the text.
	struct {
		const char* needle;
		int32 before;
		int32 expected;
	} cases[] = {
		{"bc", 6, 4},
		{"bc", 5, 1},
		{"bc", 3, 1},
		{"bc", 2, B_ERROR},
		{"b", 100, 4},
		{"b", 4, 1},
		{"a", 0, B_ERROR},
		{"a", -1, B_ERROR},
		{"x", 6, B_ERROR},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.expected, string.FindLast(c.needle, c.before))
			<< c.needle << " before " << c.before;
		EXPECT_EQ(c.expected, string.FindLast(BString(c.needle), c.before))
			<< c.needle << " before " << c.before;
		if (strlen(c.needle) == 1) {
			EXPECT_EQ(c.expected, string.FindLast(c.needle[0], c.before))
				<< c.needle << " before " << c.before;
		}
	}
	EXPECT_EQ(4, string.FindLast("bc"));
	EXPECT_EQ(5, string.FindLast('c'));
	EXPECT_EQ(B_BAD_VALUE, string.FindLast((const char*)NULL));
}


// Reduces a comparison to -1, 0 or 1, since only its sign is checked and not its size.
int
Sign(int value)
{
	return (value > 0) - (value < 0);
}


TEST(StringOrder, ComparesBytesUnsigned)
{
	// With signed chars 0x80 would be negative and sort before 0x7f; the rows with high bytes
	// catch that.
	struct {
		const char* a;
		const char* b;
		int sign;
	} cases[] = {
		{"", "", 0},
		{"a", "b", -1},
		{"a", "ab", -1},
		{"ab", "a", 1},
		{"B", "a", -1},
		{"z", "\xc3\xa4", -1},
		{"\x7f", "\x80", -1},
		{"same", "same", 0},
	};
	for (const auto& c : cases) {
		BString a(c.a);
		BString b(c.b);
		SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b
			<< '"');
		EXPECT_EQ(c.sign, Sign(a.Compare(b)));
		EXPECT_EQ(c.sign, Sign(a.Compare(c.b)));
		EXPECT_EQ(c.sign, Sign(Compare(a, b)));
		// Each operator's answer follows from the sign: for "a" and "ab" it is -1, so <, <= and !=
		// hold and the rest do not.
		EXPECT_EQ(c.sign < 0, a < b);
		EXPECT_EQ(c.sign <= 0, a <= b);
		EXPECT_EQ(c.sign > 0, a > b);
		EXPECT_EQ(c.sign >= 0, a >= b);
		EXPECT_EQ(c.sign == 0, a == b);
		EXPECT_EQ(c.sign != 0, a != b);
		EXPECT_EQ(c.sign < 0, a < c.b);
		EXPECT_EQ(c.sign == 0, a == c.b);
		EXPECT_EQ(c.sign != 0, a != c.b);
		EXPECT_EQ(c.sign > 0, a > c.b);
		EXPECT_EQ(c.sign < 0, c.a < b);
		EXPECT_EQ(c.sign == 0, c.a == b);
		EXPECT_EQ(c.sign > 0, c.a > b);
	}
}


TEST(StringOrder, NullComparesAsEmpty)
{
	BString empty;
	BString text("x");
	// A typed pointer, so that the C string overloads are chosen.
	const char* null = NULL;
	EXPECT_EQ(0, empty.Compare(null));
	EXPECT_TRUE(empty == null);
	EXPECT_FALSE(empty != null);
	EXPECT_GT(text.Compare(null), 0);
	EXPECT_TRUE(null < text);
	EXPECT_EQ(0, empty.ICompare(null));
}


TEST(StringOrder, PrefixAndCaseInsensitiveForms)
{
	BString string("Hello World");
	// The first 6 bytes, "Hello ", agree; the seventh is 'W' against 'T'.
	EXPECT_EQ(0, string.Compare("Hello There", 6));
	EXPECT_NE(0, string.Compare("Hello There", 7));
	EXPECT_EQ(0, string.Compare(BString("Help"), 3));
	EXPECT_EQ(0, string.ICompare("hello world"));
	EXPECT_EQ(0, string.ICompare("HELLO", 5));
	EXPECT_LT(string.ICompare("hello worle"), 0);
	EXPECT_LT(BString("ABC").ICompare("abd"), 0);
	EXPECT_EQ(0, ICompare(BString("MiXeD"), BString("mixed")));
	// Only ASCII letters fold.
	EXPECT_NE(0, BString("\xc3\x84").ICompare("\xc3\xa4"));
}


int
CompareEntries(const void* a, const void* b)
{
	// The sort passes pointers to the list's slots, which hold BString pointers themselves, hence
	// the two levels.
	return Compare(*(const BString* const*)a, *(const BString* const*)b);
}


TEST(StringOrder, SortsAListOfStrings)
{
	// The list keeps only the addresses, so the strings must outlive it.
	BString pear("pear"), apple("apple"), Zebra("Zebra"), applePie("apple pie");
	BList list;
	list.AddItem(&pear);
	list.AddItem(&applePie);
	list.AddItem(&Zebra);
	list.AddItem(&apple);
	list.SortItems(&CompareEntries);
	// Capitals sort before small letters in byte order, and "apple" comes before "apple pie" as
	// its prefix. Comparing addresses shows that the very same objects were moved.
	EXPECT_EQ(&Zebra, list.ItemAt(0));
	EXPECT_EQ(&apple, list.ItemAt(1));
	EXPECT_EQ(&applePie, list.ItemAt(2));
	EXPECT_EQ(&pear, list.ItemAt(3));
}

}
