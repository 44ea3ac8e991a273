#include "ArchiveTool.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unzip {

namespace {

const char* const kLinuxUnzipTools[] = { "/usr/bin/unzip", "/bin/unzip" };

// The archive's descriptor in the tool, named by this path.
const int kArchiveFd = 3;
const char kArchivePath[] = "/proc/self/fd/3";


// Only what names the tool's programs and its locale (which decides how it
// spells names): no variable that holds options.
std::vector<std::string>
CleanEnvironment()
{
	std::vector<std::string> environment = { "PATH=/usr/bin:/bin" };
	for (const char* name : { "LANG", "LC_ALL", "LC_CTYPE" }) {
		if (const char* value = getenv(name))
			environment.push_back(std::string(name) + "=" + value);
	}
	return environment;
}


int
WaitForChild(pid_t child)
{
	int status;
	pid_t ended;
	do {
		ended = waitpid(child, &status, 0);
	} while (ended < 0 && errno == EINTR);
	if (ended != child || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}


// Starts the tool with each argument on its own: no input, the archive as
// descriptor 3, standard output to outputFd (when given), in the folder
// (when given). The child, or -1.
pid_t
Start(const char* tool, const std::vector<std::string>& arguments,
	int archiveFd, int outputFd, int folderFd)
{
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>("unzip"));
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	std::vector<std::string> environment = CleanEnvironment();
	std::vector<char*> envp;
	for (std::string& variable : environment)
		envp.push_back(variable.data());
	envp.push_back(nullptr);

	// A copy above the descriptors the child is given, so that moving it
	// to its place is always a real dup2 (which clears close-on-exec).
	int archive = fcntl(archiveFd, F_DUPFD_CLOEXEC, 10);
	if (archive < 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	if (outputFd >= 0)
		posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
	posix_spawn_file_actions_adddup2(&actions, archive, kArchiveFd);
	if (folderFd >= 0)
		posix_spawn_file_actions_addfchdir_np(&actions, folderFd);
	pid_t child;
	int error = posix_spawn(&child, tool, &actions, nullptr, argv.data(),
		envp.data());
	posix_spawn_file_actions_destroy(&actions);
	close(archive);
	return error == 0 ? child : -1;
}

}	// namespace


const char*
FindArchiveTool()
{
	for (const char* candidate : kLinuxUnzipTools) {
		if (access(candidate, X_OK) == 0)
			return candidate;
	}
	return nullptr;
}


int
ListEntries(const char* tool, int archiveFd, std::vector<std::string>& names)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return -1;
	pid_t child = Start(tool, { "-Z1", kArchivePath }, archiveFd, ends[1], -1);
	close(ends[1]);
	if (child < 0) {
		close(ends[0]);
		return -1;
	}

	std::string listing;
	char buffer[4096];
	while (true) {
		ssize_t length = read(ends[0], buffer, sizeof(buffer));
		if (length < 0 && errno == EINTR)
			continue;
		if (length <= 0)
			break;
		listing.append(buffer, length);
	}
	close(ends[0]);

	size_t start = 0;
	while (start < listing.size()) {
		size_t end = listing.find('\n', start);
		if (end == std::string::npos)
			end = listing.size();
		names.push_back(listing.substr(start, end - start));
		start = end + 1;
	}
	return WaitForChild(child);
}


int
Extract(const char* tool, int archiveFd, int folderFd,
	const std::vector<std::string>& options,
	const std::vector<std::string>& entries)
{
	std::vector<std::string> arguments = options;
	arguments.push_back(kArchivePath);
	arguments.insert(arguments.end(), entries.begin(), entries.end());
	pid_t child = Start(tool, arguments, archiveFd, -1, folderFd);
	return child >= 0 ? WaitForChild(child) : -1;
}

}	// namespace unzip
