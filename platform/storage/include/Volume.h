// A volume: a file system mounted in the root ("/boot" is the boot volume).
#ifndef _VOLUME_H
#define _VOLUME_H

#include <Mime.h>
#include <StorageDefs.h>

class BBitmap;
class BDirectory;

class BVolume {
public:
								BVolume();
								BVolume(dev_t device);
								BVolume(const BVolume& volume);
	virtual						~BVolume();

			status_t			InitCheck() const;
			status_t			SetTo(dev_t device);
			void				Unset();

			dev_t				Device() const;
			status_t			GetRootDirectory(BDirectory* directory) const;
			status_t			GetName(char* name) const;
			// The icon of the volume's device, 16 or 32 pixels.
			status_t			GetIcon(BBitmap* icon, icon_size size) const;

			off_t				Capacity() const;
			off_t				FreeBytes() const;

			bool				IsRemovable() const;
			bool				IsReadOnly() const;
			bool				IsPersistent() const;
			bool				IsShared() const;
			bool				KnowsMime() const;
			bool				KnowsAttr() const;
			bool				KnowsQuery() const;

			bool				operator==(const BVolume& volume) const;
			bool				operator!=(const BVolume& volume) const;
			BVolume&			operator=(const BVolume& volume);

private:
			dev_t				fDevice;
			status_t			fStatus;
};

#endif
