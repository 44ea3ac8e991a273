// Starting and ending the programs the tools' tests run.
#ifndef _TOOLS_PROGRAM_SUPPORT_H
#define _TOOLS_PROGRAM_SUPPORT_H

#include <OS.h>

#include <string>
#include <vector>

namespace toolstest {

// Keeps VORNIX_HEADLESS=1 for what the test starts, then puts the
// previous value back.
class HeadlessPrograms {
public:
								HeadlessPrograms();
								~HeadlessPrograms();
								HeadlessPrograms(const HeadlessPrograms&)
									= delete;
			HeadlessPrograms&	operator=(const HeadlessPrograms&) = delete;

private:
			std::string			fPrevious;
			bool				fHadPrevious;
};

// Starts a program with load_image (looked up as the platform does) and
// the arguments after argv[0].
thread_id StartProgram(const std::vector<std::string>& argv);

// Waits for the program to end and takes its exit status (for programs
// started by load_image); false when it still runs after the timeout.
bool WaitForProgramEnd(thread_id team, bigtime_t timeout, status_t* status);

// Asks nicely (a quit request when it is an application), then kills; the
// program has ended when this returns true.
bool EndProgram(thread_id team);

// The lines of a file of the root, [] when there is none.
std::vector<std::string> ReadLines(const std::string& hostPath);

}

#endif
