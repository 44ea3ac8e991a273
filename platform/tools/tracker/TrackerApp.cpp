/*
 * Creates the desktop window once, and for each folder it is sent opens a window or raises the one
 * already open. Startup, launch refs and redraw requests all go through _ShowDesktop(), so
 * whichever comes first creates the desktop. Windows run in their own threads and are reached by
 * BMessenger rather than by pointer, so a closed one shows up as a failed send.
 */
#include "TrackerApp.h"

#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <String.h>

#include <string.h>

#include "DesktopWindow.h"
#include "FolderWindow.h"
#include "TrackerConstants.h"
#include "TrackerLog.h"

const char* const kTrackerSignature = "application/x-vnd.Be-TRAK";

// Where folder windows open, each a step further down and right.
static const BRect kFirstFolderFrame(80, 60, 439, 339);
static const float kCascadeStep = 20;
static const int32 kCascadeSteps = 10;


TrackerApp::TrackerApp()
	:
	BApplication(kTrackerSignature),
	fOpened(0)
{
}


void
TrackerApp::ReadyToRun()
{
	_ShowDesktop();
}


void
TrackerApp::_ShowDesktop()
{
	// Shown before any folder (the folders of the launch come before
	// ReadyToRun), the desktop stays behind them.
	if (fDesktop.IsValid())
		return;
	DesktopWindow* desktop = new DesktopWindow;
	fDesktop = BMessenger(desktop);
	desktop->Show();
}


void
TrackerApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kRedrawBackground:
			_ShowDesktop();
			fDesktop.SendMessage(kRedrawBackground);
			break;
		default:
			BApplication::MessageReceived(message);
	}
}


void
TrackerApp::RefsReceived(BMessage* message)
{
	_ShowDesktop();
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		_OpenFolder(ref);
}


void
TrackerApp::_OpenFolder(const entry_ref& ref)
{
	// A link to a folder opens the folder.
	BEntry entry(&ref, true);
	BPath path;
	BString line("open\t");
	if (entry.InitCheck() != B_OK || entry.GetPath(&path) != B_OK) {
		line << LogSafe(ref.name != NULL ? ref.name : "") << "\tnot found";
		WriteTrackerLog(line);
		return;
	}
	line << LogSafe(path.Path());
	if (!entry.IsDirectory()) {
		line << "\tnot a folder";
		WriteTrackerLog(line);
		return;
	}

	node_ref node;
	entry_ref folder;
	if (entry.GetNodeRef(&node) != B_OK || entry.GetRef(&folder) != B_OK) {
		line << "\tnot found";
		WriteTrackerLog(line);
		return;
	}
	// A node_ref names the folder itself, not its path, so a link and its target find the same
	// window.
	auto open = fFolders.find(node);
	if (open != fFolders.end()) {
		if (open->second.SendMessage(kActivateFolder) == B_OK) {
			line << "\talready open";
			WriteTrackerLog(line);
			return;
		}
		// Its window was closed.
		fFolders.erase(open);
	}

	BRect frame = kFirstFolderFrame;
	// With fOpened at 2 the frame moves by 40 and starts at 120, 100; at 10 the count wraps and it
	// starts at 80, 60 again.
	float step = kCascadeStep * (fOpened++ % kCascadeSteps);
	frame.OffsetBy(step, step);
	FolderWindow* window = new FolderWindow(frame, folder);
	status_t status = window->InitCheck();
	if (status != B_OK) {
		line << "\tunreadable: " << strerror(status);
		WriteTrackerLog(line);
		// Quit() needs the window locked and also deletes it, so the pointer is dead afterwards.
		window->Lock();
		window->Quit();
		return;
	}
	line << "\t" << window->CountEntries() << " entries";
	fFolders[node] = BMessenger(window);
	window->Show();
	WriteTrackerLog(line);
}
