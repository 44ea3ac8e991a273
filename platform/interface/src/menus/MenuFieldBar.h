// The menu bar inside a menu field: one title, drawn as a raised pop-up
// button with a marker, whose menu is the field's.
#ifndef _VX_MENU_FIELD_BAR_H
#define _VX_MENU_FIELD_BAR_H

#include <MenuBar.h>

class BMenuField;

namespace BPrivate {

class MenuFieldBar : public BMenuBar {
public:
								MenuFieldBar(BRect frame, BMenuField* field,
									bool fixedSize);

	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MessageReceived(BMessage* message);

			void				Open();
			void				SetShowsMarker(bool shows);
	// The width the title and marker need.
			float				NeededWidth();

private:
			void				_FitItem();

private:
			BMenuField*			fField;
			bool				fFixedSize;
			bool				fShowsMarker;
};

}

#endif
