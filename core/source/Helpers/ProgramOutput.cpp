#include "ProgramOutput.h"

#include <OS.h>
#include <image.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <mutex>


// A program takes the descriptors 0-2 it finds at load_image(), so its
// output pipe has to be standard output for that moment. One swap at a
// time in this library.
static std::mutex sStandardOutputSwap;

static const size_t kReadSize = 1023;


// Starts the program with the write end of the pipe as its standard output.
static thread_id
LoadWithOutput(int32 argc, const char** argv, int output)
{
	std::lock_guard<std::mutex> locker(sStandardOutputSwap);

	// What this program printed so far must not land in the pipe.
	fflush(stdout);
	int saved = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
	if (saved < 0 && errno != EBADF)
		return B_ERROR;
	if (dup2(output, STDOUT_FILENO) < 0) {
		if (saved >= 0)
			close(saved);
		return B_ERROR;
	}

	thread_id program = load_image(argc, argv, NULL);

	if (saved >= 0) {
		dup2(saved, STDOUT_FILENO);
		close(saved);
	} else
		close(STDOUT_FILENO);
	return program;
}


status_t
RunAndReadOutput(int32 argc, const char** argv,
	const std::function<void(const char* data, size_t length)>& reader,
	status_t* exitStatus)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return B_ERROR;

	thread_id program = LoadWithOutput(argc, argv, ends[1]);
	// Only the program keeps the write end, so the pipe ends with it.
	close(ends[1]);
	if (program < 0) {
		close(ends[0]);
		return program;
	}

	status_t status = resume_thread(program);
	if (status != B_OK) {
		close(ends[0]);
		kill_thread(program);
		return status;
	}

	char buffer[kReadSize];
	while (true) {
		ssize_t length = read(ends[0], buffer, sizeof(buffer));
		if (length < 0 && errno == EINTR)
			continue;
		if (length <= 0)
			break;
		reader(buffer, (size_t)length);
	}
	close(ends[0]);

	status_t result = B_OK;
	do {
		status = wait_for_thread(program, &result);
	} while (status == B_INTERRUPTED);
	if (status == B_OK && exitStatus != NULL)
		*exitStatus = result;
	return status;
}
