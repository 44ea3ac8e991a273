// BString streaming and concatenation.
#include <String.h>

#include <gtest/gtest.h>

#include <limits.h>


namespace {

TEST(StringFormat, NumbersInDecimal)
{
	// The casts choose the overload under test. The smallest signed values matter because their
	// magnitude does not fit the same type when negated. 1e10f is exact as a float, so no stray
	// digits appear, and a NULL string adds nothing.
	struct {
		BString text;
		const char* expected;
	} cases[] = {
		{BString() << int32(-5), "-5"},
		{BString() << int32(INT32_MIN), "-2147483648"},
		{BString() << uint32(UINT32_MAX), "4294967295"},
		{BString() << int64(INT64_MIN), "-9223372036854775808"},
		{BString() << uint64(UINT64_MAX), "18446744073709551615"},
		{BString() << (int32)0, "0"},
		// Floats always with two decimals.
		{BString() << 3.14159f, "3.14"},
		{BString() << 2.0f, "2.00"},
		{BString() << -1.5f, "-1.50"},
		{BString() << 0.004f, "0.00"},
		{BString() << 1e10f, "10000000000.00"},
		{BString() << 'x', "x"},
		{BString() << (const char*)NULL, ""},
	};
	for (const auto& c : cases)
		EXPECT_STREQ(c.expected, c.text.String());
}


TEST(StringFormat, ChainsOntoTheEnd)
{
	BString name("disk");
	BString string("n=");
	// Each operator returns the string itself, so pieces of different types land in order.
	string << int32(3) << ' ' << 1.5f << " of " << name << '.' << uint32(7);
	EXPECT_STREQ("n=3 1.50 of disk.7", string.String());
}


TEST(StringConcatenate, LeavesTheOperandsAlone)
{
	BString a("ab");
	BString b("cd");
	// The sum is a temporary; its text is only valid within this statement.
	EXPECT_STREQ("abcd", (a + b).String());
	EXPECT_STREQ("ab!", (a + "!").String());
	EXPECT_STREQ(">cd", (">" + b).String());
	EXPECT_STREQ("ab/", (a + '/').String());
	EXPECT_STREQ("ab", a.String());
	EXPECT_STREQ("cd", b.String());
}

}
