/*
 * Builds the file names and socket addresses by which running programs find each other, and tells
 * whether the process behind such a file still runs. A caller takes the folder from
 * RosterFolder(), adds a name made from the team id and passes both to UnixAddress(). The process
 * checks parse the text that ReadWholeFile() returns. The functions share no state in memory, only
 * the file system.
 */
#include "RosterFolder.h"

#include <private/PrivateFiles.h>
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

status_t
RosterFolder(std::string* path, bool create)
{
	*path = PrivatePath("roster");
	if (path->empty())
		return B_ENTRY_NOT_FOUND;
	// Without create, a missing folder goes unnoticed here and shows up only when the path is
	// used.
	if (!create)
		return B_OK;
	// The root is made here when missing (a program may start first).
	if (mkdir(RootFolder().c_str(), 0700) != 0 && errno != EEXIST)
		return __vx_status_from_errno(errno);
	return MakePrivateFolder("roster");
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
	// The ">=" keeps room for the terminating null: with a 108-byte sun_path, 107 characters still
	// fit.
	if (path.size() >= sizeof(address->sun_path)) {
		holder->Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
		if (!holder->IsValid())
			return __vx_status_from_errno(errno);
		// This path resolves only while holder keeps the descriptor open, so holder must outlive
		// the bind() or connect().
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
	// Skips the parenthesis and the blank: in "7 (a) b) S 1" the last ')' is at 7, so the cursor
	// lands on 'S' at 9.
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
	// Process ids are reused: a recorded start of 5000 against a current 9000 means another
	// process.
	return startTime == 0 || startTime == started;
}


status_t
WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
	return WriteFileReplacing(path, data, size, 0600);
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
		// Checked before appending, so data never exceeds maxSize; a file of exactly maxSize
		// passes. On failure, data keeps the chunks already read.
		if (data->size() + got > maxSize)
			return B_BAD_VALUE;
		data->append(buffer, got);
	}
}

}
