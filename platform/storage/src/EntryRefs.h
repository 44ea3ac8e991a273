// Turning entries into refs and refs back into Linux paths.
#ifndef _VX_ENTRY_REFS_H
#define _VX_ENTRY_REFS_H

#include <Entry.h>

#include <atomic>
#include <memory>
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

// The same for the entry leaf (a name) in the folder of folderFd, whose
// Linux path is folderHost, reached through the top folder of its path.
status_t MakeRefInFolder(int folderFd, const std::string& folderHost,
	const char* leaf, entry_ref& ref);

// A descriptor (O_PATH) of an entry's folder, found beneath the root, that
// the entry and its copies keep so as not to look the folder up again. It
// names the folder's node, as the entry's ref does, wherever the folder
// moves. A program holds only so many at once: past that, entries find
// their folder by their ref.
class HeldFolder {
public:
	// Takes fd over; nullptr (fd closed) past the limit.
	static	std::shared_ptr<HeldFolder> Hold(int fd);
								~HeldFolder();
								HeldFolder(const HeldFolder&) = delete;
			HeldFolder&			operator=(const HeldFolder&) = delete;

			int					Get() const { return fFd; }

private:
	explicit					HeldFolder(int fd) : fFd(fd) {}

	static	const int			kMaxHeld = 128;
	static	std::atomic<int>	sHeld;

			int					fFd;
};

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
