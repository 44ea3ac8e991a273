// Turning entries into refs and refs back into Linux paths.
#ifndef _VX_ENTRY_REFS_H
#define _VX_ENTRY_REFS_H

#include <Entry.h>

#include <string>

namespace BPrivate {

class EntryRefAccess {
public:
	static	const char*			DirectoryPath(const entry_ref& ref)
									{ return ref.fDirectoryPath; }
	static	status_t			SetDirectoryPath(entry_ref& ref,
									const char* path);
};

namespace Storage {

// The ref of the entry at a Linux path in the root (the leaf is taken as it
// is, and may be missing).
status_t MakeRef(const std::string& hostPath, entry_ref& ref);

// The Linux path of a ref's entry (a link at the leaf is not followed). The
// folder is found by the path it had when the ref was made, else by
// looking for its node on the ref's volume, so a ref survives a move of
// its folder.
status_t RefToHostPath(const entry_ref& ref, std::string& hostPath);

// The Linux path of a folder by its node.
status_t FolderByNode(dev_t device, ino_t node, const char* hint,
	std::string& hostPath);

}	// namespace Storage
}	// namespace BPrivate

#endif
