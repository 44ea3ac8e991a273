// The file-type information of one node: its type ("BEOS:TYPE"),
// preferred application ("BEOS:PREFERRED_APP"), application hint
// ("BEOS:PPATH") and icons ("BEOS:L:STD_ICON", "BEOS:M:STD_ICON").
#ifndef _NODE_INFO_H
#define _NODE_INFO_H

#include <Mime.h>

class BBitmap;
class BNode;
struct entry_ref;

class BNodeInfo {
public:
								BNodeInfo();
								BNodeInfo(BNode* node);
	virtual						~BNodeInfo();

			status_t			SetTo(BNode* node);
			status_t			InitCheck() const;

			// type: B_MIME_TYPE_LENGTH bytes; NULL removes the type.
			status_t			GetType(char* type) const;
			status_t			SetType(const char* type);

			status_t			GetPreferredApp(char* signature,
									app_verb verb = B_OPEN) const;
			status_t			SetPreferredApp(const char* signature,
									app_verb verb = B_OPEN);

			status_t			GetAppHint(entry_ref* ref) const;
			status_t			SetAppHint(const entry_ref* ref);

			// The node's own B_CMAP8 icon; NULL removes it.
			status_t			GetIcon(BBitmap* icon,
									icon_size size = B_LARGE_ICON) const;
			status_t			SetIcon(const BBitmap* icon,
									icon_size size = B_LARGE_ICON);

			// The icon the desktop shows for the node, into a B_CMAP8
			// bitmap of the size: the node's own, else its type's, else
			// the icon its preferred application gives the type, else its
			// super type's, else a generic icon for its kind (file,
			// folder, volume, application).
			status_t			GetTrackerIcon(BBitmap* icon,
									icon_size size = B_LARGE_ICON) const;
	static	status_t			GetTrackerIcon(const entry_ref* ref,
									BBitmap* icon,
									icon_size size = B_LARGE_ICON);

private:
			BNode*				fNode;
			status_t			fInitStatus;
};

#endif
