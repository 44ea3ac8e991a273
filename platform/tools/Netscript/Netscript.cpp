// The network-restart script. "Netscript restart" applies the settings of
// each interface named in "/etc/network.conf" (IF_<name>_DEV, _TYPE, and
// for "static" _IP_ADDR, _IP_MASK, _IP_GW) to the network stack: a static
// address with its mask and default gateway, a DHCP lease, or the interface
// taken down ("off"). Every interface is tried; the script ends with 0 only
// when all of them took their settings.
#include "NetworkConf.h"
#include "StackCommands.h"

#include <net/if.h>

#include <arpa/inet.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>


static const char* const kConfigPath = "/etc/network.conf";
static const char* const kDevicePrefix = "/dev/net/";


// The Linux name of the stack's interface with the driver path, or "" when
// the stack has no such interface.
static std::string
StackInterface(const std::string& devicePath)
{
	if (devicePath.compare(0, strlen(kDevicePrefix), kDevicePrefix) != 0)
		return std::string();

	struct ifreq request;
	for (uint32 index = 0; get_interface_by_index(index, &request) == 0;
			index++) {
		if (devicePath != request.ifr_name)
			continue;
		// The stack names an interface "/dev/net/<Linux name>/0".
		std::string name = devicePath.substr(strlen(kDevicePrefix));
		size_t slash = name.find('/');
		if (slash == std::string::npos)
			return std::string();
		return name.substr(0, slash);
	}
	return std::string();
}


static bool
ParseAddress(const std::string& text, struct in_addr* address)
{
	return inet_pton(AF_INET, text.c_str(), address) == 1;
}


// The prefix length of a mask, -1 when its ones are not contiguous.
static int
PrefixLength(struct in_addr mask)
{
	uint32 bits = ntohl(mask.s_addr);
	int length = 0;
	while (length < 32 && (bits & (0x80000000u >> length)) != 0)
		length++;
	if (length < 32 && (bits << length) != 0)
		return -1;
	return length;
}


class Restart {
public:
								Restart(const NetworkConf& conf)
									: fConf(conf) {}

			bool				Apply(const std::string& name);

private:
			bool				_Fail(const std::string& name,
									const char* why);
			bool				_Ip(const std::vector<std::string>& arguments);
			bool				_Static(const std::string& name,
									const std::string& interface);
			bool				_Dhcp(const std::string& name,
									const std::string& interface);
			bool				_Off(const std::string& name,
									const std::string& interface);

			const NetworkConf&	fConf;
			std::string			fIpTool;
};


bool
Restart::_Fail(const std::string& name, const char* why)
{
	fprintf(stderr, "Netscript: %s: %s\n", name.c_str(), why);
	return false;
}


bool
Restart::_Ip(const std::vector<std::string>& arguments)
{
	if (fIpTool.empty()) {
		fIpTool = FindHostTool({ "/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip",
			"/bin/ip" });
	}
	if (fIpTool.empty()) {
		fprintf(stderr, "Netscript: the network stack's configuration tool "
			"is missing\n");
		return false;
	}
	return RunHostTool(fIpTool, arguments);
}


bool
Restart::Apply(const std::string& name)
{
	std::string device;
	fConf.Find("IF_" + name + "_DEV", &device);
	std::string interface = StackInterface(device);
	if (interface.empty())
		return _Fail(name, ("no interface " + device).c_str());

	std::string type;
	if (!fConf.Find("IF_" + name + "_TYPE", &type))
		return _Fail(name, "no type set");
	for (char& c : type)
		c = tolower((unsigned char)c);

	if (type == "static")
		return _Static(name, interface);
	if (type == "dhcp")
		return _Dhcp(name, interface);
	if (type == "off")
		return _Off(name, interface);
	return _Fail(name, ("unknown type " + type).c_str());
}


bool
Restart::_Static(const std::string& name, const std::string& interface)
{
	std::string addressText, maskText, gatewayText;
	struct in_addr address, mask, gateway;
	if (!fConf.Find("IF_" + name + "_IP_ADDR", &addressText)
		|| !ParseAddress(addressText, &address) || address.s_addr == 0) {
		return _Fail(name, "no valid address");
	}
	if (!fConf.Find("IF_" + name + "_IP_MASK", &maskText)
		|| !ParseAddress(maskText, &mask)) {
		return _Fail(name, "no valid net mask");
	}
	int prefix = PrefixLength(mask);
	if (prefix <= 0)
		return _Fail(name, "no valid net mask");
	gateway.s_addr = 0;
	if (fConf.Find("IF_" + name + "_IP_GW", &gatewayText)
		&& !gatewayText.empty() && !ParseAddress(gatewayText, &gateway)) {
		return _Fail(name, "no valid gateway");
	}

	if (!_Ip({ "-4", "address", "flush", "dev", interface })
		|| !_Ip({ "-4", "address", "add",
			addressText + "/" + std::to_string(prefix), "dev", interface })
		|| !_Ip({ "link", "set", "dev", interface, "up" })) {
		return _Fail(name, "the address could not be set");
	}
	if (gateway.s_addr != 0
		&& !_Ip({ "-4", "route", "replace", "default", "via", gatewayText,
			"dev", interface })) {
		return _Fail(name, "the gateway could not be set");
	}
	return true;
}


bool
Restart::_Dhcp(const std::string& name, const std::string& interface)
{
	// Looked for first, so that an interface is never left without its
	// address for want of a client.
	std::string client = FindHostTool({ "/usr/sbin/dhclient",
		"/sbin/dhclient" });
	if (client.empty())
		return _Fail(name, "no DHCP client to ask for an address");

	if (!_Ip({ "-4", "address", "flush", "dev", interface })
		|| !_Ip({ "link", "set", "dev", interface, "up" })) {
		return _Fail(name, "the interface could not be set up");
	}
	if (!RunHostTool(client, { "-1", interface }))
		return _Fail(name, "no DHCP lease");
	return true;
}


bool
Restart::_Off(const std::string& name, const std::string& interface)
{
	if (!_Ip({ "-4", "address", "flush", "dev", interface })
		|| !_Ip({ "link", "set", "dev", interface, "down" })) {
		return _Fail(name, "the interface could not be taken down");
	}
	return true;
}


int
main(int argc, char** argv)
{
	if (argc != 2 || strcmp(argv[1], "restart") != 0) {
		fprintf(stderr, "usage: %s restart\n", argv[0]);
		return 2;
	}

	NetworkConf conf;
	status_t status = conf.Read(kConfigPath);
	if (status != B_OK) {
		fprintf(stderr, "Netscript: cannot read %s: %s\n", kConfigPath,
			strerror(status));
		return 1;
	}

	Restart restart(conf);
	bool applied = true;
	for (const std::string& name : conf.InterfaceNames()) {
		if (!restart.Apply(name))
			applied = false;
	}
	return applied ? 0 : 1;
}
