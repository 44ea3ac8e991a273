// The network stack's interfaces, read from Linux: the list and counters
// from /sys/class/net, the IPv4 addresses from getifaddrs().
#include <net/if.h>

#include <Errors.h>
#include <private/HardwareNames.h>
#include <private/MachineInterfaces.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <ifaddrs.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>


namespace {

// Reads Linux's interface folders and address list afresh for each request and turns them into the
// platform's records. The list sorted by Linux's own index is the basis for both public functions:
// one picks an entry by position and fills in its name, address, counters and date of last change,
// the other creates a device file for each entry but the loopback. The only state kept between
// calls is the table of states last seen, guarded by its own lock, which dates the changes.
const char* kClassFolder = "/sys/class/net";


// The index is Linux's own and serves only for sorting; callers of get_interface_by_index() count
// positions in the sorted list instead.
struct LinuxInterface {
	std::string	name;
	int			index;
};


// Leaves the value untouched on failure, so callers that preset it to 0 get 0 for a file that is
// absent or holds no number.
bool
read_number(const std::string& path, uint64* value)
{
	FILE* file = fopen(path.c_str(), "re");
	if (file == NULL)
		return false;
	unsigned long long number;
	bool read = fscanf(file, "%llu", &number) == 1;
	fclose(file);
	if (read)
		*value = number;
	return read;
}


uint32
read_counter(const std::string& name, const char* counter)
{
	uint64 value = 0;
	// The result is ignored on purpose: an unreadable counter counts as 0. A count of 4294967301
	// (2^32 + 5) comes out as 5.
	read_number(std::string(kClassFolder) + "/" + name + "/statistics/"
		+ counter, &value);
	// The platform's counters are 32 bits wide and wrap.
	return (uint32)value;
}


// The interfaces in the order Linux numbers them.
std::vector<LinuxInterface>
list_interfaces()
{
	std::vector<LinuxInterface> interfaces;
	DIR* folder = opendir(kClassFolder);
	if (folder == NULL)
		return interfaces;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] == '.')
			continue;
		// Entries without a readable index are left out, such as an interface that went away while
		// the folder was being read.
		uint64 index;
		if (!read_number(std::string(kClassFolder) + "/" + entry->d_name
				+ "/ifindex", &index)) {
			continue;
		}
		interfaces.push_back({entry->d_name, (int)index});
	}
	closedir(folder);
	// readdir() promises no order. Linux indices 1, 2 and 5 become positions 0, 1 and 2, without
	// gaps.
	std::sort(interfaces.begin(), interfaces.end(),
		[](const LinuxInterface& a, const LinuxInterface& b) {
			return a.index < b.index;
		});
	return interfaces;
}


// What was last seen of each interface, to date its changes.
struct SeenState {
	std::string	state;
	bigtime_t	since;
};

// Guards sSeen, since requests may come from several threads.
std::mutex sSeenLock;
std::map<std::string, SeenState> sSeen;


// The date is that of the first call that notices a difference, not of the change itself. A first
// sight gives 0; if the state differs at the next call, that call's time is stored and returned
// until the state differs again.
bigtime_t
last_change(const std::string& name, const std::string& state)
{
	std::lock_guard<std::mutex> locker(sSeenLock);
	auto found = sSeen.find(name);
	if (found == sSeen.end()) {
		sSeen[name] = {state, 0};
		return 0;
	}
	if (found->second.state != state) {
		found->second.state = state;
		found->second.since = system_time();
	}
	return found->second.since;
}


std::string
read_text(const std::string& path)
{
	FILE* file = fopen(path.c_str(), "re");
	if (file == NULL)
		return std::string();
	// Takes at most 64 bytes, line end included; the text is only compared, so it needs no
	// trimming.
	char buffer[64];
	size_t length = fread(buffer, 1, sizeof(buffer), file);
	fclose(file);
	return std::string(buffer, length);
}

}	// namespace


