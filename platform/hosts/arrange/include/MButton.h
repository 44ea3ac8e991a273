// A push button of the layout library: as wide as it may be, as high as
// its label needs, unless its limits say otherwise. Its message goes to
// the handler (the window without one) with "when", "source" and
// "be:value".
#ifndef _ARRANGE_MBUTTON_H
#define _ARRANGE_MBUTTON_H

#include <Button.h>
#include <MView.h>

class MButton : public MView, public BButton {
public:
								MButton(const char* label,
									BMessage* message = NULL,
									BHandler* handler = NULL,
									minimax limits = minimax(-1, -1, -1, -1));
	virtual						~MButton();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

	virtual	void				AttachedToWindow();
	virtual	status_t			Invoke(BMessage* message = NULL);

private:
			BHandler*			fHandler;
};

#endif
