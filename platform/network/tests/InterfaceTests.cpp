// The interface walk against what Linux shows of its interfaces.
#include <net/if.h>

#include <OS.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Reads the entry names of /sys/class/net, leaving out the dot entries. A folder that can't be
// opened gives an empty set, which the walk test then takes as the expected result.
std::set<std::string>
LinuxInterfaceNames()
{
	std::set<std::string> names;
	DIR* folder = opendir("/sys/class/net");
	if (folder == NULL)
		return names;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] != '.')
			names.insert(entry->d_name);
	}
	closedir(folder);
	return names;
}


std::string
Dotted(const struct sockaddr_in& address)
{
	char text[INET_ADDRSTRLEN] = "";
	inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
	return text;
}


// The loopback interface's index, or -1.
int
FindLoopback(struct ifreq* request)
{
	// Indexes are tried from 0 up and the first failing call ends the search. On a match, request
	// stays filled with the loopback's data, which the traffic test keeps as its starting
	// counters.
	for (uint32 index = 0; get_interface_by_index(index, request) == 0;
			index++) {
		if (strcmp(request->ifr_name, "loop0") == 0)
			return (int)index;
	}
	return -1;
}


TEST(NetInterfaces, WalkGivesEveryLinuxInterfaceByDriverPath)
{
	std::set<std::string> expected;
	// "lo" is expected as "loop0", and a name such as "eth0" as "/dev/net/eth0/0".
	for (const std::string& name : LinuxInterfaceNames())
		expected.insert(name == "lo" ? "loop0" : "/dev/net/" + name + "/0");

	std::set<std::string> walked;
	struct ifreq request;
	uint32 index = 0;
	for (; get_interface_by_index(index, &request) == 0; index++) {
		EXPECT_EQ(index, request.ifr_index);
		walked.insert(request.ifr_name);
	}
	// Checked before the failing calls further down, which may set errno again.
	EXPECT_EQ(ENXIO, errno);
	// The set hides duplicates, so the count is compared too: two interfaces with one given twice
	// would leave index at 3.
	EXPECT_EQ(expected.size(), index);
	EXPECT_EQ(expected, walked);
	EXPECT_EQ(-1, get_interface_by_index(index + 5, &request));
	EXPECT_EQ(-1, get_interface_by_index(0, NULL));
}


TEST(NetInterfaces, LoopbackHasItsAddressMtuAndCountsTraffic)
{
	struct ifreq before;
	int index = FindLoopback(&before);
	ASSERT_GE(index, 0);
	EXPECT_EQ("127.0.0.1", Dotted(before.ifr_addr));
	EXPECT_EQ("255.0.0.0", Dotted(before.ifr_mask));

	unsigned mtu = 0;
	FILE* file = fopen("/sys/class/net/lo/mtu", "r");
	ASSERT_NE(nullptr, file);
	ASSERT_EQ(1, fscanf(file, "%u", &mtu));
	fclose(file);
	EXPECT_EQ(mtu, before.ifr_data.ifi_mtu);
	// Unchanged since it was first seen
	EXPECT_EQ(0, before.ifr_data.ifi_lastchange);

	// 100 datagrams of 1000 bytes to ourselves
	int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(fd, 0);
	struct sockaddr_in to = {};
	to.sin_family = AF_INET;
	to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	to.sin_port = htons(9);
	char payload[1000] = {};
	for (int i = 0; i < 100; i++) {
		sendto(fd, payload, sizeof(payload), 0, (struct sockaddr*)&to,
			sizeof(to));
	}
	close(fd);

	struct ifreq after;
	// Reuses the index found earlier; the name check confirms that it still means the loopback.
	ASSERT_EQ(0, get_interface_by_index(index, &after));
	EXPECT_STREQ("loop0", after.ifr_name);
	// Counters wrap at 32 bits; the difference still holds
	EXPECT_GE((uint32)(after.ifr_data.ifi_obytes
		- before.ifr_data.ifi_obytes), 100u * 1000);
	// Unsigned subtraction survives a wrap: from 4294967290 to 94 is 100. Other loopback traffic
	// may add to it, hence at least.
	EXPECT_GE((uint32)(after.ifr_data.ifi_opackets
		- before.ifr_data.ifi_opackets), 100u);
	EXPECT_EQ(0u, after.ifr_data.ifi_omcasts);
}

}	// namespace
