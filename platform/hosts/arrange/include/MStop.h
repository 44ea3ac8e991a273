// The stop button of a transport: a button showing a stop mark, sending
// its message to the handler like an MButton.
#ifndef _ARRANGE_MSTOP_H
#define _ARRANGE_MSTOP_H

#include <MButton.h>

class MStop : public MButton {
public:
								MStop(BHandler* handler, BMessage* message);
	virtual						~MStop();

	virtual	minimax				layoutprefs();
	virtual	void				Draw(BRect updateRect);
};

#endif
