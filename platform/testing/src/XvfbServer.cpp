/*
 * Runs a private Xvfb process for as long as the object lives. The constructor spawns the server
 * and blocks until it reports its display number through a pipe, it fails or ten seconds pass;
 * fStatus then holds the outcome, and on success fName holds a name such as ":7". A failure after
 * a successful spawn goes through _Stop, as does destruction, so the child is ended and reaped in
 * one place.
 */
#include "XvfbServer.h"

#include <Errors.h>
#include <OS.h>

#include <private/FileDescriptor.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

using BPrivate::FileDescriptor;

namespace vxtest {

namespace {

const char* const kXvfb = "/usr/bin/Xvfb";
const int kStartTimeoutMs = 10000;
const bigtime_t kStopGrace = 5000000;


// Whether the child ended within the timeout; it is reaped if it did.
bool
Reap(pid_t pid, bigtime_t timeout)
{
	bigtime_t end = system_time() + timeout;
	while (true) {
		pid_t ended = waitpid(pid, NULL, WNOHANG);
		// A failure other than EINTR, such as ECHILD, means there is no child left to wait for, so
		// it counts as ended.
		if (ended == pid || (ended < 0 && errno != EINTR))
			return true;
		if (system_time() >= end)
			return false;
		snooze(10000);
	}
}

}


XvfbServer::XvfbServer(const char* screen,
	const std::vector<std::string>& options)
	:
	fPid(-1),
	fStatus(B_NO_INIT)
{
	if (!IsInstalled()) {
		fStatus = B_ENTRY_NOT_FOUND;
		return;
	}

	// Xvfb chooses a free display and writes its number to this pipe once
	// it accepts connections; only the child's copy of the write end is
	// left open across exec.
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0) {
		fStatus = B_ERROR;
		return;
	}
	FileDescriptor readEnd(ends[0]);
	FileDescriptor writeEnd(ends[1]);
	std::string fd = std::to_string(writeEnd.Get());
	std::vector<std::string> arguments = { kXvfb, "-displayfd", fd,
		"-screen", "0", screen, "-nolisten", "tcp", "-noreset" };
	arguments.insert(arguments.end(), options.begin(), options.end());
	// The pointers refer to the strings in arguments, which must stay unchanged until the spawn.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// Duplicating onto itself clears close-on-exec in the child only.
	posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), writeEnd.Get());
	for (int standard = 0; standard <= 2; standard++) {
		posix_spawn_file_actions_addopen(&actions, standard, "/dev/null",
			O_RDWR, 0);
	}
	int error = posix_spawn(&fPid, kXvfb, &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// With the parent's write end gone, a server that dies leaves no writer, and the read below
	// sees end of file instead of waiting out the timeout.
	writeEnd.Reset();
	if (error != 0) {
		fPid = -1;
		fStatus = B_ERROR;
		return;
	}

	std::string number;
	bigtime_t end = system_time() + (bigtime_t)kStartTimeoutMs * 1000;
	while (true) {
		// Taken afresh on each pass, so the limit covers the whole number and not each character.
		int left = (int)((end - system_time()) / 1000);
		struct pollfd ready = { readEnd.Get(), POLLIN, 0 };
		int result = left > 0 ? poll(&ready, 1, left) : 0;
		if (result < 0 && errno == EINTR)
			continue;
		if (result <= 0) {
			fStatus = result == 0 ? B_TIMED_OUT : B_ERROR;
			break;
		}
		char c;
		if (read(readEnd.Get(), &c, 1) != 1) {
			// The server ended without taking a display.
			fStatus = B_ERROR;
			break;
		}
		if (c == '\n') {
			fStatus = number.empty() ? B_ERROR : B_OK;
			break;
		}
		number.push_back(c);
	}
	if (fStatus != B_OK) {
		_Stop();
		return;
	}
	fName = ":" + number;
}


XvfbServer::~XvfbServer()
{
	_Stop();
}


bool
XvfbServer::IsInstalled()
{
	return access(kXvfb, X_OK) == 0;
}


void
XvfbServer::_Stop()
{
	if (fPid <= 0)
		return;
	kill(fPid, SIGTERM);
	if (!Reap(fPid, kStopGrace)) {
		kill(fPid, SIGKILL);
		Reap(fPid, kStopGrace);
	}
	// With fPid at -1 a second call does nothing and cannot signal a process that reuses the
	// number.
	fPid = -1;
	fName.clear();
}

}
