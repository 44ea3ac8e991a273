#include "GreeterApp.h"

#include "BootWin.h"
#include "GreeterDefs.h"
#include "GreeterImages.h"
#include "LoginView.h"

#include <ServerProtocol.h>

#include <AppDefs.h>
#include <Roster.h>

#include "ScreenShot.h"

#include <stdio.h>
#include <string.h>


GreeterApp::GreeterApp()
	:
	BApplication(P_GREETER_SIGNATURE),
	fWindow(NULL),
	fWatching(false),
	fScreenSaved(false)
{
	// The login panel's picture is the longest part of making the window:
	// it is read while the rest is made.
	read_bitmap_ahead('PNG ', kLoginBackground);
}


GreeterApp::~GreeterApp()
{
}


void
GreeterApp::SaveScreenTo(const char* path)
{
	fScreenPath = path;
}


void
GreeterApp::ReadyToRun()
{
	fWindow = new PBootWin();
	if (fScreenPath.Length() > 0 && fWindow->Lock()) {
		fWindow->LoginView()->Scroller().SetFirstShownMessage(
			be_app_messenger, P_FIRST_NOTE_SHOWN);
		fWindow->Unlock();
	}
	fWindowMessenger = BMessenger(fWindow);
	fWindow->Show();
	fWatching = be_roster->StartWatching(be_app_messenger,
		B_REQUEST_LAUNCHED) == B_OK;
	// The server starts once the window has drawn its first frame, in this
	// thread: the window draws and takes typing meanwhile.
}


void
GreeterApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case P_SERVER_CONNECTED:
		case P_SERVER_LOGIN:
		case P_SERVER_USER_INFO:
		case B_SOME_APP_LAUNCHED:
			// Posted, not called: the window may be closing, and its own
			// thread keeps the order of what it is sent.
			fWindowMessenger.SendMessage(message);
			break;
		case P_START_SERVER:
		{
			if (!BMessenger(P_SERVER_SIGNATURE).IsValid())
				be_roster->Launch(P_SERVER_SIGNATURE);
			BMessage started(P_SERVER_STARTED);
			started.AddBool("failed",
				!BMessenger(P_SERVER_SIGNATURE).IsValid());
			fWindowMessenger.SendMessage(&started);
			break;
		}
		case P_FIRST_NOTE_SHOWN:
			if (!fScreenSaved)
				_SaveScreen();
			break;
		default:
			break;
	}
}


bool
GreeterApp::QuitRequested()
{
	if (fWatching)
		be_roster->StopWatching(be_app_messenger);
	fWatching = false;
	// A login that ends before the first note was shown (an automatic
	// one, say) still leaves the picture of the screen, taken while the
	// window is there.
	if (fScreenPath.Length() > 0 && !fScreenSaved)
		_SaveScreen();
	return true;
}


void
GreeterApp::_SaveScreen()
{
	fScreenSaved = true;
	// Whoever asked for the picture knows where it goes in the root; only a
	// failure is worth a word.
	status_t status = save_screen_png(fScreenPath.String());
	if (status != B_OK) {
		fprintf(stderr, "greeter: cannot save the login screen: %s\n",
			strerror(status));
	}
}
