// The clock-time span: totals and parts of positive and negative spans,
// parts replaced in place, and the stopwatch text under each of its
// switches; spans at the ends of the range stay in it.
#include <clsClockTime.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <string>


namespace {

// Spans are plain counts of microseconds, so these units can be added and scaled to build any
// span. A day is 86400000000, past 32 bits, which is why they are int64.
const int64 kSecond = 1000000LL;
const int64 kMinute = 60 * kSecond;
const int64 kHour = 60 * kMinute;
const int64 kDay = 24 * kHour;


// One row of switches and the text they must give. Rows are filled by position, so the order of
// the fields matters. leftZeroes is the least number of clock digits, not a limit: 65.5 seconds
// give "1:05.50" with 3 and "00:01:05.50" with 6, while two days with 3 still show every field.
struct TextCase {
	bigtime_t span;
	int fractionParts;
	bool left;
	bool right;
	int leftZeroes;
	bool rightZeroes;
	const char* expected;
};


// Sets every switch from the row, so no case leans on a default. The text is copied into a
// std::string before the clock it came from is gone.
std::string
Text(const TextCase& test)
{
	clsClockTime time(test.span);
	time.FractionParts = test.fractionParts;
	time.StringHasLeftPlaces = test.left;
	time.StringHasRightPlaces = test.right;
	time.StringLeftZeroes = test.leftZeroes;
	time.StringRightZeroes = test.rightZeroes;
	return time.TimeString().String();
}

}	// namespace


TEST(ClockTime, TextUnderEachSwitch)
{
	const TextCase cases[] = {
		// The defaults: at least minutes, two-digit seconds, hundredths.
		{ 0, 100, true, true, 3, true, "0:00.00" },
		{ 65500000, 100, true, true, 3, true, "1:05.50" },
		{ -65500000, 100, true, true, 3, true, "-1:05.50" },
		{ 3725250000LL, 100, true, true, 3, true, "1:02:05.25" },
		{ 2 * kDay + 3 * kHour, 100, true, true, 3, true, "2:03:00:00.00" },
		{ -(2 * kDay + 3 * kHour + 4 * kSecond), 100, true, true, 3, true,
			"-2:03:00:04.00" },
		{ 9 * kSecond + 990000, 100, true, true, 3, true, "0:09.99" },
		// More clock digits, fewer, or none at all.
		{ 65500000, 100, true, true, 6, true, "00:01:05.50" },
		{ 65500000, 100, true, true, 8, true, "00:00:01:05.50" },
		{ 65500000, 100, true, true, 9, true, "000:00:01:05.50" },
		{ 5 * kSecond, 100, true, true, 1, true, "5.00" },
		{ 5 * kSecond, 100, true, true, 0, true, "5.00" },
		{ 0, 100, true, true, 0, true, ".00" },
		{ 0, 100, true, true, 0, false, "" },
		// The fraction part alone, or the clock part alone.
		{ 65500000, 100, false, true, 3, true, "0.50" },
		{ -65500000, 100, false, true, 3, true, "-0.50" },
		{ 65500000, 100, true, false, 3, true, "1:05" },
		{ 65000000, 100, true, true, 3, false, "1:05" },
		{ 65000000, 100, true, true, 3, true, "1:05.00" },
		// Other fraction units.
		{ 65500000, 1000, true, true, 3, true, "1:05.500" },
		{ 65005000, 1000, true, true, 3, true, "1:05.005" },
		{ 65500000, 10, true, true, 3, true, "1:05.5" },
		// Nothing switched on: nothing, not even the sign.
		{ -65500000, 100, false, false, 3, true, "" },
		{ 65500000, 100, false, false, 3, true, "" },
	};
	for (const TextCase& test : cases) {
		// Rows have no names, so a failure is told apart by its inputs.
		SCOPED_TRACE(testing::Message() << test.span << " parts "
			<< test.fractionParts << " left " << test.left << " right "
			<< test.right << " zeroes " << test.leftZeroes << "/"
			<< test.rightZeroes);
		EXPECT_EQ(Text(test), test.expected);
	}
}


