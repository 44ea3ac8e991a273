#include "RosterFolder.h"

#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <vector>

namespace BPrivate {

static status_t
MakeFolder(const std::string& path)
{
	if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
		return B_OK;
	return __vx_status_from_errno(errno);
}


status_t
RosterFolder(std::string* path, bool create)
{
	std::string root = RootFolder();
	if (root.empty())
		return B_ENTRY_NOT_FOUND;
	std::string privateFolder = root + "/.vornix";
	*path = privateFolder + "/roster";
	if (!create)
		return B_OK;
	status_t status = MakeFolder(root);
	if (status == B_OK)
		status = MakeFolder(privateFolder);
	if (status == B_OK)
		status = MakeFolder(*path);
	return status;
}


std::string
SocketFileName(team_id team)
{
	return std::to_string(team) + ".sock";
}


std::string
RegistrationFileName(team_id team)
{
	return std::to_string(team) + ".app";
}


status_t
UnixAddress(const std::string& folder, const std::string& name,
	sockaddr_un* address, socklen_t* length, FileDescriptor* holder)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	std::string path = folder + "/" + name;
	if (path.size() >= sizeof(address->sun_path)) {
		holder->Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
		if (!holder->IsValid())
			return __vx_status_from_errno(errno);
		path = "/proc/self/fd/" + std::to_string(holder->Get()) + "/" + name;
		if (path.size() >= sizeof(address->sun_path))
			return B_NAME_TOO_LONG;
	}
	memcpy(address->sun_path, path.c_str(), path.size() + 1);
	*length = (socklen_t)(offsetof(sockaddr_un, sun_path) + path.size() + 1);
	return B_OK;
}


// Field 22 of /proc/<pid>/stat; the state is field 3. The command name
// (field 2) may hold blanks and parentheses, so fields count from the last
// ')'.
static bool
ReadProcessStat(team_id team, char* state, uint64* startTime)
{
	std::string data;
	if (ReadWholeFile("/proc/" + std::to_string(team) + "/stat", &data, 4096)
			!= B_OK)
		return false;
	size_t end = data.rfind(')');
	if (end == std::string::npos || end + 2 >= data.size())
		return false;
	const char* cursor = data.c_str() + end + 2;
	*state = *cursor;
	// Fields 3 to 21 come before the start time.
	for (int field = 3; field < 22; field++) {
		cursor = strchr(cursor, ' ');
		if (cursor == NULL)
			return false;
		cursor++;
	}
	*startTime = strtoull(cursor, NULL, 10);
	return true;
}


uint64
ProcessStartTime(team_id team)
{
	char state;
	uint64 startTime;
	if (!ReadProcessStat(team, &state, &startTime))
		return 0;
	return startTime;
}


bool
IsProcessAlive(team_id team, uint64 startTime)
{
	if (team <= 0)
		return false;
	char state;
	uint64 started;
	if (!ReadProcessStat(team, &state, &started))
		return false;
	if (state == 'Z' || state == 'X' || state == 'x')
		return false;
	return startTime == 0 || startTime == started;
}


status_t
WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
	std::string temporary = path + ".tmp" + std::to_string(getpid());
	int fd = RootOpen(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0600);
	if (fd < 0)
		return __vx_status_from_errno(errno);
	FileDescriptor file(fd);
	const char* bytes = (const char*)data;
	size_t done = 0;
	while (done < size) {
		ssize_t written = write(fd, bytes + done, size - done);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			status_t status = __vx_status_from_errno(errno);
			RootRemove(temporary, false);
			return status;
		}
		done += written;
	}
	file.Reset();
	if (RootRename(temporary, path) != 0) {
		status_t status = __vx_status_from_errno(errno);
		RootRemove(temporary, false);
		return status;
	}
	return B_OK;
}


status_t
ReadWholeFile(const std::string& path, std::string* data, size_t maxSize)
{
	// The kernel's own files (/proc) lie outside the root.
	int fd = RootOpen(path, O_RDONLY);
	if (fd < 0 && errno == EXDEV)
		fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return __vx_status_from_errno(errno);
	FileDescriptor file(fd);
	data->clear();
	char buffer[4096];
	while (true) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return __vx_status_from_errno(errno);
		}
		if (got == 0)
			return B_OK;
		if (data->size() + got > maxSize)
			return B_BAD_VALUE;
		data->append(buffer, got);
	}
}

}
