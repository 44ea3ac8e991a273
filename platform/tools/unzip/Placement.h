// Where an archive's entries land in the target folder. Linux's unzip writes
// into a fresh private folder; what it wrote is then moved into the target
// folder one entry at a time, by descriptors, never through a link: a link
// standing in the target folder (one an earlier archive brought, say)
// leads nothing of this archive anywhere.
#ifndef _VX_UNZIP_PLACEMENT_H
#define _VX_UNZIP_PLACEMENT_H

#include <string>
#include <vector>

namespace unzip {

// The folders and leaf an entry's stored name becomes as Linux's unzip
// writes it: "\" separates as "/" does (it does in archives made on
// DOS-like systems), and empty, "." and ".." components are dropped, so a
// name never starts above the folder.
std::vector<std::string> WrittenName(const std::string& stored);

// Whether writing the components into the folder would go through a link
// standing there (the leaf's own place included).
bool MeetsLink(int folderFd, const std::vector<std::string>& components);

// What becomes of an entry whose place is taken already.
enum class Existing {
	kReplace,	// -o
	kKeep,		// -n
	kKeepAndSay	// neither: kept, and said
};

struct PlacementReport {
	int		kept = 0;		// left as they were, and said
	int		refused = 0;	// would have gone through a link
	int		failed = 0;		// could not be moved
};

// Moves everything in one folder into another, merging folders that exist
// in both; messages name entries by their path below the target.
void Place(int fromFd, int toFd, Existing existing, PlacementReport& report,
	const std::string& prefix = std::string());

// A fresh folder only this user may enter, next to nothing: in the root's
// private folder when that lies on the target's file system (so that
// moving out of it is a rename), else in the target folder under a hidden
// name, named after this program. Its descriptor (-1 on failure) and how to
// remove it. The folders left there by an unzip that was killed go first.
struct PrivateFolder {
	int			parentFd = -1;
	std::string	name;
	int			fd = -1;
};
bool MakePrivateFolder(int targetFd, PrivateFolder& folder);
void RemovePrivateFolder(PrivateFolder& folder);

}	// namespace unzip

#endif