extern "C" int
get_interface_by_index(uint32 index, struct ifreq* request)
{
	if (request == NULL) {
		errno = EINVAL;
		return -1;
	}
	// The list is rebuilt on every call, so a position may mean another interface once one has
	// come or gone.
	std::vector<LinuxInterface> interfaces = list_interfaces();
	if (index >= interfaces.size()) {
		errno = ENXIO;
		return -1;
	}
	const LinuxInterface& interface = interfaces[index];

	// Built aside and copied at the end, so a failed call leaves the caller's record alone. The
	// zeroes also stand for "no address" if the search below finds none.
	struct ifreq result;
	memset(&result, 0, sizeof(result));
	if (interface.name == "lo")
		snprintf(result.ifr_name, sizeof(result.ifr_name), "loop0");
	else {
		snprintf(result.ifr_name, sizeof(result.ifr_name), "/dev/net/%s/0",
			interface.name.c_str());
	}
	result.ifr_index = index;
	result.ifr_addr.sin_family = AF_INET;
	result.ifr_mask.sin_family = AF_INET;

	struct ifaddrs* addresses;
	if (getifaddrs(&addresses) == 0) {
		// The first IPv4 address of the interface
		for (struct ifaddrs* address = addresses; address != NULL;
				address = address->ifa_next) {
			// An interface may be listed without an address, so the pointer is tested before the
			// family is read.
			if (address->ifa_addr == NULL
				|| address->ifa_addr->sa_family != AF_INET
				|| interface.name != address->ifa_name) {
				continue;
			}
			memcpy(&result.ifr_addr, address->ifa_addr,
				sizeof(struct sockaddr_in));
			if (address->ifa_netmask != NULL) {
				memcpy(&result.ifr_mask, address->ifa_netmask,
					sizeof(struct sockaddr_in));
				// The copy replaced the family set above, and the mask's own need not be AF_INET.
				result.ifr_mask.sin_family = AF_INET;
			}
			break;
		}
		freeifaddrs(addresses);
	}

	std::string folder = std::string(kClassFolder) + "/" + interface.name;
	uint64 mtu = 0;
	read_number(folder + "/mtu", &mtu);
	struct if_data& data = result.ifr_data;
	data.ifi_mtu = (uint32)mtu;
	data.ifi_ipackets = read_counter(interface.name, "rx_packets");
	data.ifi_ierrors = read_counter(interface.name, "rx_errors");
	data.ifi_opackets = read_counter(interface.name, "tx_packets");
	data.ifi_oerrors = read_counter(interface.name, "tx_errors");
	data.ifi_collisions = read_counter(interface.name, "collisions");
	data.ifi_ibytes = read_counter(interface.name, "rx_bytes");
	data.ifi_obytes = read_counter(interface.name, "tx_bytes");
	data.ifi_imcasts = read_counter(interface.name, "multicast");
	data.ifi_omcasts = 0;
	data.ifi_iqdrops = read_counter(interface.name, "rx_dropped");

	char address[INET_ADDRSTRLEN] = "";
	inet_ntop(AF_INET, &result.ifr_addr.sin_addr, address, sizeof(address));
	// Any difference in operating state, flags or IPv4 address makes a different text and so
	// counts as a change. Counters stay out, or traffic would count as one too.
	std::string state = read_text(folder + "/operstate") + "|"
		+ read_text(folder + "/flags") + "|" + address;
	data.ifi_lastchange = last_change(interface.name, state);

	*request = result;
	return 0;
}


namespace BPrivate {

// A failure on one interface does not stop the others; the first one is remembered and returned at
// the end.
status_t
PublishMachineInterfaces()
{
	std::string folder;
	status_t status = ToHostPath("/dev/net", folder);
	if (status != B_OK)
		return status;
	status_t result = B_OK;
	std::vector<std::pair<std::string, std::string>> names;
	for (const LinuxInterface& interface : list_interfaces()) {
		// The loopback is the stack's own, never a device.
		if (interface.name == "lo")
			continue;
		// Noted before the device is looked for, so interfaces whose device already exists are
		// passed on too: "net/eth0" goes with "eth0".
		names.emplace_back("net/" + interface.name, interface.name);
		std::string driver = folder + "/" + interface.name;
		std::string device = driver + "/0";
		struct stat st;
		if (RootStat(device, &st, false) == 0)
			continue;
		int made = RootMakeFolders(driver, 0755);
		if (made == 0) {
			// O_EXCL never opens an existing file; if another program made the device since the
			// check above, EEXIST counts as success.
			made = RootOpen(device, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
				0644);
			if (made >= 0) {
				close(made);
				made = 0;
			} else if (errno == EEXIST)
				made = 0;
		}
		if (made != 0 && result == B_OK)
			result = __vx_status_from_errno(errno);
	}
	// Runs even after a failed device; its own status is returned only if no device failed before.
	status = AddHardwareNames(names);
	return result != B_OK ? result : status;
}

}	// namespace BPrivate
