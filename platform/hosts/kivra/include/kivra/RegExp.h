// Regular expressions (POSIX extended syntax): one compiled pattern, run
// over texts for their leftmost match.
#ifndef _KIVRA_REG_EXP_H
#define _KIVRA_REG_EXP_H

#include <SupportDefs.h>

namespace K {
namespace Support {

// Where the last run matched: pair 0 bounds the whole match, pairs 1..9
// the groups (both null for a group that took no part). The pointers point
// into the text given to RunMatcher.
struct regexp {
	const char*		startp[10];
	const char*		endp[10];
	void*			program;
};


class BRegExp {
public:
								BRegExp(const char* pattern);
								~BRegExp();

								BRegExp(const BRegExp&) = delete;
			BRegExp&			operator=(const BRegExp&) = delete;

			// B_OK, or B_BAD_VALUE when the pattern does not compile.
			status_t			InitCheck() const;

			// The record that RunMatcher fills.
			regexp*				Expression() const;

			// Non-zero when the text (up to its NUL) holds a match; pair 0
			// of the record then bounds the leftmost one. 0 when there is
			// none, the pattern did not compile or an argument is null.
			int					RunMatcher(regexp* expression,
									const char* text) const;

private:
			regexp*				fExpression;
};

}	// namespace Support
}	// namespace K

#endif
