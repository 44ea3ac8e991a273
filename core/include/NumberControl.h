// An integer field with a raise ("+") and a lower ("-") button beside it
// and optional limits. A value outside the limits is refused; each accepted
// change is shown and then announced by handing a copy of the announcement
// message to the parent view's MessageReceived (the window's when the
// control has no parent view), in the calling thread. The buttons step from
// the value the field shows.
//
// The announcement message is one for all number controls of a program: the
// one given to the number control constructed last. The library keeps its
// own copy of it, so the caller may delete its message at any time; NULL
// means no announcement.
#ifndef _L_NUMBER_CONTROL_H
#define _L_NUMBER_CONTROL_H

#include <View.h>

class BButton;
class BTextControl;

// Sent by the raise and the lower button to their control.
const uint32 RAISE_NUMBER = 'rNUm';
const uint32 LOWER_NUMBER = 'lNUm';

class LNumberControl : public BView {
public:
								LNumberControl(BRect frame, const char* name,
									const char* label, BMessage* message,
									int32 value);
	virtual						~LNumberControl();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);

	virtual	void				SetMax(int32 max);
	virtual	void				ClearMax();
	virtual	void				SetMin(int32 min);
	virtual	void				ClearMin();
	virtual	void				SetValue(int32 value);
	// Kept only: no view shows the label. The text stays the caller's.
	virtual	void				SetLabel(const char* label);
	virtual	void				SetEnabled(bool enabled);

	// The number at the start of the field's text (0 when there is none),
	// held to the int32 range.
			int32				Value();
			int32				Max();
			int32				Min();
			const char*			Label();
			bool				IsEnabled();

private:
			void				SyncData();
			int32				_ReadField();

private:
			bool				HasMax;
			bool				HasMin;
			BTextControl*		NumText;
			BButton*			UpButton;
			BButton*			DownButton;
			int32				MaxVal;
			int32				MinVal;
			int32				CurVal;
			const char*			LabelVal;
};

#endif
