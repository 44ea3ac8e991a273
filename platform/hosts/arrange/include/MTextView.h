// A text view of the layout library that wraps its text at its width.
// Without limits it takes any size from none up.
#ifndef _ARRANGE_MTEXT_VIEW_H
#define _ARRANGE_MTEXT_VIEW_H

#include <MView.h>
#include <TextView.h>

class MTextView : public MView, public BTextView {
public:
								MTextView(minimax limits = minimax());
	virtual						~MTextView();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);
};

#endif
