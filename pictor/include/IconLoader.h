// Reading the icons of one node, and finding named icons on the icon path.
#ifndef _PICTOR_ICON_LOADER_H
#define _PICTOR_ICON_LOADER_H

#include <Node.h>
#include <String.h>

class BIcon;
class BPath;

class BIconLoader {
public:
								// A null prefix stands for "BEOS".
								BIconLoader(BNode& node, const char* prefix);
								~BIconLoader();

			status_t			InitCheck() const;

			// The named icon (null: "STD_ICON") of the node, new and with
			// no reference, or NULL when the node has no usable icon.
			BIcon*				GetIcon(const char* name, bool preload) const;

			// "icons/<name>" under the user's configuration folder, then
			// under the system etc folder, then the MIME database file of
			// an installed type of that name.
	static	status_t			GetIconPath(const char* name, BPath& path);
	static	bool				IsInIconPath(const char* name);

private:
			BNode				fNode;
			BString				fPrefix;
};

#endif
