// Checks and traces that exist only in builds with DEBUG set to non-zero.
// PRINT takes its printf() arguments in double parentheses:
// PRINT(("%d items\n", count)).
#ifndef _DEBUG_H
#define _DEBUG_H

#include <SupportDefs.h>

#ifndef DEBUG
#	define DEBUG 0
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Writes to standard error.
int _debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reports the failed check and stops in debugger().
int _debuggerAssert(const char* file, int line, const char* expression);

#ifdef __cplusplus
}
#endif

#if DEBUG
#	define ASSERT(E) \
		(void)((E) ? 0 : _debuggerAssert(__FILE__, __LINE__, #E))
#	define PRINT(ARGS) (void)_debugPrintf ARGS
#	define DEBUG_ONLY(arg) arg
#else
#	define ASSERT(E) (void)0
#	define PRINT(ARGS) (void)0
#	define DEBUG_ONLY(arg)
#endif

#endif
