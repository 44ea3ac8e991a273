// A signed span of time in microseconds, read and written as totals and as
// clock parts (days, hours, minutes, seconds, fractions of a second), and
// shown as stopwatch text: 65.5 seconds is "1:05.50".
//
// Divisions truncate toward zero and remainders take the span's sign, so
// every part of a negative span is zero or negative. Totals that would not
// fit the span are held to its largest or smallest value. A FractionParts
// below 1 counts no fractions.
#ifndef _CLS_CLOCK_TIME_H
#define _CLS_CLOCK_TIME_H

#include <String.h>
#include <SupportDefs.h>

class clsClockTime {
public:
								clsClockTime();
								clsClockTime(bigtime_t span);

			int64				DaysTotal() const;
			int64				HoursTotal() const;
			int64				MinutesTotal() const;
			int64				SecondsTotal() const;
			int64				FractionalsTotal() const;

	// Set the span to n units; each returns n (FractionalsTotal the new
	// fraction total).
			int64				DaysTotal(int64 n);
			int64				HoursTotal(int64 n);
			int64				MinutesTotal(int64 n);
			int64				SecondsTotal(int64 n);
			int64				FractionalsTotal(int64 n);

			int					HoursPart() const;
			int					MinutesPart() const;
			int					SecondsPart() const;
			int					FractionalsPart() const;

	// Replace one part, keeping the others; each returns the new part.
			int					HoursPart(int n);
			int					MinutesPart(int n);
			int					SecondsPart(int n);
			int					FractionalsPart(int n);

			BString				TimeString() const;

private:
			BString				ZeroPad(int value, int width) const;
			int					Places(int value) const;
			double				_FractionLength() const;

public:
			bigtime_t			BigTime;
	// Fraction units in one second (100: hundredths).
			int					FractionParts;
	// The text shows the clock part (days to seconds).
			bool				StringHasLeftPlaces;
	// The text shows the fraction part.
			bool				StringHasRightPlaces;
	// Least digits of the clock part, from the seconds up, two per field.
			int					StringLeftZeroes;
	// The fraction is shown also when it is zero.
			bool				StringRightZeroes;
};

#endif
