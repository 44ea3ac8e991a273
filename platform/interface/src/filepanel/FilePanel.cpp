/*
 * Shows an open or save dialog in a window of its own and sends the user's choice to a target as a
 * message. BFilePanel is the caller's side: it locks the window through a messenger before
 * changing it. The buttons and the list send commands to FilePanelWindow, which either enters a
 * folder, answers the target or cancels. Each change of folder or filter rebuilds the rows from
 * disk. Closing only hides the window, so the panel can be shown again until its destructor ends
 * it.
 */
#include <FilePanel.h>

#include <Application.h>
#include <Button.h>
#include <Directory.h>
#include <ListView.h>
#include <Path.h>
#include <ScrollView.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>

#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

namespace {

// kInvoked is kept apart from kOkay because invoking a row enters a folder even where folders may
// be chosen.
enum {
	kOkay = 'fpOK',
	kCancel = 'fpCN',
	kInvoked = 'fpIV'
};

// The parent row is recognised by this label, which no real entry can have.
const char* const kParentRow = "..";


// A row of the listing: its entry, and whether it is a folder.
class EntryRow : public BStringItem {
public:
	EntryRow(const char* label, const entry_ref& ref, bool folder)
		:
		BStringItem(label),
		fRef(ref),
		fFolder(folder)
	{
	}

	const entry_ref& Ref() const { return fRef; }
	bool IsFolder() const { return fFolder; }

private:
	entry_ref fRef;
	// Also true for a link that leads to a folder.
	bool fFolder;
};

}	// namespace


