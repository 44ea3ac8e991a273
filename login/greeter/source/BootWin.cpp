#include "BootWin.h"

#include "GreeterDefs.h"
#include "LoginView.h"
#include "UserList.h"

#include <ServerProtocol.h>

#include <AppDefs.h>
#include <Application.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Screen.h>
#include <View.h>

#include <math.h>


PBootWin::PBootWin()
	:
	BWindow(BRect(-5, -5, 0, 0), "", B_NO_BORDER_WINDOW_LOOK,
		B_MODAL_ALL_WINDOW_FEEL, B_QUIT_ON_WINDOW_CLOSE, B_CURRENT_WORKSPACE),
	fScreen(new BScreen(B_MAIN_SCREEN_ID)),
	fLoginFrame(0, 0, -1, -1),
	fLoginView(NULL)
{
	BRect screen = fScreen->Frame();
	MoveTo(screen.LeftTop());
	ResizeTo(screen.right, screen.bottom);

	// The window shows black around the login view.
	BView* backdrop = new BView(Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
	backdrop->SetViewColor(0, 0, 0, 255);
	AddChild(backdrop);

	float centerX = floorf(screen.right / 2);
	float centerY = floorf(screen.bottom / 2);
	fLoginFrame.Set(centerX - 320, centerY - 240, centerX + 320,
		centerY + 240);
	fLoginView = new PLoginView(fLoginFrame, kLoginBackground,
		kLoginPressed);
	backdrop->AddChild(fLoginView);

	// Nothing but the one shortcut closes the login window.
	RemoveShortcut('Q', B_COMMAND_KEY);
	RemoveShortcut('W', B_COMMAND_KEY);
	RemoveShortcut('Z', B_COMMAND_KEY | B_CONTROL_KEY);
	RemoveShortcut('M', B_COMMAND_KEY | B_CONTROL_KEY);
	AddShortcut('L', B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY,
		new BMessage(B_QUIT_REQUESTED));
}


PBootWin::~PBootWin()
{
	delete fScreen;
}


void
PBootWin::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case P_SERVER_CONNECTED:
		case P_SERVER_LOGIN:
		case P_SERVER_USER_INFO:
		case B_SOME_APP_LAUNCHED:
			fLoginView->MessageReceived(message);
			break;
		case P_FIRST_FRAME:
			// Once the first frame is on the screen: until then the
			// server's start and the second picture would take the
			// processor from sending it.
			Sync();
			be_app->PostMessage(P_START_SERVER);
			fLoginView->LoadPressedImage();
			break;
		case P_SERVER_STARTED:
		{
			bool failed = false;
			message->FindBool("failed", &failed);
			fLoginView->UserList()->ServerStarted(failed);
			break;
		}
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


void
PBootWin::Show()
{
	BWindow::Show();
	if (Lock()) {
		fLoginView->ShowFirstNote();
		// Handled after the update that showing asked for.
		PostMessage(P_FIRST_FRAME);
		Unlock();
	}

}
