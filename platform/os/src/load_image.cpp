// Programs as Linux child processes, held before exec until resumed.
#include <image.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ProgramControl.h"
#include "ProgramLookup.h"

#include <private/ProgramDescriptors.h>

extern char** environ;

using namespace BPrivate;

namespace {

// Waits for one child and records its end; every program gets one, so no
// child is left a zombie whether or not anybody waits for it.
void*
reap_program(void* data)
{
	ThreadRef entry = *static_cast<ThreadRef*>(data);
	delete static_cast<ThreadRef*>(data);

	// Signals meant for the program's own threads are never taken here
	sigset_t all;
	sigfillset(&all);
	pthread_sigmask(SIG_BLOCK, &all, nullptr);

	int status = 0;
	pid_t result;
	do {
		result = waitpid(entry->pid, &status, 0);
	} while (result < 0 && errno == EINTR);

	status_t exitValue;
	if (result < 0)
		exitValue = __vx_status_from_errno(errno);
	else if (WIFEXITED(status))
		exitValue = WEXITSTATUS(status);
	else if (WIFSIGNALED(status))
		exitValue = 128 + WTERMSIG(status);	// as shells report it
	else
		exitValue = B_ERROR;

	KernelLocker locker(KernelLock());
	entry->gate.Reset();
	entry->execReport.Reset();
	MarkThreadEnded(*entry, exitValue);
	return nullptr;
}


[[noreturn]] void
report_and_exit(int report, int error)
{
	ssize_t written;
	do {
		written = write(report, &error, sizeof(error));
	} while (written < 0 && errno == EINTR);
	_exit(127);
}


// Puts the given descriptors on 0, 1 and 2 (-1 keeps what is there). The
// sources go above 2 first, so that placing one cannot close another that
// is still to be placed. Async-signal-safe.
bool
place_descriptors(const int* descriptors, int& error)
{
	int moved[3];
	for (int i = 0; i < 3; i++) {
		moved[i] = -1;
		if (descriptors[i] < 0)
			continue;
		moved[i] = fcntl(descriptors[i], F_DUPFD_CLOEXEC, 3);
		if (moved[i] < 0) {
			error = errno;
			return false;
		}
	}
	for (int i = 0; i < 3; i++) {
		if (moved[i] >= 0 && dup2(moved[i], i) < 0) {
			error = errno;
			return false;
		}
	}
	return true;
}


// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void
run_child(int gate, int report, int program, bool isScript, char* const* argv,
	char* const* envp, const int* descriptors)
{
	sigset_t none;
	sigemptyset(&none);
	sigprocmask(SIG_SETMASK, &none, nullptr);

	char go = 0;
	ssize_t length;
	do {
		length = read(gate, &go, 1);
	} while (length < 0 && errno == EINTR);
	if (length != 1)
		_exit(127);	// the parent went away before resuming it

	int error = 0;
	if (descriptors != nullptr && !place_descriptors(descriptors, error))
		report_and_exit(report, error);

	// The file found, by its descriptor: a script's interpreter reads it
	// as "/dev/fd/N", which must stay open for it.
	if (isScript) {
		int flags = fcntl(program, F_GETFD);
		if (flags < 0 || fcntl(program, F_SETFD, flags & ~FD_CLOEXEC) != 0)
			report_and_exit(report, errno);
	}
	syscall(SYS_execveat, program, "", argv, envp, AT_EMPTY_PATH);
	report_and_exit(report, errno);
}

thread_id
start_program(int32 argc, const char** argv, const char** envp,
	const int* descriptors)
{
	if (argc < 1 || argv == nullptr)
		return B_BAD_VALUE;
	for (int32 i = 0; i < argc; i++) {
		if (argv[i] == nullptr)
			return B_BAD_VALUE;
	}

	CancelGuard cancelGuard;
	std::string path;
	FileDescriptor program;
	bool isScript = false;
	status_t status = FindProgram(argv[0], path, program, isScript);
	if (status != B_OK)
		return status;

	ThreadRef entry;
	ThreadRef* handover;
	std::vector<char*> arguments;
	try {
		entry = std::make_shared<ThreadEntry>();
		handover = new ThreadRef(entry);
		// The arguments exactly as given, argv[0] included
		for (int32 i = 0; i < argc; i++)
			arguments.push_back(const_cast<char*>(argv[i]));
		arguments.push_back(nullptr);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	std::unique_ptr<ThreadRef> handoverOwner(handover);
	char* const* environment = envp != nullptr ? (char* const*)envp : environ;

	int gate[2];
	int report[2];
	if (pipe2(gate, O_CLOEXEC) != 0)
		return __vx_status_from_errno(errno);
	FileDescriptor gateRead(gate[0]);
	FileDescriptor gateWrite(gate[1]);
	if (pipe2(report, O_CLOEXEC) != 0)
		return __vx_status_from_errno(errno);
	FileDescriptor reportRead(report[0]);
	FileDescriptor reportWrite(report[1]);

	pid_t pid = fork();
	if (pid < 0)
		return errno == EAGAIN ? B_NO_MORE_TEAMS : __vx_status_from_errno(errno);
	if (pid == 0) {
		run_child(gateRead.Get(), reportWrite.Get(), program.Get(), isScript,
			arguments.data(), environment, descriptors);
	}
	gateRead.Reset();
	reportWrite.Reset();

	entry->id = pid;
	entry->pid = pid;
	entry->kind = kProgramThread;
	entry->started = false;
	entry->state = B_THREAD_SUSPENDED;
	const char* leaf = strrchr(argv[0], '/');
	CopyThreadName(entry->name, leaf != nullptr ? leaf + 1 : argv[0]);
	entry->gate = std::move(gateWrite);
	entry->execReport = std::move(reportRead);

	{
		KernelLocker locker(KernelLock());
		RegisterThread(entry);
	}

	pthread_t reaper;
	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	pthread_attr_setstacksize(&attributes, 64 * 1024);
	int error = pthread_create(&reaper, &attributes, reap_program, handover);
	pthread_attr_destroy(&attributes);
	if (error != 0) {
		// Without its reaper the program could not be waited for: end it
		kill(pid, SIGKILL);
		int ignored;
		while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR)
			;
		KernelLocker locker(KernelLock());
		MarkThreadEnded(*entry, B_INTERRUPTED);
		return B_NO_MORE_THREADS;
	}
	handoverOwner.release();
	pthread_setname_np(reaper, "program reaper");
	return pid;
}

}	// namespace


