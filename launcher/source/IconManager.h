// A file's own icon as a bitmap, system icons by code, the icon of an
// application found by its signature, and icons redrawn into a target with
// their aspect kept.
//
// A file's own icon is looked for in a fixed order: the 32-bit icon
// attribute "VORN:STD_ICON" (image data any translator reads), the legacy
// 8-bit icon ("BEOS:M:STD_ICON" 16 x 16, "BEOS:L:STD_ICON" 32 x 32), the
// file itself read as an image. Nothing is cached and no error code is
// reported: a failed lookup gives NULL or false. Every bitmap and byte
// array handed out is new and the caller's (byte arrays: delete[]).
#ifndef _WQL_ICON_MANAGER_H
#define _WQL_ICON_MANAGER_H

#include <Entry.h>
#include <Rect.h>
#include <SupportDefs.h>

class BBitmap;
class BNode;

// The 32-bit icon attribute that iconstamp writes.
inline constexpr const char* kVornIconAttribute = "VORN:STD_ICON";
inline constexpr const char* kLargeIconAttribute = "BEOS:L:STD_ICON";
inline constexpr const char* kMiniIconAttribute = "BEOS:M:STD_ICON";

// System icon codes; each names the type roster's entry of that key
// ("P_FOLDER" ... "P_APP_ICON").
enum {
	kFolderIconCode = 0,
	kBrokenSymlinkIconCode = 1,
	kUnknownFileIconCode = 2,
	kVolumeIconCode = 6,
	kCDVolumeIconCode = 9,
	kDisksIconCode = 16,
	kSystemIconCount = 18
};

// The key of a system icon code; NULL for a code outside 0 to 17.
const char* SystemIconName(uint32 code);

// The entry's own icon. The attributes are read from the final target of
// a link; use32 chooses the 32-bit icon (and lets an image file win over
// its legacy icon); size 16 chooses the mini legacy icon, anything else
// the large one; imageOnly takes the file's own image alone.
BBitmap* __priv__read__(entry_ref* entry, bool use32, uint32 size,
	bool imageOnly);
// The same on a node the caller opened (left as it is): no image of the
// file, so a node without icon attributes gives NULL.
BBitmap* __priv__read__(BNode* node, bool use32, uint32 size,
	bool imageOnly);
// The file itself decoded as an image; NULL for a folder or a file no
// translator reads.
BBitmap* _MAP_FAIL(entry_ref* entry);

class PIconManager {
public:
								PIconManager();

	// The file's own icon, a link at the end followed.
	static	BBitmap*			FileIcon(const char* path);
	// The bytes of the path's 32-bit icon attribute only; true when they
	// were handed out.
	static	bool				FileIcon(const char* path, void** data,
									uint32* size);

	// For an application signature: the icon of the first application
	// carrying it (boot volume first, then every volume). Any other name
	// gives NULL: a type's icon comes from the type roster alone.
	static	BBitmap*			Icon(const char* name, bool isApplication,
									bool use32, uint32 size);
	// A system icon: the type roster's icon for name when it is not
	// empty, else for the code's key.
	static	BBitmap*			Icon(uint32 code, const char* name);
	static	BBitmap*			Icon(entry_ref entry, bool use32,
									uint32 size);
	static	BBitmap*			Icon(BNode* node, bool use32, uint32 size);

	// Where to draw source inside target: a square source at the origin,
	// as large as the target's smaller side; any other fitted with its
	// aspect kept, and centred when asked.
	static	BRect				Aspect(BRect source, BRect target,
									bool center);
	// The icon redrawn into a new transparent B_RGBA32 bitmap of the
	// target's size (moved to the origin); the icon itself when it has
	// that size already. With deleteSource the icon is deleted once the
	// new bitmap is drawn. An invalid target gives NULL.
	static	BBitmap*			Size(BBitmap* icon, BRect target,
									bool deleteSource, bool keepAspect);
};

#endif
