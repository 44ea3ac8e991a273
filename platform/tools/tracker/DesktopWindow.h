// The desktop: a window over the whole screen, behind every other window,
// showing the current workspace's desktop colour and background picture.
#ifndef _DESKTOP_WINDOW_H
#define _DESKTOP_WINDOW_H

#include <Window.h>

class DesktopView;

class DesktopWindow : public BWindow {
public:
								DesktopWindow();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				WorkspaceActivated(int32 workspace,
									bool active);

private:
	// Reads the background again, repaints it and notes what it showed.
			void				_Redraw(const char* cause);

			DesktopView*		fView;
};

#endif
