// A folder: its entries in a stable order, and making entries in it.
#ifndef _DIRECTORY_H
#define _DIRECTORY_H

#include <Node.h>

#include <string>
#include <vector>

class BEntry;
class BFile;
class BSymLink;
struct entry_ref;

class BDirectory : public BNode {
public:
								BDirectory();
								BDirectory(const BDirectory& dir);
								BDirectory(const entry_ref* ref);
								BDirectory(const node_ref* nref);
								BDirectory(const BEntry* entry);
								BDirectory(const char* path);
								BDirectory(const BDirectory* dir,
									const char* path);
	virtual						~BDirectory();

			status_t			SetTo(const entry_ref* ref);
			status_t			SetTo(const node_ref* nref);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const char* path);
			status_t			SetTo(const BDirectory* dir, const char* path);
			void				Unset();

			status_t			GetEntry(BEntry* entry) const;
			bool				IsRootDirectory() const;

			// A path relative to this folder (or absolute).
			status_t			FindEntry(const char* path, BEntry* entry,
									bool traverse = false) const;
			// A relative path names an entry below this folder; an absolute
			// one, or an entry, a place inside this folder's tree.
			bool				Contains(const char* path,
									int32 nodeFlags = B_ANY_NODE) const;
			bool				Contains(const BEntry* entry,
									int32 nodeFlags = B_ANY_NODE) const;

			// Entries in the folder's own order (by name, byte-wise), links
			// not followed unless asked (a broken link is then given as the
			// link itself); B_ENTRY_NOT_FOUND after the last. The list is
			// taken at the first call after Rewind; entries removed since
			// are passed over.
			status_t			GetNextEntry(BEntry* entry,
									bool traverse = false);
			status_t			GetNextRef(entry_ref* ref);
			status_t			Rewind();
			int32				CountEntries() const;

			status_t			CreateDirectory(const char* path,
									BDirectory* dir);
			status_t			CreateFile(const char* path, BFile* file,
									bool failIfExists = false);
			// The link holds the target text as given; an existing entry is
			// never replaced (B_FILE_EXISTS).
			status_t			CreateSymLink(const char* path,
									const char* linkToPath, BSymLink* link);

			BDirectory&			operator=(const BDirectory& dir);

private:
	friend class BEntry;
	friend class BFile;
	friend class BNode;
	friend class BPath;

			status_t			_Open(const std::string& hostPath);
			// The platform path of this folder (where it is now), joined
			// with a path relative to it.
			status_t			_Resolve(const char* path,
									std::string& platformPath) const;
			status_t			_NextName(std::string& name);

			std::vector<std::string> fNames;
			size_t				fNext;
			bool				fListed;
};

// Makes the folder at path, and any missing folders above it; an existing
// folder is not an error, another kind of node there is B_FILE_EXISTS.
status_t create_directory(const char* path, mode_t mode);

#endif
