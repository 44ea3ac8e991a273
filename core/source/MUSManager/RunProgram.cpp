/*
 * Loads a program as a new team and blocks the caller until its main thread ends.
 */
#include "RunProgram.h"

#include <OS.h>
#include <image.h>


status_t
RunAndWait(int32 argc, const char** argv, status_t* exitStatus)
{
	thread_id program = load_image(argc, argv, NULL);
	if (program < 0)
		return program;

	status_t status = resume_thread(program);
	if (status != B_OK)
		return status;

	status_t result = B_OK;
	// A signal can interrupt the wait while the program still runs.
	do {
		status = wait_for_thread(program, &result);
	} while (status == B_INTERRUPTED);

	if (status == B_OK && exitStatus != NULL)
		*exitStatus = result;
	return status;
}
