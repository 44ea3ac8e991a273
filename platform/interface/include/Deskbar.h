// The Deskbar as other programs see it: where it stands. No Deskbar runs
// in the stand-in; its place is the "frame" (a BRect) and "location" (an
// int32 deskbar_location) of its settings, the flattened message in
// "/boot/home/config/settings/Deskbar_settings"; without them it stands
// expanded in the main screen's top right corner.
#ifndef _DESKBAR_H
#define _DESKBAR_H

#include <Rect.h>

enum deskbar_location {
	B_DESKBAR_TOP,
	B_DESKBAR_BOTTOM,
	B_DESKBAR_LEFT_TOP,
	B_DESKBAR_RIGHT_TOP,
	B_DESKBAR_LEFT_BOTTOM,
	B_DESKBAR_RIGHT_BOTTOM
};

class BDeskbar {
public:
								BDeskbar();
								~BDeskbar();

	// In screen coordinates.
			BRect				Frame() const;
			deskbar_location	Location(bool* _isExpanded = NULL) const;
			bool				IsExpanded() const;

private:
			void				_Read();

			BRect				fFrame;
			deskbar_location	fLocation;
};

#endif
