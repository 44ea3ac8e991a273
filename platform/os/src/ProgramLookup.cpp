#include "ProgramLookup.h"

#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <private/FileDescriptor.h>

namespace BPrivate {

namespace {

// The system's command folders, searched in this order before PATH.
const char* const kCommandFolders[] = {
	"/boot/home/config/bin",
	"/boot/beos/bin",
	"/boot/beos/system",
	"/boot/beos/apps",
	"/boot/beos/preferences",
};


status_t
CheckProgram(const std::string& path)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return __vx_status_from_errno(errno);
	if (S_ISDIR(info.st_mode))
		return B_IS_A_DIRECTORY;
	if (!S_ISREG(info.st_mode))
		return B_NOT_AN_EXECUTABLE;
	if (access(path.c_str(), X_OK) != 0)
		return __vx_status_from_errno(errno);

	FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
	if (!file.IsValid())
		return __vx_status_from_errno(errno);
	char magic[4] = {};
	ssize_t length;
	do {
		length = read(file.Get(), magic, sizeof(magic));
	} while (length < 0 && errno == EINTR);
	if (length >= 4 && memcmp(magic, "\x7f" "ELF", 4) == 0)
		return B_OK;
	if (length >= 2 && memcmp(magic, "#!", 2) == 0)
		return B_OK;
	return B_NOT_AN_EXECUTABLE;
}

}	// namespace


status_t
FindProgram(const char* name, std::string& hostPath)
{
	if (name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;

	if (strchr(name, '/') != nullptr) {
		if (name[0] == '/') {
			status_t status = ToHostPath(name, hostPath);
			if (status != B_OK)
				return status;
		} else
			hostPath = name;
		return CheckProgram(hostPath);
	}
	if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
		return B_ENTRY_NOT_FOUND;

	// A file of that name that cannot run explains the failure better than
	// "not found", when nothing runnable is found after it.
	status_t firstFailure = B_ENTRY_NOT_FOUND;
	auto consider = [&](const std::string& candidate) {
		status_t status = CheckProgram(candidate);
		if (status != B_OK && firstFailure == B_ENTRY_NOT_FOUND
			&& status != B_NOT_A_DIRECTORY)
			firstFailure = status;
		return status == B_OK;
	};

	for (const char* folder : kCommandFolders) {
		std::string candidate;
		if (ToHostPath((std::string(folder) + "/" + name).c_str(), candidate)
				== B_OK
			&& consider(candidate)) {
			hostPath = candidate;
			return B_OK;
		}
	}

	const char* path = getenv("PATH");
	std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
	size_t start = 0;
	while (start <= folders.size()) {
		size_t end = folders.find(':', start);
		if (end == std::string::npos)
			end = folders.size();
		std::string folder = folders.substr(start, end - start);
		start = end + 1;
		// An empty entry would mean the working folder; never search it
		// implicitly.
		if (folder.empty() || folder[0] != '/')
			continue;
		std::string candidate = folder + "/" + name;
		if (consider(candidate)) {
			hostPath = candidate;
			return B_OK;
		}
	}
	return firstFailure;
}

}
