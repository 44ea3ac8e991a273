// Starting a program with standard descriptors of its own, without
// touching the caller's: a program started by any other thread meanwhile
// still gets the caller's 0, 1 and 2.
#ifndef _VX_PROGRAM_DESCRIPTORS_H
#define _VX_PROGRAM_DESCRIPTORS_H

#include <OS.h>

#ifdef __cplusplus
extern "C" {
#endif

// As load_image(), with descriptors[0], [1] and [2] becoming the program's
// standard input, output and error; -1 leaves the caller's one. The
// descriptors stay the caller's, who closes them when done (a pipe's write
// end as soon as this returns, so that the pipe ends with the program).
thread_id load_image_with_descriptors(int32 argc, const char** argv,
	const char** envp, const int descriptors[3]);

#ifdef __cplusplus
}
#endif

#endif
