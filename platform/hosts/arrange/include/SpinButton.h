// A labelled number with arrows beside it: a click on an arrow steps the
// number by one, Enter in the field takes what was typed (held within the
// limits). Each change sends '!spn' to the handler (the window without
// one) with "when", "source" (its BControl) and "be:value"; typing
// alone changes Value() at once without sending.
#ifndef _ARRANGE_SPIN_BUTTON_H
#define _ARRANGE_SPIN_BUTTON_H

#include <Control.h>
#include <MView.h>

class BTextControl;

const uint32 M_SPIN_CHANGED = '!spn';

enum spinmode {
	SPIN_INTEGER = 0	// whole numbers, steps of one
};

class SpinButton : public MView, public BControl {
public:
								SpinButton(const char* label, spinmode mode,
									BHandler* handler = NULL);
	virtual						~SpinButton();

	// Limits of the value; the value moves inside them.
			void				SetMinimum(int32 minimum);
			void				SetMaximum(int32 maximum);
			int32				Minimum() const { return fMinimum; }
			int32				Maximum() const { return fMaximum; }
	// Held within the limits; sends nothing.
	virtual	void				SetValue(int32 value);
			spinmode			Mode() const { return fMode; }
			BTextControl*		TextControl() const { return fText; }

	// The rectangles of the arrows, in the spin button's coordinates.
			BRect				UpArrowFrame() const;
			BRect				DownArrowFrame() const;

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				SetEnabled(bool enabled);
	virtual	status_t			Invoke(BMessage* message = NULL);

protected:
	virtual	float				NaturalLabelWidth();

private:
			void				_ShowValue();
			bool				_Parse(const char* text, int32* value) const;
			void				_Step(int32 delta);

			BTextControl*		fText;
			BHandler*			fHandler;
			spinmode			fMode;
			int32				fMinimum;
			int32				fMaximum;
			float				fLabelGap;
};

#endif
