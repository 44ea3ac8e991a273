// Names for people of the machine's devices, in the hardware-name file
// "/etc/hwabstract", which the system's device-name lookup reads.
#ifndef _VX_HARDWARE_NAMES_H
#define _VX_HARDWARE_NAMES_H

#include <SupportDefs.h>

#include <string>
#include <utility>
#include <vector>

namespace BPrivate {

// Adds an entry for each (key, display name) whose key has no entry in the
// file yet; the key is a device path as the lookup cleans it ("net/eth0"
// for "/dev/net/eth0/0", "ports/serial1"). The entries are added in key
// order, the file is made when missing, and what it holds stays. Keys and
// names with blanks, tabs, quotes or line breaks are not added. B_OK, or
// the failure to write.
status_t AddHardwareNames(
	std::vector<std::pair<std::string, std::string>> names);

}

#endif
