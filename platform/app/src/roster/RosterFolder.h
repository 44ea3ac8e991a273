// Where running programs meet: a folder of the root, invisible to platform
// paths ("<root>/.vornix/roster", mode 0700), holding for each running
// application
//   <team>.sock   its Unix-domain socket, and
//   <team>.app    its registration (a flattened message: "be:signature",
//                 "be:team", "be:thread", "be:flags", "be:looper",
//                 "be:start", "be:path");
// for each roster watcher
//   watch.<team>.<looper>.<handler>   (its event mask, as text);
// and "lock", which serialises registrations.
#ifndef _VX_ROSTER_FOLDER_H
#define _VX_ROSTER_FOLDER_H

#include <OS.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

#include <private/FileDescriptor.h>

namespace BPrivate {

status_t RosterFolder(std::string* path, bool create);

std::string SocketFileName(team_id team);
std::string RegistrationFileName(team_id team);

// The address of a socket file; a folder path too long for an address is
// reached through the descriptor of the open folder (kept in "holder").
status_t UnixAddress(const std::string& folder, const std::string& name,
	sockaddr_un* address, socklen_t* length, FileDescriptor* holder);

// When the process started (in clock ticks since boot), 0 if it is gone.
uint64 ProcessStartTime(team_id team);
// Whether the process runs (not a zombie) and, when startTime is not 0,
// is the one that started then.
bool IsProcessAlive(team_id team, uint64 startTime = 0);

// Writes a file whole through a temporary and a rename, so that readers
// see the old contents or the new, never a part.
status_t WriteFileAtomically(const std::string& path, const void* data,
	size_t size);
status_t ReadWholeFile(const std::string& path, std::string* data,
	size_t maxSize);

}

#endif
