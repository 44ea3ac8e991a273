// The control panel's main view: the side bar on the left and the five
// panels right of it, of which at most one is shown. Each switch starts a
// short-lived thread that redraws the panel just shown once it has settled.
#ifndef _MAIN_VIEW_H
#define _MAIN_VIEW_H

#include "IBaseView.h"
#include "SideBarLayout.h"

class View : public IBaseView {
public:
	// frame: the window's bounds; the pictures become the side bar's.
								View(BRect frame, BBitmap* background,
									BBitmap* pressed, BBitmap* selected);
	virtual						~View();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	// Shows the panel of a side-bar index; an index out of range shows
	// none.
	virtual	void				ButtonPressed(int32 index, const char* label);

	// Starts the redraw thread for a panel; the result of resuming it.
			status_t			Clean(BView* panel);

			BView*				PanelAt(int32 index) const;
			int32				CurrentPanel() const { return fCurrent; }
			BRect				PanelFrame() const { return fPanelFrame; }
	// How many redraw threads were started (for tests).
			int32				RefreshThreadsStarted() const
									{ return fRefreshThreads; }

private:
	static	int32				_RefreshThread(void* data);

private:
			BView*				fPanels[kPanelCount];
			int32				fCurrent;
			BRect				fPanelFrame;
			int32				fRefreshThreads;
};

#endif
