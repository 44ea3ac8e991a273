/*
 * Runs one child program at a time, with its standard input and output either on pipes to the test
 * or on /dev/null. Start() spawns it and keeps the near ends of the pipes; ReadLine(),
 * WaitForLine() and Send() use those until Stop() closes them and reaps the child. After that the
 * object can be started again.
 */
#include "ChildProcess.h"

#include "Command.h"

#include <OS.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace vxtest {

ChildProcess::~ChildProcess()
{
	Stop();
}


bool
ChildProcess::Start(const std::vector<std::string>& arguments,
	const std::vector<std::string>& variables, bool pipes)
{
	if (arguments.empty() || fPid > 0)
		return false;
	// Both pipes close on exec: the program keeps only its own ends, so
	// that its input ends when the test closes it, and other programs the
	// test starts hold none of them.
	int in[2] = {-1, -1}, out[2] = {-1, -1};
	if (pipes && (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)) {
		for (int end : {in[0], in[1]}) {
			if (end >= 0)
				close(end);
		}
		return false;
	}
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	Environment environment(variables);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (pipes) {
		// The copies made by dup2 do not close on exec, so the program keeps descriptors 0 and 1
		// while the original pipe ends go.
		posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
		posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
	} else {
		posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
			O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
			O_WRONLY, 0);
	}
	int error = posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(),
		environment.Variables());
	posix_spawn_file_actions_destroy(&actions);
	if (pipes) {
		// The child's ends are closed whether or not the spawn worked. While out[1] stayed open
		// here, reading could never reach the end of the output.
		close(in[0]);
		close(out[1]);
		fIn = in[1];
		fOut = out[0];
	}
	if (error != 0) {
		fPid = -1;
		CloseInput();
		if (fOut >= 0)
			close(fOut);
		fOut = -1;
		return false;
	}
	return true;
}


std::string
ChildProcess::ReadLine(int timeoutMs)
{
	std::string line;
	while (fOut >= 0) {
		struct pollfd ready = {fOut, POLLIN, 0};
		if (poll(&ready, 1, timeoutMs) <= 0)
			return "";
		char c;
		// One byte at a time, so that nothing after the newline is taken from the next call. The
		// timeout starts anew for each byte, and a line cut short by it is dropped.
		if (read(fOut, &c, 1) != 1)
			return "";
		if (c == '\n')
			return line;
		line += c;
	}
	return "";
}


bool
ChildProcess::WaitForLine(const std::string& text, int timeoutMs)
{
	bigtime_t end = system_time() + (bigtime_t)timeoutMs * 1000;
	while (system_time() < end) {
		// With 400 microseconds left the division gives 0, which the lower bound of 1 ms turns
		// into a short wait.
		int left = (int)((end - system_time()) / 1000);
		std::string line = ReadLine(std::max(left, 1));
		if (line == text)
			return true;
		if (line.empty() && system_time() >= end)
			break;
	}
	return false;
}


bool
ChildProcess::Send(const std::string& text)
{
	return fIn >= 0 && write(fIn, text.data(), text.size())
		== (ssize_t)text.size();
}


void
ChildProcess::CloseInput()
{
	if (fIn >= 0)
		close(fIn);
	fIn = -1;
}


int
ChildProcess::Stop(int graceMs)
{
	// The end of its input lets a program that reads until then finish by itself within the grace
	// time.
	CloseInput();
	if (fOut >= 0)
		close(fOut);
	fOut = -1;
	if (fPid <= 0)
		return -1;
	int status = -1;
	for (int waited = 0; waited < graceMs; waited += 10) {
		if (waitpid(fPid, &status, WNOHANG) == fPid) {
			fPid = -1;
			// This is the raw wait status, to be taken apart with WIFEXITED and its kin; -1 stands
			// for a program that had to be ended.
			return status;
		}
		usleep(10000);
	}
	kill(fPid, SIGTERM);
	waitpid(fPid, &status, 0);
	fPid = -1;
	return -1;
}

}
