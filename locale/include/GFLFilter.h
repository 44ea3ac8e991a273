// Follows a language change broadcast to the application: makes the new
// language current in this program and passes an empty 'GFLC' to each
// window, whose handler redraws its texts. The message still reaches the
// application.
#ifndef _GFL_FILTER_H
#define _GFL_FILTER_H

#include <MessageFilter.h>

class GFLFilter : public BMessageFilter {
public:
								GFLFilter();
	virtual						~GFLFilter();

	virtual	filter_result		Filter(BMessage* message, BHandler** target);
};

#endif
