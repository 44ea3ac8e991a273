#include "Scrambler.h"

#include "EncrTables.h"


int32
FindEncr(BString key)
{
	int32 index = 0;
	while (kEncrA[index].in.Length() > 0 && kEncrA[index].in != key)
		index++;
	return index;
}


int32
FindBEN(BString key, int32 position)
{
	int32 factor = kUnlistedFactor;
	for (int32 index = 0; kEncrB[index].in.Length() > 0; index++) {
		if (kEncrB[index].in == key || kEncrB[index].in2 == key) {
			factor = kEncrB[index].val;
			break;
		}
	}
	// Wrapped, never overflowing, whatever the text's length.
	return (int32)(uint32)((int64)factor * position);
}


// Takes out spaces, dots, the scrambled text itself and the tokens. Taking
// one out can join the pieces around it into another, so this goes on until
// nothing more is found.
static void
Clean(BString& result, const BString& text)
{
	BString before;
	do {
		before = result;
		result.RemoveAll(" ");
		result.RemoveAll(".");
		result.RemoveAll(text);
		for (const char* token : kRemovedTokens)
			result.RemoveAll(token);
	} while (result != before);
}


BString
Convert(BString text, bool withFloat)
{
	BString result;
	for (int32 i = 0; i < text.Length(); i++) {
		BString byte(text.String() + i, 1);
		result << kEncrA[FindEncr(byte)].out;

		int32 value = FindBEN(byte, i);
		if (withFloat) {
			long double scaled = (long double)(i + 1)
				* (long double)kScrambleMultiplier
				* ((long double)value * (long double)kScrambleMultiplier
					/ (long double)kScrambleDivisor);
			BString number;
			number << (float)scaled;
			result << Convert(number, false);
		}
	}
	Clean(result, text);
	return result;
}