// Its methods work on views and rows, so a caller from another thread must hold the window's lock.
class FilePanelWindow : public BWindow {
public:
	// A given message is copied as the template for answers; otherwise the template gets the
	// default code of the mode. The views must exist before SetFolder() runs, since that fills the
	// list and the path line.
	FilePanelWindow(file_panel_mode mode, const BMessenger& target,
		const entry_ref* directory, uint32 flavors, bool multiple,
		const BMessage* message, BRefFilter* filter, bool hideWhenDone)
		:
		BWindow(BRect(120, 120, 519, 419),
			mode == B_SAVE_PANEL ? "Save" : "Open", B_TITLED_WINDOW,
			B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS),
		fMode(mode),
		fTarget(target),
		fFlavors(flavors),
		fFilter(filter),
		fHideWhenDone(hideWhenDone),
		fMessage(message != NULL ? *message
			: BMessage(mode == B_SAVE_PANEL ? (uint32)B_SAVE_REQUESTED
				: (uint32)B_REFS_RECEIVED))
	{
		BView* back = new BView(Bounds(), "back", B_FOLLOW_ALL, B_WILL_DRAW);
		back->SetViewColor(216, 216, 216);
		AddChild(back);
		BRect bounds = back->Bounds();

		fPathView = new BStringView(BRect(10, 8, bounds.right - 10, 24),
			"path", "", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
		back->AddChild(fPathView);

		// A save panel leaves room for the name field above the buttons. At the initial height of
		// 299 the list ends at 219, the field spans 231 to 251 and the buttons start at 263.
		float listBottom = bounds.bottom - (mode == B_SAVE_PANEL ? 80 : 50);
		// The extra 14 units leave space for the vertical scroll bar, which BScrollView puts
		// beside the list.
		fList = new BListView(BRect(12, 30, bounds.right - 12 - 14,
				listBottom), "entries",
			multiple ? B_MULTIPLE_SELECTION_LIST : B_SINGLE_SELECTION_LIST,
			B_FOLLOW_ALL);
		fList->SetInvocationMessage(new BMessage(kInvoked));
		back->AddChild(new BScrollView("scroller", fList, B_FOLLOW_ALL, 0,
			false, true));

		if (mode == B_SAVE_PANEL) {
			fName = new BTextControl(BRect(10, listBottom + 12,
					bounds.right - 10, listBottom + 32), "name", "Name:",
				"", NULL, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
			back->AddChild(fName);
		} else
			fName = NULL;

		fCancelButton = new BButton(BRect(bounds.right - 180,
				bounds.bottom - 36, bounds.right - 100, bounds.bottom - 12),
			"cancel", "Cancel", new BMessage(kCancel),
			B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		back->AddChild(fCancelButton);
		fDefaultButton = new BButton(BRect(bounds.right - 90,
				bounds.bottom - 36, bounds.right - 10, bounds.bottom - 12),
			"default", mode == B_SAVE_PANEL ? "Save" : "Open",
			new BMessage(kOkay), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		back->AddChild(fDefaultButton);
		SetDefaultButton(fDefaultButton);

		if (directory != NULL)
			SetFolder(*directory);
		else
			SetFolder("/boot/home");
	}

	~FilePanelWindow() override
	{
		// BListView does not delete its items, so the rows must go while the list still exists.
		_EmptyList();
	}

	void DispatchMessage(BMessage* message, BHandler* handler) override
	{
		// The close box cancels and the panel keeps its window; a quitting
		// application still ends it (it asks QuitRequested()).
		if (message->what == B_QUIT_REQUESTED && handler == this) {
			_Cancel();
			return;
		}
		BWindow::DispatchMessage(message, handler);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kOkay:
				_Choose(false);
				break;
			case kInvoked:
				_Choose(true);
				break;
			case kCancel:
				_Cancel();
				break;
			default:
				BWindow::MessageReceived(message);
		}
	}

	// Links are followed, so fFolder names the real folder and the parent row leads to that
	// folder's parent. If the entry is no directory, the current folder and its rows stay.
	void SetFolder(const entry_ref& folder)
	{
		BEntry entry(&folder, true);
		if (entry.InitCheck() != B_OK || !entry.IsDirectory())
			return;
		entry.GetRef(&fFolder);
		Refresh();
	}

	void SetFolder(const char* path)
	{
		entry_ref ref;
		if (BEntry(path, true).GetRef(&ref) == B_OK)
			SetFolder(ref);
	}

	const entry_ref& Folder() const { return fFolder; }
	file_panel_mode Mode() const { return fMode; }

	void Refresh()
	{
		_EmptyList();
		BPath path(&fFolder);
		fPathView->SetText(path.InitCheck() == B_OK ? path.Path() : "");

		// The pointers own the rows while they are sorted; afterwards the list holds them until
		// _EmptyList().
		std::vector<std::unique_ptr<EntryRow>> folders;
		std::vector<std::unique_ptr<EntryRow>> files;
		BEntry parent;
		BEntry here(&fFolder);
		// Where there is no parent, as at the root, the listing has no parent row. The row is
		// added ahead of the filter, which therefore cannot remove it.
		if (here.GetParent(&parent) == B_OK) {
			entry_ref ref;
			if (parent.GetRef(&ref) == B_OK)
				folders.emplace_back(new EntryRow(kParentRow, ref, true));
		}
		BDirectory directory(&fFolder);
		BEntry entry;
		while (directory.GetNextEntry(&entry, false) == B_OK) {
			entry_ref ref;
			if (entry.GetRef(&ref) != B_OK)
				continue;
			// The entry itself is read unfollowed to keep a link's own name and ref; this second
			// entry only tells whether it leads to a folder.
			BEntry followed(&ref, true);
			bool folder = followed.IsDirectory();
			if (fFilter != NULL) {
				BNode node(&ref);
				struct stat info = {};
				entry.GetStat(&info);
				if (!fFilter->Filter(&ref, &node, &info, ""))
					continue;
			}
			(folder ? folders : files).emplace_back(
				new EntryRow(ref.name, ref, folder));
		}
		auto byName = [](const std::unique_ptr<EntryRow>& a,
			const std::unique_ptr<EntryRow>& b) {
			return strcmp(a->Text(), b->Text()) < 0;
		};
		// Sorting starts behind the parent row when there is one. Otherwise a folder such as "+a"
		// would come before it, as '+' is a lower byte than '.'.
		std::sort(folders.begin() + (folders.empty()
			|| strcmp(folders[0]->Text(), kParentRow) != 0 ? 0 : 1),
			folders.end(), byName);
		std::sort(files.begin(), files.end(), byName);
		for (auto& row : folders)
			fList->AddItem(row.release());
		for (auto& row : files)
			fList->AddItem(row.release());
	}

	void SetTarget(const BMessenger& target) { fTarget = target; }
	void SetMessage(const BMessage& message) { fMessage = message; }
	// Takes effect at the next Refresh(). The filter is not owned and must stay valid while it is
	// set.
	void SetFilter(BRefFilter* filter) { fFilter = filter; }
	void SetHideWhenDone(bool hide) { fHideWhenDone = hide; }
	void SetSaveText(const char* text)
	{
		if (fName != NULL)
			fName->SetText(text);
	}
	void SetButtonLabel(file_panel_button button, const char* label)
	{
		(button == B_CANCEL_BUTTON ? fCancelButton : fDefaultButton)
			->SetLabel(label);
	}

private:
	void _EmptyList()
	{
		// The cast picks the overload that takes an index. RemoveItem() returns NULL once the list
		// is empty, which ends the loop.
		while (BListItem* row = fList->RemoveItem((int32)0))
			delete row;
	}

	// The folder row chosen alone is entered; otherwise the choice is
	// handed out.
	void _Choose(bool invoked)
	{
		std::vector<EntryRow*> chosen;
		for (int32 i = 0; fList->CurrentSelection(i) >= 0; i++) {
			chosen.push_back(static_cast<EntryRow*>(
				fList->ItemAt(fList->CurrentSelection(i))));
		}
		// With B_DIRECTORY_NODE allowed in an open panel, the button hands out a single chosen
		// folder while invoking it enters it. The parent row is entered either way.
		if (chosen.size() == 1 && chosen[0]->IsFolder()
			&& (invoked || fMode == B_SAVE_PANEL
				|| (fFlavors & B_DIRECTORY_NODE) == 0
				|| strcmp(chosen[0]->Text(), kParentRow) == 0)) {
			// Refreshing deletes the rows, so the pointers in "chosen" must not be used after
			// this. SetFolder() has finished with the ref by then.
			SetFolder(chosen[0]->Ref());
			return;
		}

		// A copy keeps the template free of this choice's fields, ready for the next answer.
		BMessage answer(fMessage);
		if (fMode == B_SAVE_PANEL) {
			const char* name = fName->Text();
			// Without a name nothing is sent and the panel stays open.
			if (name == NULL || name[0] == '\0')
				return;
			answer.AddRef("directory", &fFolder);
			answer.AddString("name", name);
		} else {
			for (EntryRow* row : chosen) {
				// In a mixed selection, folders that are not allowed are dropped and the files
				// still go out.
				if (row->IsFolder() && (fFlavors & B_DIRECTORY_NODE) == 0)
					continue;
				if (strcmp(row->Text(), kParentRow) == 0)
					continue;
				answer.AddRef("refs", &row->Ref());
			}
			if (!answer.HasRef("refs"))
				return;
		}
		fTarget.SendMessage(&answer);
		// Hide() and Show() calls nest, so a second Hide() would need a second Show() to undo it.
		if (fHideWhenDone && !IsHidden())
			Hide();
	}

	// The template's code goes along as "old_what", so the target can tell which request was
	// cancelled. The panel hides whatever fHideWhenDone says.
	void _Cancel()
	{
		BMessage cancel(B_CANCEL);
		cancel.AddInt32("old_what", (int32)fMessage.what);
		fTarget.SendMessage(&cancel);
		if (!IsHidden())
			Hide();
	}

private:
	file_panel_mode fMode;
	BMessenger fTarget;
	uint32 fFlavors;
	BRefFilter* fFilter;
	bool fHideWhenDone;
	BMessage fMessage;
	entry_ref fFolder;
	BStringView* fPathView;
	BListView* fList;
	// NULL in an open panel.
	BTextControl* fName;
	BButton* fCancelButton;
	BButton* fDefaultButton;
};

}	// namespace BPrivate


using BPrivate::FilePanelWindow;


BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target,
	const entry_ref* directory, uint32 nodeFlavors,
	bool allowMultipleSelection, BMessage* message, BRefFilter* filter,
	bool, bool hideWhenDone)
	:
	fWindow(new FilePanelWindow(mode,
		target != NULL ? *target : BMessenger(be_app), directory, nodeFlavors,
		allowMultipleSelection, message, filter, hideWhenDone))
{
	// Its thread runs from the start, so the panel's calls can lock it
	// whether or not it was ever shown.
	fWindow->Hide();
	// This starts the window's thread, while the Hide() before it keeps the window off the screen.
	fWindow->Show();
	fWindowMessenger = BMessenger(fWindow);
}


// Quit() needs the lock and destroys the window, so no Unlock() follows. If the window has already
// gone, the lock fails and nothing is done.
BFilePanel::~BFilePanel()
{
	if (FilePanelWindow* window = _LockWindow())
		window->Quit();
}


// Goes through the messenger because fWindow alone cannot tell whether the window still exists. A
// caller that gets a window must unlock it; NULL means there is nothing to unlock.
FilePanelWindow*
BFilePanel::_LockWindow() const
{
	if (!fWindowMessenger.LockTarget())
		return NULL;
	return fWindow;
}


void
BFilePanel::Show()
{
	if (FilePanelWindow* window = _LockWindow()) {
		// The folder may have changed while the panel was hidden, so the rows are read again
		// before it appears.
		window->Refresh();
		if (window->IsHidden())
			window->Show();
		window->Activate();
		window->Unlock();
	}
}


void
BFilePanel::Hide()
{
	if (FilePanelWindow* window = _LockWindow()) {
		if (!window->IsHidden())
			window->Hide();
		window->Unlock();
	}
}


bool
BFilePanel::IsShowing() const
{
	FilePanelWindow* window = _LockWindow();
	if (window == NULL)
		return false;
	bool showing = !window->IsHidden();
	window->Unlock();
	return showing;
}


// The window is returned unlocked; the caller locks it before use.
BWindow*
BFilePanel::Window() const
{
	return fWindow;
}


file_panel_mode
BFilePanel::PanelMode() const
{
	// Read without the lock, as the mode is set only at construction.
	return fWindow->Mode();
}


// Runs a change with the window locked, when it is there.
#define WITH_WINDOW(code) \
	if (FilePanelWindow* window = _LockWindow()) { \
		code; \
		window->Unlock(); \
	}


void
BFilePanel::SetTarget(BMessenger target)
{
	WITH_WINDOW(window->SetTarget(target))
}


void
BFilePanel::SetMessage(BMessage* message)
{
	if (message != NULL)
		WITH_WINDOW(window->SetMessage(*message))
}


void
BFilePanel::SetRefFilter(BRefFilter* filter)
{
	// Both steps share one lock, so the window's thread cannot act on old rows between them.
	WITH_WINDOW(window->SetFilter(filter); window->Refresh())
}


void
BFilePanel::SetSaveText(const char* text)
{
	// Has no effect on an open panel, which has no name field.
	WITH_WINDOW(window->SetSaveText(text))
}


void
BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
	WITH_WINDOW(window->SetButtonLabel(button, label))
}


void
BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
	WITH_WINDOW(window->SetHideWhenDone(hideWhenDone))
}


void
BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
	if (directory != NULL)
		WITH_WINDOW(window->SetFolder(*directory))
}


void
BFilePanel::SetPanelDirectory(const char* directory)
{
	if (directory != NULL)
		WITH_WINDOW(window->SetFolder(directory))
}


void
BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
	// The caller's ref stays as it was if the window cannot be locked.
	if (directory != NULL)
		WITH_WINDOW(*directory = window->Folder())
}


void
BFilePanel::Refresh()
{
	WITH_WINDOW(window->Refresh())
}
