/*
 * Keeps the desktop's view in step with the current workspace. A message posted at construction, a
 * redraw request from the application and a workspace switch all end in _Redraw(), which reads
 * everything afresh, hands it to the view and logs one line. These hooks run in the window's own
 * thread with the window locked, so the view can be called directly.
 */
#include "DesktopWindow.h"

#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <Screen.h>
#include <String.h>
#include <TranslationUtils.h>

#include <string.h>

#include "BackgroundInfo.h"
#include "DesktopView.h"
#include "FolderEntries.h"
#include "TrackerConstants.h"
#include "TrackerLog.h"


static const char* const kDesktopFolder = "/boot/home/Desktop";


DesktopWindow::DesktopWindow()
	:
	BWindow(BScreen().Frame(), "Desktop", B_NO_BORDER_WINDOW_LOOK,
		B_NORMAL_WINDOW_FEEL, B_NOT_MOVABLE | B_NOT_RESIZABLE
			| B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE
			| B_AVOID_FRONT | B_AVOID_FOCUS,
		B_ALL_WORKSPACES)
{
	fView = new DesktopView(Bounds());
	AddChild(fView);
	// Handled once the window runs.
	PostMessage(kRedrawAtStart);
}


void
DesktopWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kRedrawBackground:
			_Redraw("Tbgr");
			break;
		case kRedrawAtStart:
			_Redraw("start");
			break;
		default:
			BWindow::MessageReceived(message);
	}
}


void
DesktopWindow::WorkspaceActivated(int32, bool active)
{
	// The hook is also called for the workspace being left; only the one entered is drawn.
	if (active)
		_Redraw("workspace");
}


void
DesktopWindow::_Redraw(const char* cause)
{
	int32 workspace = current_workspace();
	rgb_color color = BScreen(this).DesktopColor((uint32)workspace);

	BackgroundInfo info;
	status_t status = ReadBackgroundInfo(workspace, &info);
	BString problem;
	BBitmap* picture = NULL;
	// A missing attribute just means no picture and is not logged as a problem.
	if (status != B_OK && status != B_ENTRY_NOT_FOUND) {
		problem << "unreadable " << kBackgroundAttribute << ": "
			<< strerror(status);
	} else if (info.imagePath.Length() > 0) {
		picture = BTranslationUtils::GetBitmapFile(info.imagePath.String());
		if (picture == NULL)
			problem << "cannot read " << LogSafe(info.imagePath.String());
	}
	// The view takes over the bitmap; further down the pointer is only compared with NULL.
	fView->SetBackground(color, picture, info);
	// The Desktop folder's entries; an unreadable folder shows none.
	std::vector<FolderEntry> entries;
	entry_ref desktop;
	if (get_ref_for_path(kDesktopFolder, &desktop) != B_OK
		|| ReadFolderEntries(desktop, &entries) != B_OK) {
		// A read that fails midway leaves the entries it had found, and a partial list is not
		// shown.
		entries.clear();
	}
	fView->SetEntries(entries);

	BString line;
	line << "background\t" << cause << "\tworkspace=" << workspace
		<< "\tcolor=" << (int32)color.red << "," << (int32)color.green << ","
		<< (int32)color.blue;
	if (picture != NULL) {
		line << "\timage=" << LogSafe(info.imagePath.String()) << "\tmode="
			<< info.mode;
	} else
		line << "\timage=none";
	if (problem.Length() > 0)
		line << "\tproblem=" << problem;
	WriteTrackerLog(line);
}
