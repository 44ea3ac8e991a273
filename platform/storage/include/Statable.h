// What every node and entry can tell about itself: kind, times, owner,
// permissions, size and volume.
#ifndef _STATABLE_H
#define _STATABLE_H

#include <SupportDefs.h>

#include <sys/stat.h>
#include <time.h>

struct node_ref;
class BVolume;

class BStatable {
public:
	virtual						~BStatable();

	// st_dev holds the platform's device of the node's volume.
	virtual	status_t			GetStat(struct stat* st) const = 0;

			bool				IsFile() const;
			bool				IsDirectory() const;
			bool				IsSymLink() const;

			status_t			GetNodeRef(node_ref* ref) const;

			status_t			GetOwner(uid_t* owner) const;
			status_t			SetOwner(uid_t owner);
			status_t			GetGroup(gid_t* group) const;
			status_t			SetGroup(gid_t group);
			status_t			GetPermissions(mode_t* permissions) const;
			status_t			SetPermissions(mode_t permissions);
			status_t			GetSize(off_t* size) const;

			status_t			GetModificationTime(time_t* mtime) const;
			status_t			SetModificationTime(time_t mtime);
			status_t			GetCreationTime(time_t* ctime) const;
			status_t			GetAccessTime(time_t* atime) const;
			status_t			SetAccessTime(time_t atime);

			status_t			GetVolume(BVolume* volume) const;

private:
	// "what" tells which of the fields of st to apply.
	virtual	status_t			_SetStat(const struct stat& st, uint32 what) = 0;
	virtual	status_t			_GetCreationTime(time_t* ctime) const = 0;
};

#endif
