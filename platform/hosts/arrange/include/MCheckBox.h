// A check box of the layout library. Its message goes to the handler (the
// window without one) with "when", "source" (its BControl), "be:value"
// and the MCheckBox itself under M_CHECKBOX_POINTER.
#ifndef _ARRANGE_MCHECKBOX_H
#define _ARRANGE_MCHECKBOX_H

#include <CheckBox.h>
#include <MView.h>

#define M_CHECKBOX_POINTER "checkbox"

// What a check box made with a code alone usually sends.
const uint32 M_CHECKBOX_CHANGED = '!chk';

class MCheckBox : public MView, public BCheckBox {
public:
								MCheckBox(const char* label,
									BMessage* message, BHandler* handler,
									bool state = false);
	// Sends a message of that code to the window.
								MCheckBox(const char* label,
									uint32 what = M_CHECKBOX_CHANGED,
									bool state = false);
	virtual						~MCheckBox();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

	virtual	void				AttachedToWindow();
	virtual	status_t			Invoke(BMessage* message = NULL);

private:
			BHandler*			fHandler;
};

#endif
