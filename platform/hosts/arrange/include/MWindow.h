// A window holding one layout view that fills it: shown at a size within
// the view's limits, and laid out again whenever its size changes.
#ifndef _ARRANGE_MWINDOW_H
#define _ARRANGE_MWINDOW_H

#include <Window.h>

class MView;

class MWindow : public BWindow {
public:
								MWindow(BRect frame, const char* title,
									window_type type, uint32 flags,
									uint32 workspaces = B_CURRENT_WORKSPACE);
	virtual						~MWindow();

	// Sizes the window to its layout view (its own size held within the
	// view's limits, which become the window's size limits), lays it out
	// and shows it.
	virtual	void				Show();
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				FrameResized(float width, float height);

	// Works the limits out again (after a change of fonts or labels),
	// resizes the window to fit them and lays the view out. Called with
	// the window locked.
			void				ReLayout();

private:
			MView*				_Root() const;
			void				_Fit();
};

#endif
