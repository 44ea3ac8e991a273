// imagemount's application: image files opened with it or dropped on it
// are mounted, after one question, on folders of their own at the top of the
// file system.
#ifndef _ISO_APP_H
#define _ISO_APP_H

#include <Application.h>

extern const char* const kImageMountSignature;

class isoApp : public BApplication {
public:
								isoApp();
	virtual						~isoApp();

	virtual	void				RefsReceived(BMessage* message);
};

#endif
