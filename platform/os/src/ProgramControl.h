// resume_thread() and suspend_thread() on the main thread of a program
// started by load_image().
#ifndef _VX_PROGRAM_CONTROL_H
#define _VX_PROGRAM_CONTROL_H

#include "ThreadRegistry.h"

namespace BPrivate {

// Lets a held program run (or continues a stopped one). Releases the lock
// while it waits for the program's exec; a failed exec is the result.
status_t ResumeProgram(KernelLocker& locker, const ThreadRef& entry);

// Stops a running program; one still held stays held.
status_t SuspendProgram(ThreadEntry& entry);

}

#endif
