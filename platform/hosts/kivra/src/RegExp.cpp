#include <kivra/RegExp.h>

#include <new>
#include <regex>
#include <string.h>

namespace K {
namespace Support {

BRegExp::BRegExp(const char* pattern)
	:
	fExpression(new(std::nothrow) regexp)
{
	if (fExpression == NULL)
		return;
	memset(fExpression, 0, sizeof(*fExpression));
	if (pattern == NULL)
		return;
	// No exception leaves the library: a pattern that does not compile
	// (or memory that runs out) leaves the matcher without a program.
	try {
		fExpression->program = new std::regex(pattern,
			std::regex::extended);
	} catch (...) {
		fExpression->program = NULL;
	}
}


BRegExp::~BRegExp()
{
	if (fExpression != NULL)
		delete static_cast<std::regex*>(fExpression->program);
	delete fExpression;
}


status_t
BRegExp::InitCheck() const
{
	if (fExpression == NULL)
		return B_NO_MEMORY;
	return fExpression->program != NULL ? B_OK : B_BAD_VALUE;
}


regexp*
BRegExp::Expression() const
{
	return fExpression;
}


int
BRegExp::RunMatcher(regexp* expression, const char* text) const
{
	if (expression == NULL || text == NULL || expression->program == NULL)
		return 0;
	for (int i = 0; i < 10; i++) {
		expression->startp[i] = NULL;
		expression->endp[i] = NULL;
	}

	const std::regex& program
		= *static_cast<const std::regex*>(expression->program);
	std::cmatch match;
	try {
		if (!std::regex_search(text, text + strlen(text), match, program))
			return 0;
	} catch (...) {
		// The library's matcher gives up on texts too complex for it.
		return 0;
	}
	for (size_t i = 0; i < 10 && i < match.size(); i++) {
		if (!match[i].matched)
			continue;
		expression->startp[i] = match[i].first;
		expression->endp[i] = match[i].second;
	}
	return 1;
}

}	// namespace Support
}	// namespace K
