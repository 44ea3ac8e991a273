// Finding the Linux file of a program named the way the platform names
// programs.
#ifndef _VX_PROGRAM_LOOKUP_H
#define _VX_PROGRAM_LOOKUP_H

#include <SupportDefs.h>

#include <string>

#include <private/FileDescriptor.h>

namespace BPrivate {

// A name with a "/" is a platform path, a relative one starting at the
// working folder inside the root. A bare name is looked up in the system's
// command folders, then in the folders of PATH. The file must be an
// executable program (a binary or a script). It is opened where it was
// found (a file of the root beneath the root), and the descriptor (read
// only, close-on-exec, above 2) is what starts it: the path is never
// looked up again. isScript tells whether it starts with "#!".
status_t FindProgram(const char* name, std::string& hostPath,
	FileDescriptor& program, bool& isScript);

}

#endif
