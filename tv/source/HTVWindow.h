// The window of the TV picture: its overlay view shows the video in the
// normal window, full screen, always on top, on all workspaces or as the
// desktop background. It switches the producer off while its workspace is
// hidden, and closing it ends the program.
#ifndef _HTV_WINDOW_H
#define _HTV_WINDOW_H

#include <Window.h>

#include <memory>

class HTVConsumer;
class HTVView;
class KBackground;

class HTVWindow : public BWindow {
public:
								HTVWindow(HTVConsumer* consumer, BRect frame,
									const char* title, uint32 workspaces);
	virtual						~HTVWindow();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();
	virtual	void				WorkspacesChanged(uint32 oldWorkspaces,
									uint32 newWorkspaces);
	virtual	void				WorkspaceActivated(int32 workspace,
									bool active);
	virtual	void				Minimize(bool minimize);
	virtual	void				Zoom(BPoint origin, float width,
									float height);
	virtual	void				ScreenChanged(BRect screenFrame,
									color_space depth);
	virtual	void				WindowActivated(bool active);

			bool				IsAllWorkspaces() const;
			bool				IsAlwaysOnTop() const;
			bool				IsFullscreen();

	// Hides a resting pointer over the full-screen front (or floating)
	// window until the mouse moves.
			void				ObscureCursorIfFullscreen(
									bool knownFullscreen = false);

			HTVView*			View() const { return mView; }

private:
			void				_Resize(BMessage* message);
			void				_ToggleAlwaysOnTop();
			void				_ToggleAllWorkspaces();
			void				_EnterBackgroundMode();
			void				_LeaveBackgroundMode();
			void				_FitToScreen();
			void				_RestoreSavedFrame();

			HTVConsumer*		mConsumer;
			HTVView*			mView;
			BRect				mSavedFrame;
			std::unique_ptr<KBackground> mBackground;
			bool				mFullScreen;
			bool				mAllWorkspaces;
			bool				mBackgroundMode;
};

#endif
