// Changing Linux's interfaces, which are the stand-in's network stack,
// through Linux's own tools, each argument on its own.
#ifndef _NETSCRIPT_STACK_COMMANDS_H
#define _NETSCRIPT_STACK_COMMANDS_H

#include <string>
#include <vector>

// The first of the candidates that can be run, or "".
std::string FindHostTool(const std::vector<std::string>& candidates);

// Runs the tool with the arguments and waits for it; true when it ended
// with status 0. Its messages go to standard error.
bool RunHostTool(const std::string& tool,
	const std::vector<std::string>& arguments);

#endif
