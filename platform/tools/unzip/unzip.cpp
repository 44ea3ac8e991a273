// unzip: extracts a zip archive, both named by platform paths, through
// Linux's unzip, and only inside the system root:
//
//	unzip [-o|-n] [-q[q]] archive [entry ...] [-d folder]
//
// Linux's unzip already drops "/" and ".." from the names it writes; what
// it would follow out of the root is a link already standing on the way of
// an entry (links in the root hold platform paths), so an archive with such
// an entry is not extracted at all. Without -d the working folder takes the
// files. The exit status is unzip's; 10 for a command line not taken.
#include <Errors.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

static const char* const kLinuxUnzipTools[] = { "/usr/bin/unzip",
	"/bin/unzip" };
static const int kUsageError = 10;
static const int kArchiveError = 9;


static int
Usage()
{
	fprintf(stderr, "usage: unzip [-o|-n] [-q[q]] archive [entry ...] "
		"[-d folder]\n");
	return kUsageError;
}


static status_t
PlatformPathOf(const char* argument, std::string& path)
{
	if (argument[0] == '\0')
		return B_ENTRY_NOT_FOUND;
	if (argument[0] == '/') {
		path = argument;
		return B_OK;
	}
	char working[PATH_MAX];
	if (getcwd(working, sizeof(working)) == NULL)
		return B_ENTRY_NOT_FOUND;
	std::string folder;
	status_t status = BPrivate::ToPlatformPath(working, folder);
	if (status != B_OK)
		return status;
	path = (folder == "/" ? std::string() : folder) + "/" + argument;
	return B_OK;
}


// Waits for a child; its exit status, or -1 when it did not end normally.
static int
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


// The names of the archive's entries, as Linux's unzip lists them; its exit
// status (0, or 1 for a warning such as an empty archive).
static int
ListEntries(const char* tool, const std::string& archive,
	std::vector<std::string>& names)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
	const char* argv[] = { "unzip", "-Z1", archive.c_str(), NULL };
	pid_t child;
	int error = posix_spawn(&child, tool, &actions, NULL, (char**)argv,
		environ);
	posix_spawn_file_actions_destroy(&actions);
	close(ends[1]);
	if (error != 0) {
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


// True when writing the entry into folder would go through a link that
// stands there already (the entry's own place included).
static bool
PassesThroughLink(const std::string& folder, const std::string& entry)
{
	std::string path = folder;
	size_t start = 0;
	while (start <= entry.size()) {
		size_t end = entry.find('/', start);
		if (end == std::string::npos)
			end = entry.size();
		std::string part = entry.substr(start, end - start);
		start = end + 1;
		// Linux's unzip drops these from the names it writes.
		if (part.empty() || part == "." || part == "..")
			continue;
		path += "/" + part;
		struct stat info;
		if (lstat(path.c_str(), &info) != 0)
			return false;
		if (S_ISLNK(info.st_mode))
			return true;
	}
	return false;
}


int
main(int argc, char** argv)
{
	std::vector<std::string> options;
	const char* archiveArgument = NULL;
	const char* folderArgument = NULL;
	std::vector<std::string> entries;

	for (int i = 1; i < argc; i++) {
		const char* argument = argv[i];
		if (strcmp(argument, "-d") == 0) {
			if (++i >= argc || folderArgument != NULL)
				return Usage();
			folderArgument = argv[i];
		} else if (archiveArgument == NULL && argument[0] == '-') {
			// Only the options that change how files are written, none
			// that lets names leave the folder or writes elsewhere.
			if (argument[1] == '\0'
				|| strspn(argument + 1, "onq") != strlen(argument + 1)) {
				return Usage();
			}
			options.push_back(argument);
		} else if (archiveArgument == NULL)
			archiveArgument = argument;
		else if (argument[0] == '-' || argument[0] == '\0')
			return Usage();
		else
			entries.push_back(argument);
	}
	if (archiveArgument == NULL)
		return Usage();

	const char* tool = NULL;
	for (const char* candidate : kLinuxUnzipTools) {
		if (access(candidate, X_OK) == 0) {
			tool = candidate;
			break;
		}
	}
	if (tool == NULL) {
		fprintf(stderr, "unzip: the archive tool is missing\n");
		return kArchiveError;
	}

	std::string path;
	std::string archive;
	status_t status = PlatformPathOf(archiveArgument, path);
	if (status == B_OK)
		status = BPrivate::ToHostPath(path.c_str(), archive, true);
	struct stat info;
	if (status == B_OK && stat(archive.c_str(), &info) != 0)
		status = B_ENTRY_NOT_FOUND;
	if (status == B_OK && !S_ISREG(info.st_mode))
		status = B_BAD_VALUE;
	if (status != B_OK) {
		fprintf(stderr, "unzip: %s: %s\n", archiveArgument, strerror(status));
		return kArchiveError;
	}

	std::string folder;
	status = PlatformPathOf(folderArgument != NULL ? folderArgument : ".",
		path);
	if (status == B_OK)
		status = BPrivate::ToHostPath(path.c_str(), folder, true);
	if (status != B_OK) {
		fprintf(stderr, "unzip: %s: %s\n",
			folderArgument != NULL ? folderArgument : ".", strerror(status));
		return kUsageError;
	}

	std::vector<std::string> names;
	int listed = ListEntries(tool, archive, names);
	if (listed != 0 && listed != 1) {
		fprintf(stderr, "unzip: %s cannot be read\n", archiveArgument);
		return listed > 0 ? listed : kArchiveError;
	}
	for (const std::string& name : names) {
		if (PassesThroughLink(folder, name)) {
			fprintf(stderr, "unzip: %s would be written through a link; "
				"nothing was extracted\n", name.c_str());
			return kArchiveError;
		}
	}

	std::vector<char*> linuxArgv;
	linuxArgv.push_back((char*)"unzip");
	for (std::string& option : options)
		linuxArgv.push_back(option.data());
	linuxArgv.push_back(archive.data());
	for (std::string& entry : entries)
		linuxArgv.push_back(entry.data());
	linuxArgv.push_back((char*)"-d");
	linuxArgv.push_back(folder.data());
	linuxArgv.push_back(NULL);

	pid_t child;
	int error = posix_spawn(&child, tool, NULL, NULL, linuxArgv.data(),
		environ);
	if (error != 0) {
		fprintf(stderr, "unzip: cannot run the archive tool: %s\n",
			strerror(error));
		return kArchiveError;
	}
	int result = WaitForChild(child);
	return result >= 0 ? result : kArchiveError;
}
