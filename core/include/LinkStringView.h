// A text label that carries a URL and remembers whether the mouse was
// pressed on it and whether hover feedback is wanted. The state is one for
// all link labels of a program: setting the URL of one sets it for all. A
// click opens nothing.
#ifndef _L_LINK_STRING_VIEW_H
#define _L_LINK_STRING_VIEW_H

#include <String.h>
#include <StringView.h>

class LinkStringView : public BStringView {
public:
								LinkStringView(BRect frame, const char* name,
									const char* text, const char* url,
									uint32 resizingMode, uint32 flags);
	virtual						~LinkStringView();

	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);

	virtual	void				SetURL(const char* url);
	virtual	void				SetHover(bool hover);

	// The shared state of all link labels.
	static	BString				URL();
	static	bool				HasURL();
	static	bool				DoesHover();
	// A button went down on a link label and has not come up yet.
	static	bool				MouseWasDown();
};

#endif
