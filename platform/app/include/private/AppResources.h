// The running program's own resources, read once from its program file.
#ifndef _VX_APP_RESOURCES_H
#define _VX_APP_RESOURCES_H

#include <Resources.h>

namespace BPrivate {

// Never NULL; lives as long as the program. Its InitCheck() tells whether
// the program file could be read.
BResources* ApplicationResources();

// For tests: the resources of a Linux program file.
status_t LoadProgramResources(const char* hostPath, BResources& resources);

}

#endif
