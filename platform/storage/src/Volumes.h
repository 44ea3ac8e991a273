// The volumes of the root.
//
// The root's top folder is the root file system (device 1) and "/dev" the
// device file system (device 2). "/boot" is the boot volume (device 3);
// every other folder at the top of the root is a volume of its own, mounted
// at "/<name>", its device derived from the name. A volume whose top folder
// allows no writing (or whose Linux file system is mounted read-only) is a
// read-only volume; the storage kit refuses every change on it.
#ifndef _VX_VOLUMES_H
#define _VX_VOLUMES_H

#include <SupportDefs.h>

#include <sys/types.h>

#include <string>
#include <vector>

namespace BPrivate {
namespace Storage {

enum {
	kRootDevice = 1,
	kDevicesDevice = 2,
	kBootDevice = 3
};

struct VolumeInfo {
	dev_t			device;
	std::string		name;
	std::string		mountPoint;		// platform path
	std::string		hostFolder;		// Linux path
	bool			readOnly;
	bool			knowsAttributes;
	bool			knowsMime;
	bool			knowsQueries;
};

// The device of the volume a node belongs to, by its platform path
// (a volume's top folder belongs to that volume).
dev_t VolumeOfPlatformPath(const std::string& platformPath);
dev_t VolumeOfHostPath(const std::string& hostPath);
// The same for a path whose top component is known to be a folder (the
// path was just opened through it): nothing is looked up.
dev_t VolumeOfPathThroughFolder(const std::string& platformPath);

status_t GetVolumeInfo(dev_t device, VolumeInfo& info);

// The volumes in the roster's order: boot first, then the others by name.
std::vector<dev_t> ListVolumes();

// B_READ_ONLY_DEVICE when the node at the Linux path lies on a read-only
// volume.
status_t CheckWritable(const std::string& hostPath);

}	// namespace Storage
}	// namespace BPrivate

#endif
