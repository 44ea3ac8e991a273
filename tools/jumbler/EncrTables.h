// The scrambler's material: two substitution tables and the numbers and
// tokens of its float step. The values are fixed at build time, so a text
// always scrambles the same way.
#ifndef _JUMBLER_ENCR_TABLES_H
#define _JUMBLER_ENCR_TABLES_H

#include <String.h>
#include <SupportDefs.h>

// One substitution: a byte (as a one-byte string) and what it becomes.
class encr_a {
public:
								encr_a(const char* key, const char* output);
								encr_a(const encr_a& other);
								~encr_a();

			encr_a&				operator=(const encr_a& other) = delete;

			BString				in;
			BString				out;
};

// Two bytes that share one factor of the float step.
class encr_b {
public:
								encr_b(const char* key, const char* key2,
									int32 factor);
								encr_b(const encr_b& other);
								~encr_b();

			encr_b&				operator=(const encr_b& other) = delete;

			BString				in;
			BString				in2;
			int32				val;
};

// Entries 0 to 89 substitute; entry 90, with an empty key, ends the table.
extern const encr_a kEncrA[];
const int32 kEncrAEnd = 90;

// Entries 0 to 35 carry factors; entry 36, with empty keys, ends the table.
extern const encr_b kEncrB[];
const int32 kEncrBEnd = 36;

// The factor of a byte that no encr_b entry carries.
const int32 kUnlistedFactor = 11;

// The float step's multiplier and divisor.
const float kScrambleMultiplier = 1.6180339f;
const double kScrambleDivisor = 7919.0;

// Tokens taken out of every result, in this order.
extern const char* const kRemovedTokens[5];

#endif
