// A push button: a click (or Space when focused) invokes it; the window's
// default button is also pressed by Enter and drawn with a larger frame.
#ifndef _BUTTON_H
#define _BUTTON_H

#include <Control.h>

class BButton : public BControl {
public:
								BButton(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags
										= B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BButton();

	virtual	void				Draw(BRect updateRect);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);

	// The default button grows by its default frame on every side.
	virtual	void				MakeDefault(bool flag);
			bool				IsDefault() const;

	virtual	void				SetLabel(const char* label);
	virtual	void				GetPreferredSize(float* width,
									float* height);
	virtual	status_t			Invoke(BMessage* message = NULL);

private:
			BRect				_FaceRect() const;

private:
			bool				fDrawAsDefault;
};

#endif
