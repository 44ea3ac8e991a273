#include "PrivateNetwork.h"

#include "Command.h"

#include <errno.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vxtest {


bool
EnterPrivateNetwork(std::string* why)
{
	// Only namespaces this process holds alone; every later thread and
	// program it starts inherits them.
	if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
		*why = std::string("no private network namespace here (unshare: ")
			+ strerror(errno) + ")";
		return false;
	}
	// Mounts made from here on stay in this namespace.
	if (mount("none", "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0
		|| mount("sysfs", "/sys", "sysfs", 0, NULL) != 0) {
		*why = std::string("no sysfs of the private network (mount: ")
			+ strerror(errno) + ")";
		return false;
	}
	std::string output;
	if (!RunIp({ "link", "set", "lo", "up" }, &output)) {
		*why = "the private network's loopback stays down: " + output;
		return false;
	}
	return true;
}


bool
RunIp(const std::vector<std::string>& arguments, std::string* output)
{
	std::vector<std::string> command = { "ip" };
	command.insert(command.end(), arguments.begin(), arguments.end());
	std::string said;
	bool done = RunCommand(command, {}, &said, 30000000);
	if (output != nullptr)
		*output = said;
	return done;
}

}
