/*
 * Keeps a span as one count of microseconds, BigTime, and derives each total and part from it by
 * division and remainder. Setters compute a new span, held to the 64-bit range by Saturate or
 * Truncate, and TimeString builds the text from the sizes of the parts with one sign in front.
 * FractionParts sets the fraction unit, through _FractionLength, for counting and text alike.
 */
#include "clsClockTime.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>


namespace {

const int64 kSecond = 1000000LL;
const int64 kMinute = 60 * kSecond;
const int64 kHour = 60 * kMinute;
const int64 kDay = 24 * kHour;


// Sums and products of spans are held to the span's range instead of
// wrapping around.
int64
Saturate(__int128 value)
{
	if (value > INT64_MAX)
		return INT64_MAX;
	if (value < INT64_MIN)
		return INT64_MIN;
	return (int64)value;
}


int64
Multiply(int64 a, int64 b)
{
	// The product of two 64-bit numbers fits in 128 bits, so nothing is lost before the clamp.
	return Saturate((__int128)a * b);
}


int64
Truncate(double value)
{
	if (isnan(value))
		return 0;
	// As a double this limit rounds up to 2^63, one more than int64 holds, so equality must be
	// caught before the cast.
	if (value >= 9223372036854775807.0)
		return INT64_MAX;
	if (value <= -9223372036854775808.0)
		return INT64_MIN;
	return (int64)trunc(value);
}


int
Magnitude(int64 value)
{
	return (int)(value < 0 ? -value : value);
}


int
ClampToInt(int64 value)
{
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return (int)value;
}

}	// namespace


clsClockTime::clsClockTime()
	:
	BigTime(0),
	FractionParts(100),
	StringHasLeftPlaces(true),
	StringHasRightPlaces(true),
	StringLeftZeroes(3),
	StringRightZeroes(true)
{
}


clsClockTime::clsClockTime(bigtime_t span)
	:
	clsClockTime()
{
	BigTime = span;
}


int64
clsClockTime::DaysTotal() const
{
	return BigTime / kDay;
}


int64
clsClockTime::HoursTotal() const
{
	return BigTime / kHour;
}


int64
clsClockTime::MinutesTotal() const
{
	return BigTime / kMinute;
}


int64
clsClockTime::SecondsTotal() const
{
	return BigTime / kSecond;
}


int64
clsClockTime::FractionalsTotal() const
{
	double length = _FractionLength();
	if (length <= 0)
		return 0;
	// With 100 parts a unit is 10000 microseconds, so 65.5 seconds count 6550.
	return Truncate(BigTime / length);
}


int64
clsClockTime::DaysTotal(int64 n)
{
	BigTime = Multiply(n, kDay);
	return n;
}


int64
clsClockTime::HoursTotal(int64 n)
{
	BigTime = Multiply(n, kHour);
	return n;
}


int64
clsClockTime::MinutesTotal(int64 n)
{
	BigTime = Multiply(n, kMinute);
	return n;
}


int64
clsClockTime::SecondsTotal(int64 n)
{
	BigTime = Multiply(n, kSecond);
	return n;
}


int64
clsClockTime::FractionalsTotal(int64 n)
{
	double length = _FractionLength();
	if (length > 0)
		BigTime = Truncate(n * length);
	// Counted again instead of returning n, since cutting to whole microseconds can change the
	// total.
	return FractionalsTotal();
}


int
clsClockTime::HoursPart() const
{
	return (int)(HoursTotal() % 24);
}


int
clsClockTime::MinutesPart() const
{
	return (int)(MinutesTotal() % 60);
}


int
clsClockTime::SecondsPart() const
{
	return (int)(SecondsTotal() % 60);
}


int
clsClockTime::FractionalsPart() const
{
	double length = _FractionLength();
	if (length <= 0)
		return 0;
	return ClampToInt(Truncate((BigTime % kSecond) / length));
}


int
clsClockTime::HoursPart(int n)
{
	// Takes the old part out and puts n in, clamping only the final sum. An n above 23 carries
	// into the days: 25 on a span of one hour gives 25 hours, and 1 is returned.
	BigTime = Saturate((__int128)BigTime - (__int128)HoursPart() * kHour
		+ (__int128)n * kHour);
	return HoursPart();
}


int
clsClockTime::MinutesPart(int n)
{
	BigTime = Saturate((__int128)BigTime - (__int128)MinutesPart() * kMinute
		+ (__int128)n * kMinute);
	return MinutesPart();
}


int
clsClockTime::SecondsPart(int n)
{
	BigTime = Saturate((__int128)BigTime - (__int128)SecondsPart() * kSecond
		+ (__int128)n * kSecond);
	return SecondsPart();
}


int
clsClockTime::FractionalsPart(int n)
{
	double length = _FractionLength();
	if (length > 0) {
		// Drops everything below the second, then adds n units: 65.5 seconds with n = 25 becomes
		// 65.25.
		BigTime = Saturate((__int128)BigTime - BigTime % kSecond
			+ Truncate(n * length));
	}
	return FractionalsPart();
}


BString
clsClockTime::TimeString() const
{
	BString text;
	bool shown = false;
	int64 leftZeroes = StringLeftZeroes;

	if (StringHasLeftPlaces) {
		int days = Magnitude(DaysTotal());
		// StringLeftZeroes counts digits from the right: 1 and 2 are seconds, 3 and 4 minutes, 5
		// and 6 hours, and more are days.
		if (days > 0 || leftZeroes > 6) {
			text << ZeroPad(days, ClampToInt(leftZeroes - 6)) << ":";
			shown = true;
		}

		struct Field {
			int value;
			int64 threshold;
		} fields[] = {
			{ Magnitude(HoursPart()), 4 },
			{ Magnitude(MinutesPart()), 2 },
		};
		for (const Field& field : fields) {
			// Once a higher field is shown, lower ones follow even when zero, two digits wide.
			// With the default of 3, 5 seconds give "0:05.50" if the fraction is 50, and 65
			// seconds start with "1:05".
			if (field.value > 0 || leftZeroes > field.threshold || shown) {
				text << ZeroPad(field.value,
					shown ? 2 : ClampToInt(leftZeroes - field.threshold))
					<< ":";
				shown = true;
			}
		}

		int seconds = Magnitude(SecondsPart());
		if (seconds > 0 || leftZeroes > 0 || shown)
			text << ZeroPad(seconds, shown ? 2 : ClampToInt(leftZeroes));
	}

	if (StringHasRightPlaces) {
		int fraction = Magnitude(FractionalsPart());
		if (fraction != 0 || StringRightZeroes) {
			if (!StringHasLeftPlaces)
				text << "0";
			// The width is that of the largest fraction: 100 parts give 99, so two digits.
			text << "." << ZeroPad(fraction,
				Places(ClampToInt((int64)FractionParts - 1)));
		}
	}

	if ((StringHasLeftPlaces || StringHasRightPlaces) && BigTime < 0)
		text.Prepend("-");
	return text;
}


BString
clsClockTime::ZeroPad(int value, int width) const
{
	BString text;
	text << (int32)value;
	// Pads only; a value wider than the width keeps all its digits.
	if (width > text.Length())
		text.Prepend('0', width - text.Length());
	return text;
}


int
clsClockTime::Places(int value) const
{
	char text[16];
	return snprintf(text, sizeof(text), "%d", value);
}


double
clsClockTime::_FractionLength() const
{
	if (FractionParts < 1)
		return 0;
	return (double)kSecond / FractionParts;
}
