// A network of the test's own: the calling process leaves the machine's
// network and mounts for new ones, so that the interfaces it makes, the
// addresses it sets and the traffic it sends touch nothing outside.
#ifndef _VX_PRIVATE_NETWORK_H
#define _VX_PRIVATE_NETWORK_H

#include <string>
#include <vector>

namespace vxtest {

// Moves this process (call it before the test starts any thread) into a
// network namespace and a mount namespace of its own, with /sys showing
// the new network's interfaces and only the loopback there, up. False,
// with the reason, where Linux allows no such namespace (not root, or a
// sandbox that forbids it): the test is then to be skipped.
bool EnterPrivateNetwork(std::string* why);

// Runs ip (iproute2) with these arguments, each on its own; false with
// its output in *output when it fails.
bool RunIp(const std::vector<std::string>& arguments,
	std::string* output = nullptr);

}

#endif
