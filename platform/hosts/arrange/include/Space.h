// Empty room that takes what its neighbours leave.
#ifndef _ARRANGE_SPACE_H
#define _ARRANGE_SPACE_H

#include <MView.h>
#include <View.h>

class Space : public MView, public BView {
public:
								Space();
	virtual						~Space();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);
	virtual	void				AttachedToWindow();
};

#endif
