#include "SerialPorts.h"

#include <private/HardwareNames.h>
#include <private/MachinePorts.h>

#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace BPrivate {

namespace {

const char* const kClassFolder = "/sys/class/tty";


bool
StartsWith(const std::string& text, const char* prefix)
{
	return text.compare(0, strlen(prefix), prefix) == 0;
}


// Whether a terminal of the tty class is a serial port with hardware
// behind it. The legacy UART driver makes its ttyS<n> whether a chip
// answers or not; those without one have the port type 0.
bool
IsSerialHardware(const std::string& name)
{
	std::string folder = std::string(kClassFolder) + "/" + name;
	struct stat st;
	if (stat((folder + "/device").c_str(), &st) != 0)
		return false;
	if (!StartsWith(name, "ttyS"))
		return true;
	std::ifstream typeFile(folder + "/type");
	int type = 0;
	return typeFile >> type && type != 0;
}


std::string
PlatformName(const std::string& linuxName)
{
	if (StartsWith(linuxName, "ttyS") && linuxName.size() > 4
		&& strspn(linuxName.c_str() + 4, "0123456789")
			== linuxName.size() - 4) {
		return "serial" + std::to_string(atoi(linuxName.c_str() + 4) + 1);
	}
	return linuxName;
}


void
AddMachinePorts(std::map<std::string, std::string>& ports)
{
	DIR* folder = opendir(kClassFolder);
	if (folder == nullptr)
		return;
	while (struct dirent* entry = readdir(folder)) {
		std::string name = entry->d_name;
		if (name[0] == '.' || !IsSerialHardware(name))
			continue;
		ports[PlatformName(name)] = "/dev/" + name;
	}
	closedir(folder);
}


// Links in the root's port folder name Linux terminal devices by their
// Linux paths; nothing else there counts as a port.
void
AddLinkedPorts(std::map<std::string, std::string>& ports)
{
	std::string folderPath;
	if (ToHostPath("/dev/ports", folderPath) != B_OK)
		return;
	DIR* folder = RootOpenDir(folderPath);
	if (folder == nullptr)
		return;
	while (struct dirent* entry = readdir(folder)) {
		std::string name = entry->d_name;
		if (name[0] == '.')
			continue;
		std::string target;
		if (RootReadLink(folderPath + "/" + name, target) != 0
			|| !StartsWith(target, "/dev/")) {
			continue;
		}
		struct stat st;
		if (stat(target.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
			continue;
		ports[name] = target;
	}
	closedir(folder);
}

}	// namespace


std::vector<SerialDevice>
ListSerialDevices()
{
	std::map<std::string, std::string> ports;
	AddMachinePorts(ports);
	AddLinkedPorts(ports);
	std::vector<SerialDevice> devices;
	for (const auto& [name, path] : ports)
		devices.push_back(SerialDevice{name, path});
	return devices;
}


status_t
PublishMachinePorts()
{
	std::map<std::string, std::string> ports;
	AddMachinePorts(ports);
	std::string folder;
	status_t status = ToHostPath("/dev/ports", folder);
	if (status != B_OK)
		return status;
	if (RootMakeFolders(folder, 0755) != 0 && errno != EEXIST)
		return __vx_status_from_errno(errno);
	status_t result = B_OK;
	std::vector<std::pair<std::string, std::string>> names;
	for (const auto& [name, linuxPath] : ports) {
		// Shown by its own name: a port chosen by that name is found again.
		names.emplace_back("ports/" + name, name);
		std::string entry = folder + "/" + name;
		struct stat st;
		if (RootStat(entry, &st, false) == 0)
			continue;
		if (RootSymlink(linuxPath.c_str(), entry) != 0 && errno != EEXIST
			&& result == B_OK) {
			result = __vx_status_from_errno(errno);
		}
	}
	status = AddHardwareNames(names);
	return result != B_OK ? result : status;
}

}	// namespace BPrivate
