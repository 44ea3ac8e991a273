// The machine's serial ports where programs of the platform look for them.
#ifndef _VX_MACHINE_PORTS_H
#define _VX_MACHINE_PORTS_H

#include <SupportDefs.h>

namespace BPrivate {

// Links each serial port of the machine into the root's "/dev/ports" under
// its platform name ("serial1" for Linux's ttyS0, USB and modem ports by
// their Linux names), pointing at its Linux terminal device. The folder is
// made when missing; an entry of the port's name that is there already is
// left as it is, and nothing about the port itself is changed. B_OK, or the
// first failure.
status_t PublishMachinePorts();

}

#endif
