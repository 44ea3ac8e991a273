// A scroll view of the layout library around a layout view: its limits
// are the target's, grown by the border and the scroll bars.
#ifndef _ARRANGE_MSCROLL_VIEW_H
#define _ARRANGE_MSCROLL_VIEW_H

#include <MView.h>
#include <ScrollView.h>

class MScrollView : public MView, public BScrollView {
public:
								MScrollView(MView* target,
									bool horizontal = false,
									bool vertical = false,
									border_style border = B_FANCY_BORDER,
									minimax limits = minimax());
	virtual						~MScrollView();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

private:
			MView*				fLayoutTarget;
	// Room the border and bars take around the target, in pixels
			float				fLeft;
			float				fTop;
			float				fRight;
			float				fBottom;
};

#endif
