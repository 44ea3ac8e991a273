// mkdir: makes one folder for each argument. Paths are the platform's; a
// relative path starts at the working folder.
#include <Directory.h>
#include <Errors.h>
#include <private/RootPath.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>


static status_t
PlatformPathOf(const char* argument, std::string& path)
{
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


int
main(int argc, char** argv)
{
	int first = 1;
	if (first < argc && strcmp(argv[first], "--") == 0)
		first++;
	if (first >= argc) {
		fprintf(stderr, "usage: mkdir directory ...\n");
		return 1;
	}

	int result = 0;
	for (int i = first; i < argc; i++) {
		// Options are none of ours; a folder named like one follows "--".
		if (first == 1 && argv[i][0] == '-') {
			fprintf(stderr, "mkdir: unknown option %s\n", argv[i]);
			result = 1;
			continue;
		}
		std::string path;
		status_t status = argv[i][0] != '\0'
			? PlatformPathOf(argv[i], path) : B_ENTRY_NOT_FOUND;
		if (status == B_OK)
			status = BDirectory().CreateDirectory(path.c_str(), NULL);
		if (status != B_OK) {
			fprintf(stderr, "mkdir: cannot create directory '%s': %s\n",
				argv[i], strerror(status));
			result = 1;
		}
	}
	return result;
}
