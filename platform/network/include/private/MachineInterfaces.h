// The machine's network interfaces where programs of the platform look for
// them.
#ifndef _VX_MACHINE_INTERFACES_H
#define _VX_MACHINE_INTERFACES_H

#include <SupportDefs.h>

namespace BPrivate {

// Gives each network interface of the machine (the loopback aside) its
// device in the root's "/dev/net": the folder "/dev/net/<Linux name>" with
// the device "0", the name the stack gives the interface. What is there
// already is left as it is; the interfaces' own settings are not touched.
// B_OK, or the first failure.
status_t PublishMachineInterfaces();

}

#endif
