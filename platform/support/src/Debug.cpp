// The functions behind the checks and traces of Debug.h.
#include <Debug.h>

#include <OS.h>

#include <stdarg.h>
#include <stdio.h>


// Traces go to stderr through vfprintf(), while a failed check is formatted into a local buffer
// and handed to debugger().
int
_debugPrintf(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	int result = vfprintf(stderr, format, args);
	va_end(args);
	return result;
}


int
_debuggerAssert(const char* file, int line, const char* expression)
{
	char message[512];
	// snprintf() cuts a longer message to 511 characters and the NUL.
	snprintf(message, sizeof(message), "Assertion failed at %s:%d: %s", file,
		line, expression);
	debugger(message);
	return 0;
}
