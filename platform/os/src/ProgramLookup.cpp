#include "ProgramLookup.h"

#include <private/RootCalls.h>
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


// Opens a program found at a Linux path (beneath the root when it lies in
// the root, else a host program) and checks that it can run.
status_t
OpenProgram(const std::string& path, FileDescriptor& program, bool& isScript)
{
	FileDescriptor file(RootOpen(path, O_RDONLY | O_NONBLOCK));
	if (!file.IsValid() && errno == EXDEV)
		file.Reset(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
	if (!file.IsValid())
		return __vx_status_from_errno(errno);
	struct stat info;
	if (fstat(file.Get(), &info) != 0)
		return __vx_status_from_errno(errno);
	if (S_ISDIR(info.st_mode))
		return B_IS_A_DIRECTORY;
	if (!S_ISREG(info.st_mode))
		return B_NOT_AN_EXECUTABLE;
	std::string self = "/proc/self/fd/" + std::to_string(file.Get());
	if (access(self.c_str(), X_OK) != 0)
		return __vx_status_from_errno(errno);

	char magic[4] = {};
	ssize_t length;
	do {
		length = pread(file.Get(), magic, sizeof(magic), 0);
	} while (length < 0 && errno == EINTR);
	isScript = length >= 2 && memcmp(magic, "#!", 2) == 0;
	if (!isScript && (length < 4 || memcmp(magic, "\x7f" "ELF", 4) != 0))
		return B_NOT_AN_EXECUTABLE;
	// Above the standard descriptors, which a start may replace.
	int moved = fcntl(file.Get(), F_DUPFD_CLOEXEC, 3);
	if (moved < 0)
		return __vx_status_from_errno(errno);
	program.Reset(moved);
	return B_OK;
}

}	// namespace


status_t
FindProgram(const char* name, std::string& hostPath, FileDescriptor& program,
	bool& isScript)
{
	if (name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;

	if (strchr(name, '/') != nullptr) {
		status_t status = ToHostPath(name, hostPath);
		if (status != B_OK)
			return status;
		return OpenProgram(hostPath, program, isScript);
	}
	if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
		return B_ENTRY_NOT_FOUND;

	// A file of that name that cannot run explains the failure better than
	// "not found", when nothing runnable is found after it.
	status_t firstFailure = B_ENTRY_NOT_FOUND;
	auto consider = [&](const std::string& candidate) {
		status_t status = OpenProgram(candidate, program, isScript);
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
