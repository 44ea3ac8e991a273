// A labelled one-line text field. Enter in the field invokes the control
// (losing the focus does not); each change of the text sends the
// modification message.
#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>
#include <TextView.h>

namespace BPrivate {
class TextInput;
}

class BTextControl : public BControl {
public:
								BTextControl(BRect frame, const char* name,
									const char* label, const char* text,
									BMessage* message,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags
										= B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BTextControl();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				FrameResized(float width, float height);
	virtual	void				WindowActivated(bool active);
	virtual	void				MakeFocus(bool focused = true);
	virtual	void				GetPreferredSize(float* width,
									float* height);
	virtual	void				ResizeToPreferred();

	virtual	void				SetText(const char* text);
			const char*			Text() const;
	virtual	void				SetValue(int32 value);
	virtual	void				SetEnabled(bool enabled);
	virtual	void				SetLabel(const char* label);

	// Where the field starts; 0 gives the whole width to the field.
	virtual	void				SetDivider(float dividingLine);
			float				Divider() const;
	virtual	void				SetAlignment(alignment label,
									alignment text);
			void				GetAlignment(alignment* label,
									alignment* text) const;

			BTextView*			TextView() const;

private:
	friend class BPrivate::TextInput;

			BRect				_FieldRect() const;
			void				_LayoutTextView();
			void				_TextEdited();
			void				_EnterPressed();

private:
			BPrivate::TextInput* fText;
			float				fDivider;
			alignment			fLabelAlignment;
			bool				fSettingText;
};

#endif
