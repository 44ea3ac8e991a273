// Running the desktop tools from their tests: each argument on its own,
// standard output collected, the exit status given back.
#ifndef _VX_TOOL_RUN_H
#define _VX_TOOL_RUN_H

#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
	// The exit status, or -1000 when the program did not run or end
	// normally.
	int			status = -1000;
	std::string	output;
};

// Runs the program (a Linux path) with the arguments as given; it inherits
// the environment (VORNIX_ROOT of the test's root) and standard error.
ToolRun RunTool(const std::vector<std::string>& arguments);

// The Linux path of a program of the build (bin/<name>).
std::string BuiltProgram(const char* name);

// The whole content of a Linux file ("" when it cannot be read).
std::string ReadHostFile(const std::string& path);
bool WriteHostFile(const std::string& path, const std::string& content);

}

#endif
