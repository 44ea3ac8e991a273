// The play button of a transport: a button showing a play mark, sending
// its message to the handler like an MButton.
#ifndef _ARRANGE_MPLAYFW_H
#define _ARRANGE_MPLAYFW_H

#include <MButton.h>

class MPlayFW : public MButton {
public:
								MPlayFW(BHandler* handler, BMessage* message);
	virtual						~MPlayFW();

	virtual	minimax				layoutprefs();
	virtual	void				Draw(BRect updateRect);
};

#endif
