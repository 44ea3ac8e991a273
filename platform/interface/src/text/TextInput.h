// The text view inside a text control: one line, Enter invokes the
// control, Tab moves on, and every edit tells the control.
#ifndef _VX_TEXT_INPUT_H
#define _VX_TEXT_INPUT_H

#include <TextView.h>

class BTextControl;

namespace BPrivate {

class TextInput : public BTextView {
public:
								TextInput(BRect frame, BTextControl* owner);

	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				MakeFocus(bool focus = true);
	virtual	void				FrameResized(float width, float height);

protected:
	virtual	void				InsertText(const char* text, int32 length,
									int32 offset,
									const text_run_array* runs);
	virtual	void				DeleteText(int32 fromOffset,
									int32 toOffset);

private:
			BTextControl*		fOwner;
};

}

#endif
