// The place of a panel that is not part of the program: nothing but the
// side bar's background under its frame.
#ifndef _EMPTY_PANEL_H
#define _EMPTY_PANEL_H

#include <View.h>

class EmptyPanel : public BView {
public:
								EmptyPanel(BRect frame, BBitmap* background,
									const char* name);

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);

private:
			void				_ShowBackground();

private:
			BBitmap*			fBackground;
};

#endif
