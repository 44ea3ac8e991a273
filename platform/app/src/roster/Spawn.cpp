#include "Spawn.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <private/FileDescriptor.h>

namespace BPrivate {

namespace {

struct Report {
	char	kind;	// 'P' the program's process id, 'E' an errno
	int		value;
};

// What the two short-lived processes below need, made before them: they
// share this program's memory (as vfork() children do) and touch nothing
// else of it.
struct SpawnPlan {
	int				program;
	char* const*	argv;
	char* const*	envp;
	int				report;
	char*			programStack;
};

const size_t kStackSize = 256 * 1024;


// Only async-signal-safe calls in the children.
__attribute__((no_sanitize_address)) void
WriteReport(int fd, char kind, int value)
{
	Report report = {kind, value};
	while (write(fd, &report, sizeof(report)) < 0 && errno == EINTR)
		;
}


// The program: the parent's signal handlers are not its own, so they are
// reset before any signal can come through, and every signal is let
// through at the exec, as for a new process.
__attribute__((no_sanitize_address)) int
RunProgram(void* data)
{
	const SpawnPlan* plan = (const SpawnPlan*)data;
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
	syscall(SYS_execveat, plan->program, "", plan->argv, plan->envp,
		AT_EMPTY_PATH);
	if (errno == ENOENT) {
		// A script: its interpreter reads it as "/dev/fd/N", which has to
		// stay open through the exec (only in this process's table).
		int flags = fcntl(plan->program, F_GETFD);
		if (flags >= 0
			&& fcntl(plan->program, F_SETFD, flags & ~FD_CLOEXEC) == 0) {
			syscall(SYS_execveat, plan->program, "", plan->argv, plan->envp,
				AT_EMPTY_PATH);
		}
	}
	WriteReport(plan->report, 'E', errno);
	_exit(127);
}


// The go-between, which ends as soon as the program has executed (or
// failed to), so that the program is nobody's child to reap. Signals stay
// blocked in it.
__attribute__((no_sanitize_address)) int
StartProgram(void* data)
{
	const SpawnPlan* plan = (const SpawnPlan*)data;
	pid_t program = clone(RunProgram, plan->programStack + kStackSize,
		CLONE_VM | CLONE_VFORK | SIGCHLD, data);
	if (program < 0) {
		WriteReport(plan->report, 'E', errno);
		_exit(1);
	}
	WriteReport(plan->report, 'P', program);
	_exit(0);
}

}


status_t
SpawnDetached(int executable,
	const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, team_id* team)
{
	// Everything the children need is made before them.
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

	// Two stacks: the go-between's, and the program's until it executes.
	void* stacks = mmap(NULL, 2 * kStackSize, PROT_READ | PROT_WRITE,
		MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
	if (stacks == MAP_FAILED)
		return __vx_status_from_errno(errno);
	SpawnPlan plan;
	plan.program = executable;
	plan.argv = arguments.data();
	plan.envp = variables.data();
	plan.report = fds[1];
	plan.programStack = (char*)stacks + kStackSize;

	// The children share this memory rather than copying it, which a large
	// program would pay for in time: this thread waits until the program
	// has executed, and no signal handler of this program runs in them.
	sigset_t all;
	sigset_t previous;
	sigfillset(&all);
	pthread_sigmask(SIG_SETMASK, &all, &previous);
	pid_t child = clone(StartProgram, (char*)stacks + kStackSize,
		CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
	int cloneError = errno;
	pthread_sigmask(SIG_SETMASK, &previous, NULL);
	if (child < 0) {
		munmap(stacks, 2 * kStackSize);
		return __vx_status_from_errno(cloneError);
	}

	writeEnd.Reset();
	int status;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR)
		;
	munmap(stacks, 2 * kStackSize);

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
