/*
 * Picks the first executable path from a list and runs a program as a child process without a
 * shell, blocking until it ends.
 */
#include "StackCommands.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;


std::string
FindHostTool(const std::vector<std::string>& candidates)
{
	for (const std::string& candidate : candidates) {
		if (access(candidate.c_str(), X_OK) == 0)
			return candidate;
	}
	return std::string();
}


bool
RunHostTool(const std::string& tool, const std::vector<std::string>& arguments)
{
	// The pointers borrow the callers' strings, which outlive the spawn; the list must end with
	// NULL.
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(tool.c_str()));
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	// Their reports belong with ours, on standard error.
	posix_spawn_file_actions_adddup2(&actions, 2, 1);
	pid_t child;
	int error = posix_spawn(&child, tool.c_str(), &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0)
		return false;

	int status;
	pid_t ended;
	do {
		// A signal can interrupt the wait while the child still runs, so it is repeated.
		ended = waitpid(child, &status, 0);
	} while (ended < 0 && errno == EINTR);
	// A child killed by a signal counts as failed too.
	return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
