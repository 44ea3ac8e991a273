// BString edits: each case starts from a text, applies one edit and checks
// the result, including the edge cases callers step on.
#include <String.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>


namespace {

// One row of the table. The name in "what" labels failures and, stripped to letters and digits,
// becomes the test's name.
struct EditCase {
	const char* what;
	const char* start;
	std::function<void(BString&)> edit;
	const char* expected;
};


// Rows that fix less obvious rules: removing "ab" from "aabb" joins the outer letters into a new
// "ab", which stays. ReplaceAll from offset 1 in "a-a-a" keeps the "a" at 0. Insert("xbcz", 1, 2,
// 1) skips one byte, takes "bc" and puts it at position 1. Insert at the length appends, but
// beyond it changes nothing. Remove(4, 100) is cut to the two bytes left, and Truncate(-1) empties
// the text. Bytes above 0x7f pass through case changes untouched. Arguments pointing into the
// string itself must survive its buffer being moved or overwritten.
const EditCase kEditCases[] = {
	// RemoveAll: one left-to-right pass over non-overlapping matches.
	{"RemoveAll overlapping", "aaa", [](BString& s) { s.RemoveAll("aa"); },
		"a"},
	{"RemoveAll every match", "abcabc", [](BString& s) { s.RemoveAll("bc"); },
		"aa"},
	{"RemoveAll no second pass", "aabb",
		[](BString& s) { s.RemoveAll("ab"); }, "ab"},
	{"RemoveAll empty", "abc", [](BString& s) { s.RemoveAll(""); }, "abc"},
	{"RemoveAll NULL", "abc",
		[](BString& s) { s.RemoveAll((const char*)NULL); }, "abc"},
	{"RemoveAll BString", "x--y--", [](BString& s) {
		// Takes the BString overload; the other RemoveAll rows pass C strings.
		s.RemoveAll(BString("--")); }, "xy"},
	{"RemoveAll whole", "abab", [](BString& s) { s.RemoveAll("ab"); }, ""},

	{"RemoveFirst", "a.b.c", [](BString& s) { s.RemoveFirst("."); }, "ab.c"},
	{"RemoveLast", "a.b.c", [](BString& s) { s.RemoveLast("."); }, "a.bc"},
	{"RemoveLast suffix", "file.txt.txt",
		[](BString& s) { s.RemoveLast(".txt"); }, "file.txt"},
	{"RemoveFirst absent", "abc", [](BString& s) { s.RemoveFirst("x"); },
		"abc"},
	{"RemoveFirst empty", "abc", [](BString& s) { s.RemoveFirst(""); },
		"abc"},
	{"RemoveSet", "h-e l_lo", [](BString& s) { s.RemoveSet("-_ "); },
		"hello"},
	{"RemoveSet empty set", "a b", [](BString& s) { s.RemoveSet(""); },
		"a b"},

	{"Remove middle", "abcdef", [](BString& s) { s.Remove(1, 2); }, "adef"},
	{"Remove past end", "abcdef", [](BString& s) { s.Remove(4, 100); },
		"abcd"},
	{"Remove negative from", "abc", [](BString& s) { s.Remove(-1, 2); },
		"abc"},
	{"Remove at end", "abc", [](BString& s) { s.Remove(3, 1); }, "abc"},
	{"Remove nothing", "abc", [](BString& s) { s.Remove(1, 0); }, "abc"},

	{"ReplaceAll pairs", "aaaa", [](BString& s) { s.ReplaceAll("aa", "b"); },
		"bb"},
	{"ReplaceAll leftover", "aaa", [](BString& s) { s.ReplaceAll("aa", "b"); },
		"ba"},
	{"ReplaceAll not rescanned", "aa",
		[](BString& s) { s.ReplaceAll("a", "aa"); }, "aaaa"},
	{"ReplaceAll empty pattern", "abc",
		[](BString& s) { s.ReplaceAll("", "x"); }, "abc"},
	{"ReplaceAll with nothing", "a-b-c",
		[](BString& s) { s.ReplaceAll("-", ""); }, "abc"},
	{"ReplaceAll from offset", "a-a-a",
		[](BString& s) { s.ReplaceAll("a", "b", 1); }, "a-b-b"},
	{"ReplaceFirst", "x.y.z", [](BString& s) { s.ReplaceFirst(".", "::"); },
		"x::y.z"},
	{"ReplaceLast", "x.y.z", [](BString& s) { s.ReplaceLast(".", "::"); },
		"x.y::z"},
	{"Replace counted", "aaaa", [](BString& s) { s.Replace("a", "b", 2); },
		"bbaa"},
	{"ReplaceAll char", "a/b/c", [](BString& s) { s.ReplaceAll('/', '\\'); },
		"a\\b\\c"},
	{"ReplaceFirst char", "a/b/c", [](BString& s) { s.ReplaceFirst('/', '.'); },
		"a.b/c"},
	{"ReplaceLast char", "a/b/c", [](BString& s) { s.ReplaceLast('/', '.'); },
		"a/b.c"},

	{"Insert front", "cd", [](BString& s) { s.Insert("ab", 0); }, "abcd"},
	{"Insert end", "ab", [](BString& s) { s.Insert("cd", 2); }, "abcd"},
	{"Insert past end", "ab", [](BString& s) { s.Insert("x", 3); }, "ab"},
	{"Insert negative", "ab", [](BString& s) { s.Insert("x", -1); }, "ab"},
	{"Insert counted", "ad", [](BString& s) { s.Insert("bcz", 2, 1); },
		"abcd"},
	{"Insert from offset", "ad", [](BString& s) { s.Insert("xbcz", 1, 2, 1); },
		"abcd"},
	{"Insert chars", "ad", [](BString& s) { s.Insert('-', 3, 1); }, "a---d"},

	{"Append counted", "", [](BString& s) { s.Append("abcdef", 3); }, "abc"},
	{"Append count past NUL", "", [](BString& s) { s.Append("ab", 10); },
		"ab"},
	{"Append NULL", "ab", [](BString& s) { s.Append((const char*)NULL); },
		"ab"},
	{"Append chars", "a", [](BString& s) { s.Append('b', 3); }, "abbb"},
	{"Append negative count", "a", [](BString& s) { s.Append("bc", -1); },
		"a"},
	{"Prepend", "world", [](BString& s) { s.Prepend("hello "); },
		"hello world"},
	{"Prepend counted", "c", [](BString& s) { s.Prepend("abz", 2); }, "abc"},
	{"Plus equals", "a", [](BString& s) { s += "b"; s += 'c'; s += BString("d"); },
		"abcd"},

	{"Truncate", "abcdef", [](BString& s) { s.Truncate(2); }, "ab"},
	{"Truncate longer", "abc", [](BString& s) { s.Truncate(10); }, "abc"},
	{"Truncate negative", "abc", [](BString& s) { s.Truncate(-1); }, ""},
	{"Truncate not lazy", "abcdef", [](BString& s) { s.Truncate(3, false); },
		"abc"},

	{"ToLower ASCII only", "\xc3\x84-AbC", [](BString& s) { s.ToLower(); },
		"\xc3\x84-abc"},
	{"ToUpper ASCII only", "\xc3\xa4-aBc", [](BString& s) { s.ToUpper(); },
		"\xc3\xa4-ABC"},

	{"SetTo counted", "old", [](BString& s) { s.SetTo("abcdef", 2); }, "ab"},
	{"SetTo chars", "old", [](BString& s) { s.SetTo('x', 3); }, "xxx"},
	{"SetTo NULL", "old", [](BString& s) { s.SetTo((const char*)NULL); }, ""},
	{"Assign char", "old", [](BString& s) { s = 'z'; }, "z"},

	// The argument may be the string's own text.
	{"Append self", "ab", [](BString& s) { s.Append(s); }, "abab"},
	{"Plus equals own text", "ab", [](BString& s) { s += s.String(); },
		"abab"},
	{"Insert own tail", "abc", [](BString& s) { s.Insert(s.String() + 1, 0); },
		"bcabc"},
	{"SetTo own tail", "abcdef", [](BString& s) { s.SetTo(s.String() + 2); },
		"cdef"},
	{"ReplaceAll with own text", "a-b",
		[](BString& s) { s.ReplaceAll("-", s.String()); }, "aa-bb"},
};


// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failing parameter would be printed as raw bytes.
void
PrintTo(const EditCase& edit, std::ostream* stream)
{
	*stream << edit.what;
}


// Holds no state; it only ties the parameter type to the tests.
class StringEdit : public testing::TestWithParam<EditCase> {
};


TEST_P(StringEdit, GivesExpectedText)
{
	const EditCase& edit = GetParam();
	// Each case edits a string of its own, so no row depends on another.
	BString string(edit.start);
	edit.edit(string);
	EXPECT_STREQ(edit.expected, string.String()) << edit.what;
	// EXPECT_STREQ stops at the first NUL, so the length is checked as well: a wrong stored length
	// or bytes after a NUL would otherwise go unnoticed.
	EXPECT_EQ((int32)strlen(edit.expected), string.Length()) << edit.what;
}


INSTANTIATE_TEST_SUITE_P(Table, StringEdit, testing::ValuesIn(kEditCases),
	[](const testing::TestParamInfo<EditCase>& info) {
		std::string name;
		// Test names may not contain spaces or punctuation, so "Remove at end" becomes
		// "Removeatend". Names must still differ after this, or GoogleTest rejects the suite; a
		// new row needs a name that is distinct in its letters and digits.
		for (const char* c = info.param.what; *c != '\0'; c++) {
			// isalnum() is undefined for negative values other than EOF, which a plain char can
			// hold.
			if (isalnum((unsigned char)*c))
				name += *c;
		}
		return name;
	});


TEST(StringCopyInto, CutsTheRangeToTheText)
{
	const BString source("abcdef");
	// The text has 6 bytes: 10 bytes from 4 are cut to "ef", and a start at 6 or beyond gives
	// nothing. A negative start or length also gives an empty result.
	struct {
		int32 from;
		int32 length;
		const char* expected;
	} cases[] = {
		{2, 3, "cde"},
		{4, 10, "ef"},
		{6, 1, ""},
		{7, 1, ""},
		{-1, 3, ""},
		{0, -1, ""},
	};
	for (const auto& c : cases) {
		// The old text shows that an empty result replaces the target and does not leave it as it
		// was.
		BString into("previous");
		source.CopyInto(into, c.from, c.length);
		EXPECT_STREQ(c.expected, into.String())
			<< "from " << c.from << " length " << c.length;
	}

	char buffer[8];
	memset(buffer, '*', sizeof(buffer));
	// The form for a plain buffer copies the 3 bytes left after offset 3 and adds no NUL, so the
	// '*' behind them must remain.
	source.CopyInto(buffer, 3, 10);
	EXPECT_EQ(0, memcmp(buffer, "def*", 4));

	BString self("abcdef");
	// Source and target are one object, so the range must be taken before the old text is given
	// up.
	self.CopyInto(self, 1, 3);
	EXPECT_STREQ("bcd", self.String());
}


TEST(StringAccess, ReadsBytesAndStaysInsideTheText)
{
	BString string("ab");
	EXPECT_EQ('a', string.ByteAt(0));
	EXPECT_EQ('b', string[1]);
	EXPECT_EQ('\0', string.ByteAt(2));
	EXPECT_EQ('\0', string.ByteAt(-1));
	// The cast selects the const operator[], which only reads; the non-const one returns something
	// that can be assigned to.
	EXPECT_EQ('\0', ((const BString&)string)[5]);

	string[0] = 'x';
	// Writes outside the text are dropped: neither the text nor its length changes, and index 7
	// reads as NUL again afterwards.
	string[7] = 'y';
	string[-3] = 'z';
	EXPECT_STREQ("xb", string.String());
	EXPECT_EQ(2, string.Length());
	EXPECT_EQ('\0', string[7]);

	BString empty;
	EXPECT_STREQ("", empty.String());
	EXPECT_EQ(0, empty.Length());
	EXPECT_STREQ("", BString((const char*)NULL).String());
}


TEST(StringBuffer, KeepsTheLengthGivenOnUnlock)
{
	// Raw file bytes with NULs among them keep their length.
	const char fileBytes[] = {'a', '\0', 'b', 'c', '\0', 'd'};
	BString string;
	char* buffer = string.LockBuffer(sizeof(fileBytes));
	ASSERT_NE(nullptr, buffer);
	memcpy(buffer, fileBytes, sizeof(fileBytes));
	// The length has to be passed here, since measuring up to the first NUL would give 1 and not
	// 6.
	string.UnlockBuffer(sizeof(fileBytes));
	ASSERT_EQ(6, string.Length());
	EXPECT_EQ(0, memcmp(string.String(), fileBytes, sizeof(fileBytes)));
	EXPECT_EQ('\0', string.String()[6]);

	// Copies, appends, searches and comparisons work on all the bytes.
	BString copy(string);
	EXPECT_EQ(6, copy.Length());
	EXPECT_TRUE(copy == string);
	// The 'd' lies behind both NULs, at 1 and 4, so a search that stopped at a NUL would miss it.
	EXPECT_EQ(5, string.FindFirst('d'));
	EXPECT_EQ(2, string.FindFirst("bc"));
	BString doubled;
	doubled << string << string;
	EXPECT_EQ(12, doubled.Length());
	BString other(string);
	// The two now differ only behind the NULs, where a C string comparison would call them equal.
	// The checks also show that writing to the copy left the original's 'd' alone.
	other[5] = 'e';
	EXPECT_TRUE(string != other);
	EXPECT_LT(string.Compare(other), 0);

	// Without a length the text ends at its first NUL.
	string.LockBuffer(0);
	// The buffer still starts with 'a' and a NUL, so measuring it gives 1.
	string.UnlockBuffer();
	EXPECT_EQ(1, string.Length());

	// A C string with a length stops at its NUL.
	EXPECT_EQ(1, BString(fileBytes, sizeof(fileBytes)).Length());
}


TEST(StringBuffer, GrowsAndKeepsTheText)
{
	BString string("keep");
	char* buffer = string.LockBuffer(100);
	ASSERT_NE(nullptr, buffer);
	EXPECT_STREQ("keep", buffer);
	// Appending in place relies on the old text being there with its NUL, and on the 13 bytes of
	// the result fitting the 100 asked for.
	strcat(buffer, " and more");
	// Sets the length anew from the text: 4 bytes of "keep" and 9 added.
	string.UnlockBuffer();
	EXPECT_STREQ("keep and more", string.String());
	EXPECT_EQ(13, string.Length());
}


TEST(StringBuild, ManyAppendsKeepEveryByte)
{
	BString string;
	std::string expected;
	// Small appends make the string outgrow its buffer again and again. The numbers take 10 + 180
	// + 2700 + 4000 digits, which with 2000 commas makes 8890 bytes, checked against a std::string
	// built alongside.
	for (int32 i = 0; i < 2000; i++) {
		string << i << ',';
		expected += std::to_string(i) + ",";
	}
	EXPECT_EQ(expected, string.String());
	EXPECT_EQ((int32)expected.size(), string.Length());
}

}
