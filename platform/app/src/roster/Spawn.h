// Starting a program detached from the caller: it is the child of an
// intermediate process that ends at once, so nobody has to reap it.
#ifndef _VX_SPAWN_H
#define _VX_SPAWN_H

#include <OS.h>

#include <string>
#include <vector>

namespace BPrivate {

// B_OK with the new process's id once it has executed the program; the
// error of the exec otherwise (nothing then runs).
status_t SpawnDetached(const std::string& hostPath,
	const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, team_id* team);

}

#endif
