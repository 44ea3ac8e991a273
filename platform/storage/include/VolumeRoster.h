// The volumes of the system: the boot volume first, then the others by
// mount point.
#ifndef _VOLUME_ROSTER_H
#define _VOLUME_ROSTER_H

#include <Volume.h>

class BVolumeRoster {
public:
								BVolumeRoster();
	virtual						~BVolumeRoster();

			// B_BAD_VALUE after the last.
			status_t			GetNextVolume(BVolume* volume);
			void				Rewind();

			status_t			GetBootVolume(BVolume* volume);

private:
								BVolumeRoster(const BVolumeRoster&) = delete;
			BVolumeRoster&		operator=(const BVolumeRoster&) = delete;

			int32				fCookie;
};

#endif
