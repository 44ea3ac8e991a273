// An entry control for one IPv4 address: a label followed by four small
// text fields, one for each byte of the dotted form. The fields are plain
// text controls: what is typed is read as a byte only when the value is
// taken (ConvertToUint8).
#ifndef _P_TEXT_CONTROL_H
#define _P_TEXT_CONTROL_H

#include <GraphicsDefs.h>
#include <String.h>
#include <View.h>

class BHandler;
class BMessage;
class BStringView;
class BTextControl;

class PTextControl : public BView {
public:
								// message (may be NULL, not owned): each
								// field gets a copy of it.
								PTextControl(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode, uint32 flags);
	virtual						~PTextControl();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				KeyDown(const char* bytes, int32 count);
	// Passed on to the first field; the control never takes the focus.
	virtual	void				MakeFocus(bool focus = true);

	// The label's width; the fields line up behind it. Kept until the
	// control is attached when called before.
			void				SetDivider(float width);
	// Shows bytes[0] to bytes[3] in the four fields.
			void				SetValue(uint8* bytes);
	// The four bytes as the fields read; a new array the caller releases
	// with delete[]. Zeros before the control is attached.
			uint8*				Value();
			void				SetEnabled(bool on);
			void				SetTarget(BHandler* target);
	// The label part of each of the four fields.
			void				SetItemSpacing(float width);

			BTextControl*		FieldAt(int32 index) const;

private:
			BMessage*			fMessage;
			BTextControl*		fFields[4];
			BStringView*		fLabelView;
			float				fDivider;
			rgb_color			fDisabledColor;
			BString				fLabel;
};

// The decimal text of a byte; the caller owns the string (delete[]).
char* int8tostr(uint8 value);

#endif
