// The video window's only view: the overlay shows through its colour, so
// it draws nothing. Any click opens the viewer's pop-up menu; its pulse
// hides a resting pointer over a full-screen picture.
#ifndef _HTV_VIEW_H
#define _HTV_VIEW_H

#include <View.h>

class BPopUpMenu;

class HTVView : public BView {
public:
								HTVView(BRect frame, const char* name,
									uint32 resizingMode, uint32 flags);
	virtual						~HTVView();

	virtual	void				MessageReceived(BMessage* message);
	virtual	BHandler*			ResolveSpecifier(BMessage* message,
									int32 index, BMessage* specifier,
									int32 form, const char* property);
	virtual	status_t			GetSupportedSuites(BMessage* data);
	virtual	void				AttachedToWindow();
	virtual	void				MouseDown(BPoint where);
	virtual	void				Pulse();

			BPopUpMenu*			PopUpMenu() const { return mPopUpMenu; }

private:
			void				_UpdateMenu();

			BPopUpMenu*			mPopUpMenu;
};

#endif
