/*
 * Runs a program as a child process and collects its standard output through a pipe until the
 * output ends. Only then does it wait for the child, since one blocked on a full pipe would never
 * end. Small helpers find built programs and read or write whole files.
 */
#include "ToolRun.h"

#include <TempRoot.h>

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace tooltest {

ToolRun
RunTool(const std::vector<std::string>& arguments)
{
	ToolRun run;
	if (arguments.empty())
		return run;
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);

	int pipeFds[2];
	// Close-on-exec keeps both pipe ends out of the program; only the copy made on descriptor 1
	// survives.
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return run;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// The parent's write end has to go before the loop, or read() would never report the end of
	// the output.
	close(pipeFds[1]);
	char buffer[4096];
	ssize_t count;
	while ((count = read(pipeFds[0], buffer, sizeof(buffer))) != 0) {
		if (count < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		run.output.append(buffer, count);
	}
	close(pipeFds[0]);
	if (spawned != 0)
		return run;
	int status;
	pid_t ended;
	do {
		ended = waitpid(pid, &status, 0);
	} while (ended < 0 && errno == EINTR);
	// A program ended by a signal keeps the default status, but also the output read so far.
	if (ended == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	return run;
}


std::string
BuiltProgram(const char* name)
{
	return vxtest::BuildBinDir() + "/" + name;
}


std::string
ReadHostFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return std::string();
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}


bool
WriteHostFile(const std::string& path, const std::string& content)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << content;
	return (bool)out;
}

}
