// Finding the Linux file of a program named the way the platform names
// programs.
#ifndef _VX_PROGRAM_LOOKUP_H
#define _VX_PROGRAM_LOOKUP_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// A name with a "/" is a path: a platform path when absolute, else relative
// to the working folder. A bare name is looked up in the system's command
// folders, then in the folders of PATH. The file must be an executable
// program (a binary or a script).
status_t FindProgram(const char* name, std::string& hostPath);

}

#endif
