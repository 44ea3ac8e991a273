// A window for choosing files to open, or a folder and a name to save
// under. Its answer goes to the target: the panel's message (by default
// B_REFS_RECEIVED) with "refs" for each chosen entry, or (B_SAVE_REQUESTED)
// with "directory" and "name"; B_CANCEL when it is closed without one.
#ifndef _FILE_PANEL_H
#define _FILE_PANEL_H

#include <Entry.h>
#include <Messenger.h>
#include <Node.h>

class BMessage;
class BWindow;

namespace BPrivate {
class FilePanelWindow;
}

enum file_panel_mode {
	B_OPEN_PANEL,
	B_SAVE_PANEL
};

enum file_panel_button {
	B_CANCEL_BUTTON,
	B_DEFAULT_BUTTON
};

class BRefFilter {
public:
	virtual						~BRefFilter() {}
	virtual	bool				Filter(const entry_ref* ref, BNode* node,
									struct stat* info,
									const char* mimeType) = 0;
};

class BFilePanel {
public:
	// The panel copies the messenger and the message and keeps the filter
	// (not owned). nodeFlavors (B_DIRECTORY_NODE and the others of the
	// storage kit) says which entries it hands out; 0 hands out files.
								BFilePanel(file_panel_mode mode = B_OPEN_PANEL,
									BMessenger* target = NULL,
									const entry_ref* directory = NULL,
									uint32 nodeFlavors = 0,
									bool allowMultipleSelection = true,
									BMessage* message = NULL,
									BRefFilter* filter = NULL,
									bool modal = false,
									bool hideWhenDone = true);
	virtual						~BFilePanel();

			void				Show();
			void				Hide();
			bool				IsShowing() const;

			BWindow*			Window() const;
			file_panel_mode		PanelMode() const;

			void				SetTarget(BMessenger target);
			void				SetMessage(BMessage* message);
			void				SetRefFilter(BRefFilter* filter);
			void				SetSaveText(const char* text);
			void				SetButtonLabel(file_panel_button button,
									const char* label);
			void				SetHideWhenDone(bool hideWhenDone);

			void				SetPanelDirectory(const entry_ref* directory);
			void				SetPanelDirectory(const char* directory);
			void				GetPanelDirectory(entry_ref* directory) const;
	// Reads the folder again.
			void				Refresh();

private:
			BPrivate::FilePanelWindow* _LockWindow() const;

private:
			BPrivate::FilePanelWindow* fWindow;
	// Reaches the window only while it is there: a quitting application
	// ends it before the panel goes.
			BMessenger			fWindowMessenger;
};

#endif
