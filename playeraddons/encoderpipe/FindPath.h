// Finding a command along the search path.
#ifndef _AIRCODER_FIND_PATH_H
#define _AIRCODER_FIND_PATH_H

#include <SupportDefs.h>

// The size of the buffer find_path() writes to.
const int32 kFindPathBufferSize = 1024;

// 0 when "name" was found (its path written to "path", which holds
// kFindPathBufferSize bytes), -1 otherwise. A name starting with "/" is
// taken as it is. Only absolute folders of PATH are searched: never the
// current folder, which would let whoever controls it choose the program.
int32 find_path(const char* name, char* path);

#endif
