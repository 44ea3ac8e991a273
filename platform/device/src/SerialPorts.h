// The serial ports the machine has, by platform name.
#ifndef _VX_SERIAL_PORTS_H
#define _VX_SERIAL_PORTS_H

#include <string>
#include <vector>

namespace BPrivate {

struct SerialDevice {
	std::string	name;		// "serial1", "ttyUSB0", or a link's name
	std::string	linuxPath;	// "/dev/ttyS0", "/dev/pts/3", ...
};

// The machine's serial ports (Linux ttyS<n> as "serial<n+1>", USB and
// modem ports by their Linux names) and the root's "/dev/ports" links to
// Linux terminal devices, which take the place of a machine port of the
// same name; sorted by name.
std::vector<SerialDevice> ListSerialDevices();

}

#endif
