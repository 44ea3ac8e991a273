// Which icon belongs to a path, an entry, a MIME type, an application
// signature or a system icon code.
//
// The sources are asked in a fixed order: the icon roster for the path, the
// file's own icon, the icon roster for the file's type and then for its
// application signature, and last a system icon for the kind of entry
// (volume, folder, anything else). Each answer says what the icon was
// found under. No state is kept and no error code reported: a failed
// lookup gives an empty result. Bitmaps and bytes handed out are new and
// the caller's.
#ifndef _WQL_ICON_FINDER_H
#define _WQL_ICON_FINDER_H

#include <Bitmap.h>
#include <Entry.h>
#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>

#include <memory>

class BPath;

struct found_icon {
	// The path, type, signature or system icon name found under; for a
	// lookup by code "system_icon_id:<code>".
	BString						name;
	std::unique_ptr<BBitmap>	bitmap;
};

struct found_icon_data {
	BString						name;
	// The whole icon file.
	std::unique_ptr<uint8[]>	data;
	uint32						size;
};

class PIconFinder {
public:
								PIconFinder();

	static	found_icon			FindTrackerIcon(const char* path);
	// An entry named "." (the root folder) gives "P_DISKS_ICON", a broken
	// link "P_BROKEN_SYMLINK"; anything else is looked up under its full
	// path, links followed.
	static	found_icon			FindTrackerIcon(entry_ref* entry);
	static	found_icon			FindTrackerIcon(BPath* path);
	static	found_icon			FindTrackerIcon(int32 code);
	// The same, redrawn to the target's size with the aspect kept.
	static	found_icon			FindTrackerIcon(BRect target,
									const char* path);
	static	found_icon			FindTrackerIcon(BRect target,
									entry_ref* entry);
	static	found_icon			FindTrackerIcon(BRect target, BPath* path);
	static	found_icon			FindTrackerIcon(BRect target, int32 code);

	// The icon files' bytes, in the same order (the file's own icon is its
	// 32-bit icon attribute alone). The flag only tells these apart.
	static	found_icon_data		FindTrackerIcon(const char* path, bool raw);
	static	found_icon_data		FindTrackerIcon(BPath* path, bool raw);
	// The entry's own path (a link's, not its target's).
	static	found_icon_data		FindTrackerIcon(entry_ref* entry, bool raw);
	static	found_icon_data		FindTrackerIcon(int32 code, bool raw);

	// One source each.
	static	BBitmap*			FindTypeIcon(const char* type);
	static	BBitmap*			FindAppIcon(const char* signature);
	static	BBitmap*			FindPathIcon(const char* path);
	static	BBitmap*			FindPathIcon(entry_ref* entry);
	static	BBitmap*			FindPathIcon(BPath* path);
	static	BBitmap*			FindTypeIcon(BRect target, const char* type);
	static	BBitmap*			FindAppIcon(BRect target,
									const char* signature);
	static	BBitmap*			FindPathIcon(BRect target, const char* path);
	static	BBitmap*			FindPathIcon(BRect target, entry_ref* entry);
	static	BBitmap*			FindPathIcon(BRect target, BPath* path);
	// The path roster's bytes for the path as it is; data and size are
	// set only when it is found.
	static	bool				FindPathIcon(const char* path, void** data,
									uint32* size);
};

// True when the entry is a symbolic link whose target (a relative one
// taken from the link's own folder) does not exist.
bool IsBrokeSymlink(entry_ref* entry);

// True when the entry lies below a volume's mount point (its full path
// holds more than one "/").
bool IsAFolder(entry_ref* entry);

#endif
