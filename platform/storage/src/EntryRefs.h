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
// platform path is folderPlatform (below a volume's top folder, reached
// through it).
status_t MakeRefInFolder(int folderFd, const std::string& folderPlatform,
	const char* leaf, entry_ref& ref);

// A descriptor (O_PATH) of an entry's folder, found beneath the root, that
// the entry and its copies keep so as not to look the folder up again. It
// names the folder's node, as the entry's ref does, wherever the folder
// moves; the node's number, which only a ref needs, is asked of it the first
// time a ref is made. A program holds only so many at once: past that,
// entries make their ref at once and find their folder by it.
class HeldFolder {
	struct Key {};
public:
	// Takes fd over, whose folder's platform path is platformPath (as
	// for MakeRefInFolder); nullptr past the limit, the descriptor then
	// left to the caller.
	static	std::shared_ptr<HeldFolder> Hold(int fd,
									std::string platformPath);
								HeldFolder(Key, int fd,
									std::string platformPath);
								~HeldFolder();
								HeldFolder(const HeldFolder&) = delete;
			HeldFolder&			operator=(const HeldFolder&) = delete;

			int					Get() const { return fFd; }
			dev_t				Device() const { return fDevice; }

			// The ref of the entry leaf in the folder.
			status_t			MakeRef(const char* leaf,
									entry_ref& ref) const;

private:
	static	const int			kMaxHeld = 128;
	static	std::atomic<int>	sHeld;

			int					fFd;
			dev_t				fDevice;
			std::string			fPlatformPath;
	mutable	std::atomic<ino_t>	fNode;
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