// Division drops the remainder whatever the sign. 7199999999 is a microsecond short of two hours:
// 1 hour, 119 minutes, parts 1:59:59.99. Its negative gives the same figures negated, where
// rounding down would give -2 hours. 9999 is a microsecond short of one hundredth, so everything
// reads 0.
TEST(ClockTime, TotalsAndPartsTruncateTowardZero)
{
	// Totals count the whole span in one unit; parts are what is left within the next larger unit.
	// One day and two hours are 26 hours in total, with an hours part of 2.
	struct Case {
		bigtime_t span;
		int64 days, hours, minutes, seconds, fractions;
		int hoursPart, minutesPart, secondsPart, fractionsPart;
	} cases[] = {
		{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
		{ 7199999999LL, 0, 1, 119, 7199, 719999, 1, 59, 59, 99 },
		{ -7199999999LL, 0, -1, -119, -7199, -719999, -1, -59, -59, -99 },
		{ kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + 50000,
			1, 26, 1563, 93784, 9378405, 2, 3, 4, 5 },
		{ -(kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + 50000),
			-1, -26, -1563, -93784, -9378405, -2, -3, -4, -5 },
		{ 9999, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.span);
		clsClockTime time(test.span);
		EXPECT_EQ(time.DaysTotal(), test.days);
		EXPECT_EQ(time.HoursTotal(), test.hours);
		EXPECT_EQ(time.MinutesTotal(), test.minutes);
		EXPECT_EQ(time.SecondsTotal(), test.seconds);
		EXPECT_EQ(time.FractionalsTotal(), test.fractions);
		EXPECT_EQ(time.HoursPart(), test.hoursPart);
		EXPECT_EQ(time.MinutesPart(), test.minutesPart);
		EXPECT_EQ(time.SecondsPart(), test.secondsPart);
		EXPECT_EQ(time.FractionalsPart(), test.fractionsPart);
	}

	// Copies carry every member.
	clsClockTime original(123);
	// These values differ from the defaults 100, 3 and true, so a member missed by a copy would
	// show.
	original.FractionParts = 1000;
	original.StringLeftZeroes = 6;
	original.StringRightZeroes = false;
	clsClockTime copy(original);
	clsClockTime assigned;
	assigned = original;
	// Pointers, so that the loop looks at the two objects themselves and not at further copies.
	for (const clsClockTime* time : { &copy, &assigned }) {
		EXPECT_EQ(time->BigTime, 123);
		EXPECT_EQ(time->FractionParts, 1000);
		EXPECT_EQ(time->StringLeftZeroes, 6);
		EXPECT_FALSE(time->StringRightZeroes);
		EXPECT_TRUE(time->StringHasLeftPlaces);
	}
}


TEST(ClockTime, WritingTotalsAndParts)
{
	clsClockTime time;
	EXPECT_EQ(time.SecondsTotal(90), 90);
	EXPECT_EQ(time.BigTime, 90 * kSecond);
	EXPECT_EQ(time.MinutesPart(), 1);
	EXPECT_EQ(time.SecondsPart(), 30);

	// Writing a total replaces the whole span: nothing of the 90 seconds remains.
	EXPECT_EQ(time.DaysTotal(2), 2);
	EXPECT_EQ(time.BigTime, 2 * kDay);
	EXPECT_EQ(time.HoursTotal(-3), -3);
	EXPECT_EQ(time.BigTime, -3 * kHour);
	EXPECT_EQ(time.MinutesTotal(61), 61);
	EXPECT_EQ(time.HoursPart(), 1);
	// 250 hundredths are 2.5 seconds.
	EXPECT_EQ(time.FractionalsTotal(250), 250);
	EXPECT_EQ(time.BigTime, 2500000);

	// A part replaced keeps the others.
	time.BigTime = kDay + 2 * kHour + 3 * kMinute;
	// From here each write builds on the span the one before left, so the order of these lines
	// matters.
	EXPECT_EQ(time.HoursPart(5), 5);
	EXPECT_EQ(time.BigTime, kDay + 5 * kHour + 3 * kMinute);
	EXPECT_EQ(time.MinutesPart(59), 59);
	EXPECT_EQ(time.BigTime, kDay + 5 * kHour + 59 * kMinute);
	EXPECT_EQ(time.SecondsPart(7), 7);
	EXPECT_EQ(time.FractionalsPart(25), 25);
	EXPECT_EQ(time.BigTime, kDay + 5 * kHour + 59 * kMinute + 7 * kSecond
		+ 250000);
	EXPECT_EQ(std::string(time.TimeString().String()), "1:05:59:07.25");

	// A part past its field carries into the next one.
	time.BigTime = 0;
	// The part is read back after the carry: 75 seconds become 1:15, so 15 is returned.
	EXPECT_EQ(time.SecondsPart(75), 15);
	EXPECT_EQ(time.MinutesPart(), 1);

	// Thousandths, and fraction units that do not divide a second.
	time.BigTime = 65500000;
	time.FractionParts = 1000;
	EXPECT_EQ(time.FractionalsPart(), 500);
	EXPECT_EQ(time.FractionalsTotal(), 65500);
	// Half a second is one and a half thirds, cut to 1.
	time.FractionParts = 3;
	EXPECT_EQ(time.FractionalsPart(), 1);
	time.FractionParts = 4;
	EXPECT_EQ(time.FractionalsPart(), 2);
	// Three quarters replace the half second; the 65 whole seconds stay.
	EXPECT_EQ(time.FractionalsPart(3), 3);
	EXPECT_EQ(time.BigTime, 65 * kSecond + 750000);
}


TEST(ClockTime, SpansStayInRangeAndFractionUnitsBelowOneCountNothing)
{
	clsClockTime time;
	// Totals beyond the span's range are held to its ends.
	EXPECT_EQ(time.DaysTotal(INT64_MAX / 1000), INT64_MAX / 1000);
	// Only the span is held: the call returns the count it was given, though the span has room for
	// just 106751991 whole days.
	EXPECT_EQ(time.BigTime, INT64_MAX);
	EXPECT_EQ(time.HoursTotal(INT64_MIN / 1000), INT64_MIN / 1000);
	EXPECT_EQ(time.BigTime, INT64_MIN);

	// The largest spans keep their parts and text within their fields.
	for (bigtime_t span : { INT64_MAX, INT64_MIN }) {
		SCOPED_TRACE(span);
		time.BigTime = span;
		EXPECT_LT(abs(time.HoursPart()), 24);
		EXPECT_LT(abs(time.MinutesPart()), 60);
		EXPECT_LT(abs(time.SecondsPart()), 60);
		EXPECT_LT(abs(time.FractionalsPart()), 100);
		std::string text = time.TimeString().String();
		// Both ends give the same digits, as they differ by one microsecond in size. INT64_MIN has
		// no positive counterpart in 64 bits, so its sign cannot simply be flipped before
		// splitting.
		EXPECT_EQ(text, span > 0 ? "106751991:04:00:54.77"
			: "-106751991:04:00:54.77");
	}
	time.BigTime = INT64_MAX - kHour;
	// The hours part was 3, so 23 adds 20 hours where only one is left before the end.
	time.HoursPart(23);
	EXPECT_EQ(time.BigTime, INT64_MAX);

	// Huge fraction units: totals held to the range.
	time.BigTime = INT64_MAX;
	time.FractionParts = INT32_MAX;
	EXPECT_EQ(time.FractionalsTotal(), INT64_MAX);

	// With no usable fraction unit, reads give 0, and writes return 0 and leave the span alone.
	for (int parts : { 0, -5 }) {
		SCOPED_TRACE(parts);
		time.BigTime = 65500000;
		time.FractionParts = parts;
		EXPECT_EQ(time.FractionalsTotal(), 0);
		EXPECT_EQ(time.FractionalsPart(), 0);
		EXPECT_EQ(time.FractionalsTotal(10), 0);
		EXPECT_EQ(time.FractionalsPart(10), 0);
		EXPECT_EQ(time.BigTime, 65500000);
		time.StringRightZeroes = false;
		EXPECT_EQ(std::string(time.TimeString().String()), "1:05");
		time.StringRightZeroes = true;
	}
}
