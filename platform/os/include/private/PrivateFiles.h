// Files of the root that need more than the storage kit offers: a lock that
// programs and threads take in turn, and a new file that is private from
// the moment it exists.
#ifndef _VX_PRIVATE_FILES_H
#define _VX_PRIVATE_FILES_H

#include <SupportDefs.h>

#include <sys/types.h>

#include <string>

#include <private/FileDescriptor.h>

namespace BPrivate {

// An exclusive lock on the file at a platform path (made, readable by its
// owner only, when missing; a link there is not followed), held while the
// object lives. Another FileLock on the same file, in this program or any
// other, waits until this one goes.
class FileLock {
public:
	explicit					FileLock(const char* platformPath);

			status_t			InitCheck() const { return fStatus; }

private:
			FileDescriptor		fFile;
			status_t			fStatus;
};

// Makes a new file at a platform path with the permissions mode from the
// start (the process's umask still applies). B_FILE_EXISTS when anything is
// there already, a link included.
status_t CreatePrivateFile(const char* platformPath, mode_t mode);

// Reads the whole of the file at a platform path, but only when it is a
// regular file of this process's user: a link at its leaf is not followed
// and a pipe or device there is not opened for good (B_NOT_ALLOWED for
// either, and for a file of another owner). B_ENTRY_NOT_FOUND when nothing
// is there; B_BAD_VALUE when the file holds more than maxSize bytes.
status_t ReadOwnFile(const char* platformPath, std::string* content,
	size_t maxSize);

// The Linux path of the stand-in's private folder in the root, or of the
// file or folder "name" in it; empty without a root. The root calls
// (RootCalls.h) resolve such a path without following any link, the leaf
// included; no platform path leads there.
std::string PrivatePath(const char* name = nullptr);

// Makes the private folder and the folder "name" in it (mode 0700) where
// they are missing. Only inside a root that exists: the root is never made
// here.
status_t MakePrivateFolder(const char* name);

// Writes data as the whole of the file at a Linux path below the root: into
// a new file beside it (made exclusively with the permissions mode, no link
// followed) that is then renamed over it, so a reader sees the old or the
// new bytes, never a part.
status_t WriteFileReplacing(const std::string& hostPath, const void* data,
	size_t size, mode_t mode);

}

#endif
