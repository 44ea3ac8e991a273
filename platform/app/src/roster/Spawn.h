// Starting a program detached from the caller: it is the child of an
// intermediate process that ends at once, so nobody has to reap it.
#ifndef _VX_SPAWN_H
#define _VX_SPAWN_H

#include <OS.h>

#include <string>
#include <vector>

namespace BPrivate {

// Executes the file of the descriptor executable (found beneath the root; it
// stays the caller's). B_OK with the new process's id once it has executed
// the program; the error of the exec otherwise (nothing then runs).
status_t SpawnDetached(int executable,
	const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, team_id* team);

}

#endif
