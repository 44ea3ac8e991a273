// Running a platform command and waiting for it to end.
#ifndef _Q_RUN_PROGRAM_H
#define _Q_RUN_PROGRAM_H

#include <SupportDefs.h>

// Runs argv[0] with the arguments as given (never through a shell) and waits
// until it ends; *exitStatus gets its exit status when not NULL.
status_t RunAndWait(int32 argc, const char** argv, status_t* exitStatus);

#endif
