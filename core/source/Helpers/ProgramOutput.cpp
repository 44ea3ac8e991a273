#include "ProgramOutput.h"

#include <OS.h>
#include <image.h>
#include <private/ProgramDescriptors.h>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>


static const size_t kReadSize = 1023;


status_t
RunAndReadOutput(int32 argc, const char** argv,
	const std::function<void(const char* data, size_t length)>& reader,
	status_t* exitStatus)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return B_ERROR;

	// The pipe is the program's own standard output: this process's stays
	// as it is, so programs other threads start meanwhile never write into
	// the pipe.
	const int descriptors[3] = { -1, ends[1], -1 };
	thread_id program = load_image_with_descriptors(argc, argv, NULL,
		descriptors);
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
