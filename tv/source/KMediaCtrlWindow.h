// The window with the video source's controls. It rebuilds its view when
// the source's parameter web changes, and tells the application when it
// closes.
#ifndef _K_MEDIA_CTRL_WINDOW_H
#define _K_MEDIA_CTRL_WINDOW_H

#include <MediaDefs.h>
#include <Messenger.h>
#include <Window.h>

class KMediaCtrlWindow : public BWindow {
public:
								KMediaCtrlWindow(const BRect& frame,
									BLooper* target, BView* view,
									media_node node);
	virtual						~KMediaCtrlWindow();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();

			BView*				ControlsView() const { return mView; }

private:
			void				_RebuildView();

	// The application, told by message: it may be gone first.
			BMessenger			mTarget;
			BView*				mView;
			media_node			mNode;
};

#endif