thread_id
load_image(int32 argc, const char** argv, const char** envp)
{
	return start_program(argc, argv, envp, nullptr);
}


thread_id
load_image_with_descriptors(int32 argc, const char** argv, const char** envp,
	const int descriptors[3])
{
	if (descriptors == nullptr)
		return B_BAD_VALUE;
	for (int i = 0; i < 3; i++) {
		if (descriptors[i] >= 0 && fcntl(descriptors[i], F_GETFD) < 0)
			return B_FILE_ERROR;
	}
	return start_program(argc, argv, envp, descriptors);
}


namespace BPrivate {

status_t
ResumeProgram(KernelLocker& locker, const ThreadRef& entry)
{
	if (!entry->gate.IsValid()) {
		if (!entry->stopped)
			return B_BAD_THREAD_STATE;
		if (kill(entry->pid, SIGCONT) != 0)
			return __vx_status_from_errno(errno);
		entry->stopped = false;
		return B_OK;
	}

	FileDescriptor gate(std::move(entry->gate));
	FileDescriptor report(std::move(entry->execReport));
	entry->state = B_THREAD_RUNNING;
	locker.unlock();

	// A child killed while held has closed its end: that must not raise
	// SIGPIPE in this program.
	sigset_t pipeSignal;
	sigset_t previousMask;
	sigemptyset(&pipeSignal);
	sigaddset(&pipeSignal, SIGPIPE);
	pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
	char go = 1;
	ssize_t written;
	do {
		written = write(gate.Get(), &go, 1);
	} while (written < 0 && errno == EINTR);
	if (written < 0 && errno == EPIPE
		&& !sigismember(&previousMask, SIGPIPE)) {
		struct timespec noWait = {};
		sigtimedwait(&pipeSignal, nullptr, &noWait);
	}
	pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
	if (written != 1)
		return B_BAD_THREAD_ID;
	gate.Reset();

	// The report pipe closes on a successful exec, or carries its errno
	int error = 0;
	ssize_t length;
	do {
		length = read(report.Get(), &error, sizeof(error));
	} while (length < 0 && errno == EINTR);
	if (length == (ssize_t)sizeof(error))
		return __vx_status_from_errno(error);
	return B_OK;
}


status_t
SuspendProgram(ThreadEntry& entry)
{
	if (entry.gate.IsValid() || entry.stopped)
		return B_OK;
	if (kill(entry.pid, SIGSTOP) != 0)
		return __vx_status_from_errno(errno);
	entry.stopped = true;
	return B_OK;
}

}
