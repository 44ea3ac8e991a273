/*
 * Shows a folder's names in a scrolling list, read once when the window is built. A constructor
 * cannot return an error, so the outcome is kept in fStatus, and the creator checks InitCheck()
 * before showing the window.
 */
#include "FolderWindow.h"

#include <Directory.h>
#include <ListItem.h>
#include <ListView.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <String.h>

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <string>

#include "FolderEntries.h"
#include "TrackerConstants.h"


FolderWindow::FolderWindow(BRect frame, const entry_ref& folder)
	:
	BWindow(frame, folder.name != NULL ? folder.name : "", B_TITLED_WINDOW,
		0),
	fList(NULL)
{
	BRect listFrame = Bounds();
	// BScrollView puts its bar outside the list, so the list leaves room for it.
	listFrame.right -= B_V_SCROLL_BAR_WIDTH;
	fList = new BListView(listFrame, "entries", B_SINGLE_SELECTION_LIST,
		B_FOLLOW_ALL);
	AddChild(new BScrollView("scroller", fList, B_FOLLOW_ALL, 0, false,
		true, B_NO_BORDER));

	std::vector<FolderEntry> entries;
	fStatus = ReadFolderEntries(folder, &entries);
	for (const FolderEntry& entry : entries) {
		BListItem* item = new BStringItem(entry.name.c_str());
		fItems.push_back(item);
		fList->AddItem(item);
	}
}


FolderWindow::~FolderWindow()
{
	// The list does not own its items.
	if (fList != NULL)
		fList->MakeEmpty();
	// The items can go only now that the list has let go of them: the list view itself lives until
	// the BWindow destructor runs.
	for (BListItem* item : fItems)
		delete item;
}


status_t
FolderWindow::InitCheck() const
{
	return fStatus;
}


int32
FolderWindow::CountEntries() const
{
	return (int32)fItems.size();
}


void
FolderWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kActivateFolder:
			Activate(true);
			break;
		default:
			BWindow::MessageReceived(message);
	}
}
