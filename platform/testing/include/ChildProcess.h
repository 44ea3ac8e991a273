// A program a test keeps running while it looks at it: started with each
// argument on its own and variables set in its environment, talked to
// through its standard input and output, and ended and reaped when the
// object goes.
#ifndef _VX_CHILD_PROCESS_H
#define _VX_CHILD_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace vxtest {

class ChildProcess {
public:
	ChildProcess() = default;
	~ChildProcess();

	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	// Starts the program (a path) with these variables ("NAME=value") in
	// place of inherited ones. With pipes its standard input comes from
	// Send() and its output goes to ReadLine(); without, both are
	// /dev/null. Its standard error is the test's.
	bool Start(const std::vector<std::string>& arguments,
		const std::vector<std::string>& variables, bool pipes = false);

	// A line of output, or "" when none comes within the timeout (counted
	// afresh for each byte) or the output has ended.
	std::string ReadLine(int timeoutMs);
	// Reads lines until one is the text; false when it does not come
	// within the timeout.
	bool WaitForLine(const std::string& text, int timeoutMs = 20000);

	// Writes to the program's input; false when it cannot take it.
	bool Send(const std::string& text);
	void CloseInput();

	// Closes the program's input and output and waits for its end; after
	// the grace time it is ended. The wait status when it ended by itself,
	// else -1.
	int Stop(int graceMs = 3000);

	// The program's process, -1 before it starts and once it is stopped.
	pid_t Pid() const { return fPid; }

private:
	pid_t fPid = -1;
	int fIn = -1;
	int fOut = -1;
};

}

#endif
