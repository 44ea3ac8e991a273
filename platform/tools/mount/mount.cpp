// mount: mounts a file-system image file on a folder, both named by their
// platform paths. The image is attached through Linux's own mount tool as a
// loop device, which takes the privileges Linux asks for; where it cannot
// mount, this says so and ends with a failure. An image is anyone's file:
// its setuid programs and device nodes are never live (nosuid, nodev).
#include <Entry.h>
#include <Errors.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

static const char* const kLinuxMountTools[] = { "/usr/bin/mount",
	"/bin/mount" };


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


// The Linux path of an existing image file or mount folder.
static status_t
HostPathOf(const char* argument, bool folder, std::string& hostPath)
{
	std::string path;
	status_t status = PlatformPathOf(argument, path);
	if (status != B_OK)
		return status;
	BEntry entry(path.c_str(), true);
	status = entry.InitCheck();
	if (status == B_OK && !entry.Exists())
		status = B_ENTRY_NOT_FOUND;
	if (status == B_OK && folder && !entry.IsDirectory())
		status = B_NOT_A_DIRECTORY;
	if (status == B_OK && !folder && !entry.IsFile())
		status = entry.IsDirectory() ? B_IS_A_DIRECTORY : B_BAD_VALUE;
	if (status != B_OK)
		return status;
	return BPrivate::ToHostPath(path.c_str(), hostPath, true);
}


// Runs Linux's mount with each argument on its own; its messages name
// Linux paths, so they are kept from the user.
static bool
RunLinuxMount(const std::string& image, const std::string& folder)
{
	const char* tool = NULL;
	for (const char* candidate : kLinuxMountTools) {
		if (access(candidate, X_OK) == 0) {
			tool = candidate;
			break;
		}
	}
	if (tool == NULL)
		return false;

	const char* argv[] = { "mount", "-o", "loop,nosuid,nodev", image.c_str(),
		folder.c_str(), NULL };
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t child;
	int error = posix_spawn(&child, tool, &actions, NULL, (char**)argv,
		environ);
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0)
		return false;
	int status;
	pid_t ended;
	do {
		ended = waitpid(child, &status, 0);
	} while (ended < 0 && errno == EINTR);
	return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


int
main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: mount image directory\n");
		return 1;
	}

	std::string image;
	status_t status = HostPathOf(argv[1], false, image);
	if (status != B_OK) {
		fprintf(stderr, "mount: %s: %s\n", argv[1], strerror(status));
		return 1;
	}
	std::string folder;
	status = HostPathOf(argv[2], true, folder);
	if (status != B_OK) {
		fprintf(stderr, "mount: %s: %s\n", argv[2], strerror(status));
		return 1;
	}

	if (!RunLinuxMount(image, folder)) {
		fprintf(stderr, "mount: cannot mount %s on %s\n", argv[1], argv[2]);
		return 1;
	}
	return 0;
}
