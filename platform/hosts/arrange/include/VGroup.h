// Layout views stacked top to bottom (see MGroup).
#ifndef _ARRANGE_VGROUP_H
#define _ARRANGE_VGROUP_H

#include <MGroup.h>

class VGroup : public MGroup {
public:
	// The children, ended by NULL.
								VGroup(MView* first, ...);
								VGroup(minimax limits, MView* first, ...);
	virtual						~VGroup();
};

#endif
