// Reading and writing the icons of one node, the icon the desktop shows
// for it, its emblems; and finding icons elsewhere: on the icon path, in
// the MIME database, for volumes and devices.
#ifndef _PICTOR_ICON_LOADER_H
#define _PICTOR_ICON_LOADER_H

#include <Node.h>
#include <String.h>

class BBitmap;
class BIcon;
class BMessage;
class BMimeType;
class BPath;
class BVolume;

class BIconLoader {
public:
								// A null prefix stands for "BEOS".
								BIconLoader(BNode& node, const char* prefix);
								~BIconLoader();

			status_t			InitCheck() const;

			// The named icon (null: "STD_ICON") of the node, new and with
			// no reference, or NULL when the node has no usable icon.
			BIcon*				GetIcon(const char* name, bool preload) const;
			status_t			SetIcon(const BIcon* icon, const char* name);
			status_t			RemoveIcon(const char* name);
			// Whether the node has an index or a legacy "STD_ICON".
			bool				HasIcons() const;

			// The node's own icon, else its type's, else the icon its
			// preferred application gives its type.
			BIcon*				GetTrackerIcon(bool preload) const;
			status_t			RenderTrackerIcon(BBitmap* target,
									bool emblems) const;

			// "emblem:name", "emblem:slot" and "emblem:size", one entry
			// per emblem of the node.
			status_t			GetEmblems(BMessage* out) const;
			status_t			WriteEmblems(const BMessage* emblems);

			// "icons/<name>" under the user's configuration folder, then
			// under the system etc folder, then the MIME database file of
			// an installed type of that name.
	static	status_t			GetIconPath(const char* name, BPath& path);
	static	bool				IsInIconPath(const char* name);
	static	BIconLoader*		GetIconLoader(const char* name);
	static	BIconLoader*		GetIconLoader(BNode& node);

	static	BIcon*				GetMimeTypeIcon(BMimeType* type,
									const char* name);
	static	BIcon*				GetVolumeIcon(BVolume* volume);
	static	BIcon*				GetDeviceIcon(const char* devicePath,
									dev_t volume, bool deviceOnly);

	static	bool				IsIconAttributeName(const char* name);
	static	bool				IsEmblemAttributeName(const char* name);

private:
			BNode				fNode;
			BString				fPrefix;
};


namespace BPrivate {

// The generic icon name of a device path ("general/i-floppy", ...), or
// NULL.
const char* GetNewDeviceIcon(const char* devicePath);

}	// namespace BPrivate

#endif
