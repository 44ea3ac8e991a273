// A labelled text field of the layout library: as wide as it may be. With
// a modification message, every change of the text sends it to the
// window with "when", "source" and "be:value".
#ifndef _ARRANGE_MTEXT_CONTROL_H
#define _ARRANGE_MTEXT_CONTROL_H

#include <MView.h>
#include <TextControl.h>

class MTextControl : public MView, public BTextControl {
public:
								MTextControl(const char* label,
									const char* text);
								MTextControl(const char* label,
									const char* text,
									BMessage* modificationMessage);
	virtual						~MTextControl();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

protected:
	virtual	float				NaturalLabelWidth();

private:
			void				_Init();

			float				fLabelGap;
};

#endif
