// A folder opened from the desktop: a window listing its entries by name.
#ifndef _FOLDER_WINDOW_H
#define _FOLDER_WINDOW_H

#include <Entry.h>
#include <Window.h>

#include <vector>

class BListItem;
class BListView;

class FolderWindow : public BWindow {
public:
								FolderWindow(BRect frame,
									const entry_ref& folder);
	virtual						~FolderWindow();

	// The entries read from the folder, or why it could not be read.
			status_t			InitCheck() const;
			int32				CountEntries() const;

	virtual	void				MessageReceived(BMessage* message);

private:
			status_t			fStatus;
			BListView*			fList;
			std::vector<BListItem*> fItems;
};

#endif
