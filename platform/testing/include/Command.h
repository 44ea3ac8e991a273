// Running programs from tests: each argument passed on its own, the
// environment given explicitly, the end waited for with a bound.
#ifndef _VX_COMMAND_H
#define _VX_COMMAND_H

#include <SupportDefs.h>

#include <sys/types.h>

#include <string>
#include <vector>

namespace vxtest {

// This process's environment with these variables ("NAME=value") set, in
// place of inherited ones of the same name, as posix_spawn takes it.
class Environment {
public:
	explicit Environment(const std::vector<std::string>& variables = {});

	char** Variables() { return fPointers.data(); }

private:
	std::vector<std::string> fVariables;
	std::vector<char*> fPointers;
};

// Runs a program (looked up in PATH when its name has no slash) with these
// variables set; its standard output and error together go to output.
// True when it ended with 0 within the timeout; after the timeout it is
// killed.
bool RunCommand(const std::vector<std::string>& arguments,
	const std::vector<std::string>& variables, std::string* output,
	bigtime_t timeout = 280000000);

// Whether the process ended within the timeout, whoever started it; a
// process that is gone already has ended.
bool WaitForProcessEnd(pid_t process, bigtime_t timeout);

// Makes a system root at a Linux path with scripts/make-root from the build
// tree named by VORNIX_BUILD_DIR (the folder layout and everything the
// build installs). The script's output goes to output. A root of folders
// only is copied from the build's root cache (RootCacheVariable()).
bool MakeRoot(const std::string& root, std::string* output);

// "VORNIX_ROOT_CACHE=<build tree>/test-roots": scripts/make-root (also as
// scripts/run-vornix runs it) then makes a fresh root as a copy of one
// made there by the same install, made again when the build changed.
std::string RootCacheVariable();

}

#endif
