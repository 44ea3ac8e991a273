// Layout views side by side, left to right (see MGroup).
#ifndef _ARRANGE_HGROUP_H
#define _ARRANGE_HGROUP_H

#include <MGroup.h>

class HGroup : public MGroup {
public:
	// The children, ended by NULL.
								HGroup(MView* first, ...);
								HGroup(minimax limits, MView* first, ...);
	virtual						~HGroup();
};

#endif
