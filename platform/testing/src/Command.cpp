/*
 * Runs a program to its end under a time limit while collecting what it prints, and builds the
 * environment such programs get. RunCommand() drains the output pipe until it closes or the
 * deadline passes, then waits for the exit under the same deadline. MakeRoot() uses it to run the
 * script that makes a root, while WaitForProcessEnd() watches a process that need not be a child
 * of the caller.
 */
#include "Command.h"

#include <OS.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace vxtest {

Environment::Environment(const std::vector<std::string>& variables)
{
	for (char** variable = environ; *variable != NULL; variable++) {
		std::string inherited = *variable;
		// The name keeps its "=", so that a given "PATH=/x" replaces the inherited "PATH=/bin" but
		// leaves "PATHS=/y" alone.
		std::string name = inherited.substr(0, inherited.find('=') + 1);
		bool replaced = false;
		for (const std::string& set : variables)
			replaced = replaced || set.compare(0, name.size(), name) == 0;
		if (!replaced)
			fVariables.push_back(inherited);
	}
	fVariables.insert(fVariables.end(), variables.begin(), variables.end());
	// Pointers are taken only once the list is complete: a later insertion could move the strings
	// and leave the pointers stale.
	for (std::string& variable : fVariables)
		fPointers.push_back(variable.data());
	fPointers.push_back(NULL);
}


bool
RunCommand(const std::vector<std::string>& arguments,
	const std::vector<std::string>& variables, std::string* output,
	bigtime_t timeout)
{
	output->clear();
	if (arguments.empty())
		return false;
	int pipeEnds[2];
	if (pipe2(pipeEnds, O_CLOEXEC) != 0)
		return false;

	Environment environment(variables);
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back((char*)argument.c_str());
	argv.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
	pid_t pid;
	int error = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(),
		environment.Variables());
	posix_spawn_file_actions_destroy(&actions);
	// Without this the pipe would keep a writer in this process, and the read below would never
	// see its end.
	close(pipeEnds[1]);
	if (error != 0) {
		close(pipeEnds[0]);
		*output = "cannot start " + arguments[0];
		return false;
	}

	// Read until the program (and whatever it started that kept the
	// output) is done, or the time is up.
	bigtime_t deadline = system_time() + timeout;
	bool timedOut = false;
	while (true) {
		bigtime_t left = deadline - system_time();
		if (left <= 0) {
			timedOut = true;
			break;
		}
		struct pollfd ready = {pipeEnds[0], POLLIN, 0};
		// The added millisecond keeps the last fraction from becoming a poll of 0: 500
		// microseconds left wait 1 ms. Five seconds left give 5001, cut to 1000, and the loop
		// comes round again.
		int polled = poll(&ready, 1, (int)std::min<bigtime_t>(left / 1000 + 1,
			1000));
		if (polled < 0 && errno != EINTR)
			break;
		if (polled <= 0)
			continue;
		char buffer[4096];
		ssize_t length = read(pipeEnds[0], buffer, sizeof(buffer));
		if (length <= 0)
			break;
		output->append(buffer, length);
	}
	close(pipeEnds[0]);

	int status = 0;
	bool ended = false;
	while (true) {
		// Looked at before the time, so a program that has exited is judged by its status even
		// when something it started held the pipe past the deadline.
		if (waitpid(pid, &status, WNOHANG) == pid) {
			ended = true;
			break;
		}
		if (timedOut || system_time() > deadline) {
			timedOut = true;
			break;
		}
		snooze(10000);
	}
	if (!ended) {
		kill(pid, SIGKILL);
		waitpid(pid, NULL, 0);
		*output += "\n(did not end in time)";
		return false;
	}
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


bool
WaitForProcessEnd(pid_t process, bigtime_t timeout)
{
	// A process descriptor turns readable when its process ends, which works without being the
	// parent. ESRCH means that no such process is left, which counts as ended.
	int fd = (int)syscall(SYS_pidfd_open, process, 0);
	if (fd < 0)
		return errno == ESRCH;
	struct pollfd poller = { fd, POLLIN, 0 };
	int result;
	bigtime_t deadline = system_time() + timeout;
	do {
		// Worked out again after a signal, so that interruptions do not lengthen the wait. Once
		// the time is up, the poll of 0 still looks once.
		bigtime_t left = deadline - system_time();
		result = poll(&poller, 1, left > 0 ? (int)(left / 1000) : 0);
	} while (result < 0 && errno == EINTR);
	close(fd);
	return result > 0;
}


bool
MakeRoot(const std::string& root, std::string* output)
{
	const char* build = getenv("VORNIX_BUILD_DIR");
	if (build == NULL) {
		*output = "VORNIX_BUILD_DIR is not set";
		return false;
	}
	return RunCommand({"bash", std::string(VX_SOURCE_DIR)
		+ "/scripts/make-root", "--build", build, root},
		{RootCacheVariable()}, output);
}


std::string
RootCacheVariable()
{
	// Without a build folder the cache is "./test-roots", below the current folder.
	const char* build = getenv("VORNIX_BUILD_DIR");
	return std::string("VORNIX_ROOT_CACHE=") + (build != NULL ? build : ".")
		+ "/test-roots";
}

}
