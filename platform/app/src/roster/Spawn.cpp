#include "Spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <private/FileDescriptor.h>

namespace BPrivate {

namespace {

struct Report {
	char	kind;	// 'P' the program's process id, 'E' an errno
	int		value;
};


// Only async-signal-safe calls between fork() and exec.
void
WriteReport(int fd, char kind, int value)
{
	Report report = {kind, value};
	while (write(fd, &report, sizeof(report)) < 0 && errno == EINTR)
		;
}


void
ResetSignals()
{
	struct sigaction action = {};
	action.sa_handler = SIG_DFL;
	sigemptyset(&action.sa_mask);
	for (int signal = 1; signal < NSIG; signal++) {
		if (signal != SIGKILL && signal != SIGSTOP)
			sigaction(signal, &action, NULL);
	}
	sigset_t empty;
	sigemptyset(&empty);
	sigprocmask(SIG_SETMASK, &empty, NULL);
}

}


status_t
SpawnDetached(const std::string& hostPath,
	const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, team_id* team)
{
	// Everything the children need is made before fork().
	std::vector<char*> arguments;
	for (const std::string& argument : argv)
		arguments.push_back(const_cast<char*>(argument.c_str()));
	arguments.push_back(NULL);
	std::vector<char*> variables;
	for (const std::string& variable : environment)
		variables.push_back(const_cast<char*>(variable.c_str()));
	variables.push_back(NULL);

	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		return __vx_status_from_errno(errno);
	FileDescriptor readEnd(fds[0]);
	FileDescriptor writeEnd(fds[1]);

	pid_t child = fork();
	if (child < 0)
		return __vx_status_from_errno(errno);
	if (child == 0) {
		pid_t program = fork();
		if (program < 0) {
			WriteReport(fds[1], 'E', errno);
			_exit(1);
		}
		if (program == 0) {
			ResetSignals();
			execve(hostPath.c_str(), arguments.data(), variables.data());
			WriteReport(fds[1], 'E', errno);
			_exit(127);
		}
		WriteReport(fds[1], 'P', program);
		_exit(0);
	}

	writeEnd.Reset();
	int status;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR)
		;

	// The program's id, then an exec error or the end of the pipe (the
	// exec closed it).
	team_id program = -1;
	status_t result = B_OK;
	Report report;
	while (true) {
		ssize_t got = read(readEnd.Get(), &report, sizeof(report));
		if (got < 0 && errno == EINTR)
			continue;
		if (got != (ssize_t)sizeof(report))
			break;
		if (report.kind == 'P')
			program = report.value;
		else if (report.kind == 'E')
			result = report.value == ENOEXEC || report.value == EACCES
				? B_LAUNCH_FAILED_EXECUTABLE
				: __vx_status_from_errno(report.value);
	}
	if (result != B_OK)
		return result;
	if (program < 0)
		return B_LAUNCH_FAILED;
	*team = program;
	return B_OK;
}

}
