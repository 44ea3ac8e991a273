// The login program's application: shows the login window, watches the
// roster for launches and hands the login server's replies and the launch
// notices to the window.
#ifndef _P_GREETER_APP_H
#define _P_GREETER_APP_H

#include <Application.h>
#include <Messenger.h>
#include <String.h>

class PBootWin;

class GreeterApp : public BApplication {
public:
								GreeterApp();
	virtual						~GreeterApp();

	virtual	void				ReadyToRun();
	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();

	// On a screen nobody sees (the headless display), the screen is saved
	// as a PNG at this platform path once the first note has slid in.
			void				SaveScreenTo(const char* path);

			PBootWin*			Window() const { return fWindow; }

private:
			void				_SaveScreen();

			PBootWin*			fWindow;
			BMessenger			fWindowMessenger;
			bool				fWatching;
			bool				fScreenSaved;
			BString				fScreenPath;
};

#endif
