// Entries: a name in a folder, whether or not a node stands behind it.
#ifndef _ENTRY_H
#define _ENTRY_H

#include <Statable.h>
#include <StorageDefs.h>

#include <memory>
#include <string>

class BDirectory;
class BPath;

namespace BPrivate {
class EntryRefAccess;
namespace Storage {
class HeldFolder;
}
}

// The device, folder and name of an entry. It also carries the folder's
// platform path when it was made, so that it finds its way back to Linux
// quickly; refs compare by device, folder and name only.
struct entry_ref {
								entry_ref();
								entry_ref(dev_t device, ino_t directory,
									const char* name);
								entry_ref(const entry_ref& ref);
								~entry_ref();

			status_t			set_name(const char* name);

			bool				operator==(const entry_ref& ref) const;
			bool				operator!=(const entry_ref& ref) const;
			entry_ref&			operator=(const entry_ref& ref);

			dev_t				device;
			ino_t				directory;
			char*				name;

private:
	friend class BPrivate::EntryRefAccess;

			char*				fDirectoryPath;
};

bool operator<(const entry_ref& a, const entry_ref& b);

// The ref of the entry at a path; a link at the leaf is not followed, and
// a missing leaf in an existing folder is fine.
status_t get_ref_for_path(const char* path, entry_ref* ref);

class BEntry : public BStatable {
public:
								BEntry();
								BEntry(const BDirectory* dir, const char* path,
									bool traverse = false);
								BEntry(const entry_ref* ref,
									bool traverse = false);
								BEntry(const char* path, bool traverse = false);
								BEntry(const BEntry& entry);
	virtual						~BEntry();

			status_t			InitCheck() const;
			bool				Exists() const;

	virtual	status_t			GetStat(struct stat* st) const;

			status_t			SetTo(const BDirectory* dir, const char* path,
									bool traverse = false);
			status_t			SetTo(const entry_ref* ref,
									bool traverse = false);
			status_t			SetTo(const char* path, bool traverse = false);
			void				Unset();

			status_t			GetRef(entry_ref* ref) const;
			status_t			GetPath(BPath* path) const;
			status_t			GetParent(BEntry* entry) const;
			status_t			GetParent(BDirectory* dir) const;
			status_t			GetName(char* buffer) const;

			// Renames within the folder, or moves when the path holds
			// folders (relative to this entry's folder, or absolute).
			status_t			Rename(const char* path, bool clobber = false);
			// Moves into dir, under path (relative to dir) or the same name.
			// Without clobber an existing target is B_FILE_EXISTS; a failed
			// move changes nothing.
			status_t			MoveTo(BDirectory* dir, const char* path = NULL,
									bool clobber = false);
			// A file, a link or an empty folder.
			status_t			Remove();

			bool				operator==(const BEntry& item) const;
			bool				operator!=(const BEntry& item) const;
			BEntry&				operator=(const BEntry& item);

private:
	friend class BDirectory;
	friend class BNode;
	friend class BPath;

	virtual	status_t			_SetStat(const struct stat& st, uint32 what);
	virtual	status_t			_GetCreationTime(time_t* ctime) const;
			status_t			_SetToHost(const std::string& hostPath,
									bool traverse);
			bool				_SetToPlain(const char* path, bool traverse);
			status_t			_HostPath(std::string& path) const;
			status_t			_Ref(entry_ref& ref) const;
			status_t			_MoveToHost(const std::string& target,
									bool clobber);

			// Only the name while the entry keeps its folder's
			// descriptor: the folder makes the rest of the ref when asked.
			entry_ref			fRef;
			status_t			fStatus;
			// The folder's descriptor, when the entry keeps one.
			std::shared_ptr<BPrivate::Storage::HeldFolder> fFolder;
};

#endif
