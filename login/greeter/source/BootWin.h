// The login window: black, borderless, above all other windows and
// covering the main screen, with the login view in its middle.
#ifndef _P_BOOT_WIN_H
#define _P_BOOT_WIN_H

#include <Rect.h>
#include <Window.h>

class BScreen;
class PLoginView;

class PBootWin : public BWindow {
public:
								PBootWin();
	virtual						~PBootWin();

	// The server's replies and the launch notices, handed to the login
	// view.
	virtual	void				MessageReceived(BMessage* message);
	// Shows the window; then the first note slides in.
	virtual	void				Show();

			PLoginView*			LoginView() const { return fLoginView; }

private:
			BScreen*			fScreen;
			BRect				fLoginFrame;
			PLoginView*			fLoginView;
};

#endif
