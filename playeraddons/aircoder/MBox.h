// A framed box of the layout library that takes a control (or a text) as
// its label: the encoder pop-up heads the encoder settings this way.
#ifndef _AIRCODER_MBOX_H
#define _AIRCODER_MBOX_H

#include <Box.h>
#include <MView.h>

class MBox : public MView, public BBox {
public:
	// The label view becomes the box's; the child must be a layout view.
								MBox(border_style border, BView* label,
									MView* child);
								MBox(border_style border, const char* label,
									MView* child);
	virtual						~MBox();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect frame);

	// Only layout views may go inside; anything else is a programming
	// error and stops in the debugger.
	virtual	void				AddChild(BView* child);

private:
			void				_Init(MView* child);

			MView*				fChild;
			BView*				fLabelView;
			minimax				fLabelLimits;
			float				fLabelHeight;
};

#endif
