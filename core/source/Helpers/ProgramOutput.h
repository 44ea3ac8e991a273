// Running a platform command whose standard output is read.
#ifndef _Q_PROGRAM_OUTPUT_H
#define _Q_PROGRAM_OUTPUT_H

#include <SupportDefs.h>

#include <functional>

// Runs argv[0] with the arguments as given (never through a shell), hands
// each piece of its standard output (at most 1023 bytes a read) to reader
// until it ends or a read fails, and waits for the program to end.
// *exitStatus gets its exit status when not NULL.
status_t RunAndReadOutput(int32 argc, const char** argv,
	const std::function<void(const char* data, size_t length)>& reader,
	status_t* exitStatus);

#endif
