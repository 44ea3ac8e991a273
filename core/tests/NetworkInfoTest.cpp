// PNetworkInfo against the machine's real interfaces (/sys/class/net, the
// loopback at least): devices discovered from the driver folder with their
// configured types and gateways, fresh counters carried past the stack's
// 32-bit wrap through the counter log, the gateway from dhconfig, and the
// notification settings.
#include "NetworkTestSupport.h"

#include <FileOperations.h>
#include <PrivateNetwork.h>
#include <NetworkInfo.h>

#include <Handler.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace nettest;

namespace {

const char* const kLog = "/tmp/vorn_network_info_log_short";
const int64 kWrap = 4294967296LL;


uint32
LinuxCounter(const std::string& interface, const char* counter)
{
	std::ifstream in("/sys/class/net/" + interface + "/statistics/" + counter);
	unsigned long long value = 0;
	in >> value;
	return (uint32)value;
}


uint32
LinuxMtu(const std::string& interface)
{
	std::ifstream in("/sys/class/net/" + interface + "/mtu");
	uint32 value = 0;
	in >> value;
	return value;
}


// Some traffic over the loopback, so its counters are past the log's
// small-counter mark.
void
LoopbackTraffic()
{
	int receiver = socket(AF_INET, SOCK_DGRAM, 0);
	int sender = socket(AF_INET, SOCK_DGRAM, 0);
	ASSERT_GE(receiver, 0);
	ASSERT_GE(sender, 0);
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	ASSERT_EQ(0, bind(receiver, (sockaddr*)&address, sizeof(address)));
	socklen_t length = sizeof(address);
	getsockname(receiver, (sockaddr*)&address, &length);
	std::vector<char> payload(60000, 'x');
	for (int i = 0; i < 40; i++) {
		sendto(sender, payload.data(), payload.size(), 0, (sockaddr*)&address,
			sizeof(address));
		recv(receiver, payload.data(), payload.size(), MSG_DONTWAIT);
	}
	close(sender);
	close(receiver);
}


// One interface's entry in the counter log.
struct CounterLog {
	bool	present = false;
	int64	oldSent = 0;
	int64	oldRcvd = 0;
	int32	tickSent = 0;
	int32	tickRcvd = 0;
	int64	stamp = 0;
	std::vector<std::string> names;
};


// The names of the log message's fields: one per interface.
std::vector<std::string>
FieldNames(const BMessage& message)
{
	std::vector<std::string> names;
	char* name;
	type_code type;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK;
			i++) {
		names.push_back(name);
	}
	return names;
}


CounterLog
ReadLog(const char* interface = "loop0")
{
	CounterLog log;
	std::unique_ptr<BMessage> message(UnflattenMessage(kLog));
	BMessage entry;
	if (message->IsEmpty() || message->FindMessage(interface, &entry) != B_OK)
		return log;
	log.present = true;
	EXPECT_EQ(0u, message->what);
	entry.FindInt64("old_sent", &log.oldSent);
	entry.FindInt64("old_rcvd", &log.oldRcvd);
	entry.FindInt32("ticksent", &log.tickSent);
	entry.FindInt32("tickrcvd", &log.tickRcvd);
	entry.FindInt64("time_stamp", &log.stamp);
	log.names = FieldNames(entry);
	return log;
}


void
WriteLog(int64 oldSent, int64 oldRcvd, int32 tickSent, int32 tickRcvd,
	int64 stamp, const char* interface = "loop0")
{
	BMessage entry((uint32)0);
	entry.AddInt64("old_sent", oldSent);
	entry.AddInt64("old_rcvd", oldRcvd);
	entry.AddInt32("ticksent", tickSent);
	entry.AddInt32("tickrcvd", tickRcvd);
	entry.AddInt64("time_stamp", stamp);
	BMessage log((uint32)0);
	log.AddMessage(interface, &entry);
	ASSERT_TRUE(FlattenMessage(&log, kLog));
}


class NetworkInfoTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fRoot.InstallRecordingTools();
		fRoot.SetDhconfigOutput("Interface /dev/net/x/0: DHCP\n"
			"Default gateway: 10.1.2.3\n"
			"Lease time: 3600\n");
	}

	NetRoot fRoot;
};


TEST_F(NetworkInfoTest, DevicesOfTheDriverFolderMeetTheStacksInterfaces)
{
	std::vector<std::string> linux = LinuxInterfaces();
	if (linux.empty())
		GTEST_SKIP() << "no interface but the loopback";

	// Every Linux interface has its driver folder, and "ether" has no
	// interface. The first is configured by DHCP, the second statically.
	std::string conf = "# interfaces\n";
	for (const std::string& name : linux)
		fRoot.AddDriver(name);
	fRoot.AddDriver("ether");
	fRoot.AddDriver("api");
	conf += "IF_" + linux[0] + "_0_TYPE=\"dhcp\"\n";
	if (linux.size() > 1) {
		conf += "IF_" + linux[1] + "_0_TYPE=\"static\"\n"
			"IF_" + linux[1] + "_0_IP_GW=\"10.9.9.9\"\n";
	}
	fRoot.Write("/etc/network.conf", conf);
	fRoot.Write("/etc/hwabstract", "net/ether \"Test%S%Card\"?\n");

	PNetworkInfo info(true, false);
	info.WaitForReady();
	ASSERT_TRUE(info.IsReady());
	EXPECT_FALSE(info.IsWatching());

	std::vector<std::string> folders = linux;
	folders.push_back("ether");
	std::sort(folders.begin(), folders.end());
	ASSERT_EQ((int32)folders.size(), info.CountDevices());

	for (int32 i = 0; i < info.CountDevices(); i++) {
		const PNetworkDevice& device = info.Devices()[i];
		const std::string& folder = folders[i];
		SCOPED_TRACE(folder);
		std::string devpath = "/dev/net/" + folder + "/0";
		EXPECT_EQ(folder + "_0", device.if_name.String());
		EXPECT_EQ(devpath, device.devpath.String());
		if (folder == "ether") {
			EXPECT_STREQ("Test Card", device.name.String());
			EXPECT_EQ((uint32)P_UNSET, device.type);
			continue;
		}
		EXPECT_EQ(folder, device.name.String());
		EXPECT_EQ(StackIndex(devpath), device.system_index);
		EXPECT_EQ(LinuxMtu(folder), device.info.mtu);
		if (folder == linux[0]) {
			EXPECT_EQ((uint32)P_DHCP, device.type);
			EXPECT_EQ("10.1.2.3", Dotted(device.info.gateway));
		} else if (linux.size() > 1 && folder == linux[1]) {
			EXPECT_EQ((uint32)P_STATIC, device.type);
			EXPECT_EQ("10.9.9.9", Dotted(device.info.gateway));
		} else {
			EXPECT_EQ((uint32)P_UNSET, device.type);
			EXPECT_EQ("0.0.0.0", Dotted(device.info.gateway));
		}
	}

	// Look-ups by text and by the stack's index.
	EXPECT_EQ(std::find(folders.begin(), folders.end(), "ether")
		- folders.begin(), info.FindDevice(BString("Test Card")));
	EXPECT_EQ(info.FindDevice(BString("ether")),
		info.FindDevice(BString("/dev/net/ether/0")));
	EXPECT_EQ(-1, info.FindDevice(BString("no such card")));
	int32 first = StackIndex("/dev/net/" + linux[0] + "/0");
	PNetworkDevice byIndex = info.Device(first);
	EXPECT_EQ(linux[0] + "_0", byIndex.if_name.String());
	EXPECT_EQ(info.FindDevice(BString(linux[0].c_str())),
		info.FindDevice(first));
	PNetworkDevice none = info.Device(BString("no such card"));
	EXPECT_STREQ("", none.name.String());
	EXPECT_STREQ("", none.devpath.String());
	EXPECT_STREQ("", info.Device((int32)9999).if_name.String());
}


TEST_F(NetworkInfoTest, InterfacesWithoutADeviceAreReportedAndPassedOver)
{
	std::vector<std::string> linux = LinuxInterfaces();
	if (linux.empty())
		GTEST_SKIP() << "no interface but the loopback";
	fRoot.AddDriver("ether");

	testing::internal::CaptureStdout();
	{
		PNetworkInfo info(true, false);
		ASSERT_TRUE(WaitUntilReady(info));
		ASSERT_EQ(1, info.CountDevices());
		EXPECT_EQ(0, info.Devices()[0].system_index);
	}
	std::string output = testing::internal::GetCapturedStdout();

	// In the stack's order, the loopback passed over.
	std::string expected;
	ifreq request;
	for (uint32 index = 0; get_interface_by_index(index, &request) == 0;
			index++) {
		std::string name = request.ifr_name;
		if (name == "loop0")
			continue;
		name = name.substr(strlen("/dev/net/"), name.size()
			- strlen("/dev/net/") - strlen("/0"));
		expected += "PNetworkInfo ERROR: Invalid targ id for device:\n"
			"\t-1 it said for " + name + "\n"
			"Reason: P_DEVICE_DRIVER_FAILURE because P_DEVICE_NOT_THERE\n";
	}
	EXPECT_EQ(expected, output);
}


// The type of each interface from its "_TYPE" line, compared lower-cased.
TEST_F(NetworkInfoTest, ConfigurationTypes)
{
	struct Case {
		const char*	driver;
		const char*	line;
		uint32		type;
	} cases[] = {
		// The very first line of the file counts like any other.
		{ "ether", "IF_ether_0_TYPE=\"DHCP\"", P_DHCP },
		{ "cardb", "IF_cardb_0_TYPE=\"dhcp\"", P_DHCP },
		{ "cardc", "IF_cardc_0_TYPE=\"off\"", P_UNSET },
		{ "cardd", "IF_cardd_0_TYPE=\"Off\"", P_UNSET },
		{ "carde", "IF_carde_0_TYPE=\"static\"", P_STATIC },
		{ "cardf", "IF_cardf_0_TYPE=\"bridge\"", P_STATIC },
		{ "cardg", "IF_cardg_0_TYPE=\"\"", P_STATIC },
		{ "cardh", "# no line for cardh", P_UNSET },
		{ "cardi", "IF_cardi_0_TYPE=dhcp", P_UNSET },
	};
	std::string conf;
	for (const Case& test : cases) {
		fRoot.AddDriver(test.driver);
		conf += std::string(test.line) + "\n";
	}
	fRoot.Write("/etc/network.conf", conf);

	PNetworkInfo info(false, false);
	ASSERT_TRUE(WaitUntilReady(info));
	ASSERT_EQ((int32)(sizeof(cases) / sizeof(cases[0])), info.CountDevices());
	for (const Case& test : cases) {
		PNetworkDevice device = info.Device(BString(test.driver));
		EXPECT_EQ(test.type, device.type) << test.line;
	}

	// Without the file nothing is configured; without the driver folder
	// there are no devices; the object is ready either way.
	std::filesystem::remove(fRoot.Host("/etc/network.conf"));
	PNetworkInfo unconfigured(false, false);
	ASSERT_TRUE(WaitUntilReady(unconfigured));
	for (int32 i = 0; i < unconfigured.CountDevices(); i++)
		EXPECT_EQ((uint32)P_UNSET, unconfigured.Devices()[i].type);
	std::filesystem::remove_all(fRoot.Host("/dev/net"));
	PNetworkInfo empty(false, false);
	ASSERT_TRUE(WaitUntilReady(empty));
	EXPECT_EQ(0, empty.CountDevices());
}


// A name or path that is exactly a device's wins over one that merely
// holds the text, whatever the order of the driver folder.
TEST_F(NetworkInfoTest, ExactNamesAreFoundBeforePartOfAnother)
{
	for (const char* driver : { "veth0", "eth0", "aeth0x" })
		fRoot.AddDriver(driver);
	PNetworkInfo info(false, false);
	ASSERT_TRUE(WaitUntilReady(info));
	ASSERT_EQ(3, info.CountDevices());
	auto indexOf = [&](const char* ifName) {
		for (int32 i = 0; i < info.CountDevices(); i++) {
			if (info.Devices()[i].if_name == ifName)
				return i;
		}
		return (int32)-1;
	};
	struct Case {
		const char*	text;
		int32		device;
	} cases[] = {
		{ "eth0", indexOf("eth0_0") },
		{ "veth0", indexOf("veth0_0") },
		{ "/dev/net/eth0/0", indexOf("eth0_0") },
		{ "aeth0x", indexOf("aeth0x_0") },
		// No exact match: the first that holds it.
		{ "eth0x", indexOf("aeth0x_0") },
		{ "th0", std::min({ indexOf("eth0_0"), indexOf("veth0_0"),
			indexOf("aeth0x_0") }) },
		{ "wlan0", -1 },
	};
	for (const Case& test : cases) {
		EXPECT_EQ(test.device, info.FindDevice(BString(test.text)))
			<< test.text;
	}
	EXPECT_EQ("eth0_0", std::string(info.Device(BString("eth0"))
		.if_name.String()));
}


TEST_F(NetworkInfoTest, LoopbackConnectionInfoAndTheCounterLog)
{
	int32 loopback = StackIndex("loop0");
	ASSERT_GE(loopback, 0);
	LoopbackTraffic();
	PNetworkInfo info(true, false);
	ASSERT_TRUE(WaitUntilReady(info));

	// No log yet: it is written, and the counters come as they are.
	uint32 sentBefore = LinuxCounter("lo", "tx_bytes");
	uint32 rcvdBefore = LinuxCounter("lo", "rx_bytes");
	bigtime_t before = system_time();
	connection_info connection = info.ConnectionInfo(loopback);
	bigtime_t after = system_time();
	uint32 sentAfter = LinuxCounter("lo", "tx_bytes");
	uint32 rcvdAfter = LinuxCounter("lo", "rx_bytes");

	EXPECT_EQ("127.0.0.1", Dotted(connection.address));
	EXPECT_EQ("255.0.0.0", Dotted(connection.netmask));
	EXPECT_EQ("10.1.2.3", Dotted(connection.gateway));
	EXPECT_EQ(LinuxMtu("lo"), connection.mtu);
	EXPECT_GE(connection.sent, sentBefore);
	EXPECT_LE(connection.sent, sentAfter);
	EXPECT_GE(connection.rcvd, rcvdBefore);
	EXPECT_LE(connection.rcvd, rcvdAfter);
	EXPECT_EQ(1, fRoot.DhconfigRuns());

	// One entry, the loopback's, in the user's own private file.
	std::unique_ptr<BMessage> whole(UnflattenMessage(kLog));
	EXPECT_EQ(std::vector<std::string>{ "loop0" }, FieldNames(*whole));
	struct stat st;
	ASSERT_EQ(0, lstat(fRoot.Host(kLog).c_str(), &st));
	EXPECT_TRUE(S_ISREG(st.st_mode));
	EXPECT_EQ(0600u, st.st_mode & 0777);
	EXPECT_EQ(geteuid(), st.st_uid);
	CounterLog log = ReadLog();
	ASSERT_TRUE(log.present);
	std::vector<std::string> names = { "old_sent", "old_rcvd", "ticksent",
		"tickrcvd", "time_stamp" };
	EXPECT_EQ(names, log.names);
	EXPECT_EQ(connection.sent, log.oldSent);
	EXPECT_EQ(connection.rcvd, log.oldRcvd);
	EXPECT_EQ(0, log.tickSent);
	EXPECT_EQ(0, log.tickRcvd);
	EXPECT_GE(log.stamp, before);
	EXPECT_LE(log.stamp, after);

	// The same from the static call, which needs no object.
	connection_info updated = PNetworkInfo::CallForUpdate(loopback, NULL);
	EXPECT_EQ("127.0.0.1", Dotted(updated.address));
	EXPECT_GE(updated.sent, connection.sent);
}


// Which logs are rewritten, and how the wrap counts carry the counters.
TEST_F(NetworkInfoTest, CountersAreCarriedPastTheWrap)
{
	int32 loopback = StackIndex("loop0");
	ASSERT_GE(loopback, 0);
	LoopbackTraffic();
	uint32 now32 = LinuxCounter("lo", "tx_bytes");
	if (now32 < 1000000 || now32 > 4100000000u
		|| LinuxCounter("lo", "rx_bytes") < 1000000) {
		GTEST_SKIP() << "the loopback's counters are where the log's marks "
			"would be crossed by themselves";
	}
	PNetworkInfo info(true, false);
	ASSERT_TRUE(WaitUntilReady(info));

	const int64 kLong = 5000000000LL;
	const int32 kMax = 2147483647;
	struct Case {
		const char*	what;
		bool		broken;			// the log is no message at all
		int64		oldSent, oldRcvd;
		int32		tickSent, tickRcvd;
		int64		stampAgo;		// how long before now it was written
		bool		rewritten;
		int32		newTickSent, newTickRcvd;
	} cases[] = {
		{ "recent log, nothing to note", false, 1000000, 1000000, 3, 2,
			1000, false, 3, 2 },
		{ "sent wrapped", false, 4200000000LL, 1000000, 0, 0, 1000, true,
			1, 0 },
		{ "received wrapped", false, 1000000, 4200000000LL, 4, 0, 1000, true,
			4, 1 },
		{ "small sent counter", false, 999999, 1000000, 2, 2, 1000, true,
			2, 2 },
		{ "small received counter", false, 1000000, 999999, 0, 5, 1000, true,
			0, 5 },
		{ "old log", false, 1000000, 1000000, 1, 1, kLong, true, 1, 1 },
		{ "broken log", true, 0, 0, 0, 0, 0, true, 0, 0 },
		{ "count at its end", false, 4200000000LL, 4200000000LL, kMax, kMax,
			1000, true, kMax, kMax },
		{ "negative count", false, 1000000, 1000000, -1, -3, 1000, false,
			-1, -3 },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		if (test.broken)
			fRoot.Write(kLog, "not a message");
		else {
			WriteLog(test.oldSent, test.oldRcvd, test.tickSent, test.tickRcvd,
				system_time() - test.stampAgo);
		}
		std::string bytes = fRoot.Read(kLog);

		uint32 sentBefore = LinuxCounter("lo", "tx_bytes");
		connection_info connection = info.ConnectionInfo(loopback);
		uint32 sentAfter = LinuxCounter("lo", "tx_bytes");

		CounterLog log = ReadLog();
		ASSERT_TRUE(log.present);
		if (!test.rewritten) {
			EXPECT_EQ(bytes, fRoot.Read(kLog));
		} else {
			EXPECT_NE(bytes, fRoot.Read(kLog));
			EXPECT_EQ(test.newTickSent, log.tickSent);
			EXPECT_EQ(test.newTickRcvd, log.tickRcvd);
			EXPECT_GE(log.oldSent, sentBefore);
			EXPECT_LE(log.oldSent, sentAfter);
		}

		int64 sent = connection.sent - (int64)test.newTickSent * kWrap;
		int64 rcvd = connection.rcvd - (int64)test.newTickRcvd * kWrap;
		if (test.newTickSent < 0) {
			// Less than nothing is nothing.
			EXPECT_EQ(0, connection.sent);
			EXPECT_EQ(0, connection.rcvd);
			continue;
		}
		EXPECT_GE(sent, sentBefore);
		EXPECT_LE(sent, sentAfter);
		EXPECT_GE(rcvd, 1000000);
		EXPECT_LE(rcvd, kWrap);
	}
}


// Two interfaces polled in turn, one with far more traffic than the other,
// in a network of the test's own: each is carried against its own last
// counters, so neither sees the other's as a wrap.
TEST_F(NetworkInfoTest, InterfacesPolledInTurnKeepTheirOwnCounters)
{
	std::string why;
	if (!vxtest::EnterPrivateNetwork(&why))
		GTEST_SKIP() << why;
	std::string output;
	ASSERT_TRUE(vxtest::RunIp({ "link", "add", "vx0", "type", "veth", "peer",
		"name", "vx1" }, &output)) << output;
	ASSERT_TRUE(vxtest::RunIp({ "link", "set", "vx0", "up" }, &output))
		<< output;
	LoopbackTraffic();
	ASSERT_GT(LinuxCounter("lo", "tx_bytes"), 1000000u);
	int32 loopback = StackIndex("loop0");
	int32 veth = StackIndex("/dev/net/vx0/0");
	ASSERT_GE(loopback, 0);
	ASSERT_GE(veth, 0);

	PNetworkInfo info(true, false);
	ASSERT_TRUE(WaitUntilReady(info));
	for (int round = 0; round < 3; round++) {
		SCOPED_TRACE(round);
		for (auto [index, name] : { std::pair<int32, const char*>(loopback,
				"lo"), std::pair<int32, const char*>(veth, "vx0") }) {
			SCOPED_TRACE(name);
			uint32 sentBefore = LinuxCounter(name, "tx_bytes");
			uint32 rcvdBefore = LinuxCounter(name, "rx_bytes");
			connection_info connection = info.ConnectionInfo(index);
			EXPECT_GE(connection.sent, sentBefore);
			EXPECT_LE(connection.sent, LinuxCounter(name, "tx_bytes"));
			EXPECT_GE(connection.rcvd, rcvdBefore);
			EXPECT_LE(connection.rcvd, LinuxCounter(name, "rx_bytes"));
		}
	}
	std::unique_ptr<BMessage> log(UnflattenMessage(kLog));
	EXPECT_EQ((std::vector<std::string>{ "loop0", "/dev/net/vx0/0" }),
		FieldNames(*log));
	EXPECT_EQ(0, ReadLog("loop0").tickSent);
	EXPECT_EQ(0, ReadLog("/dev/net/vx0/0").tickSent);
}


// What another user may plant at the fixed names under /tmp: a link to a
// file of ours, or a log of their own. Neither is read, followed or
// written; the counters of the call come back all the same.
TEST_F(NetworkInfoTest, PlantedLinksAndOthersLogsAreLeftAlone)
{
	int32 loopback = StackIndex("loop0");
	ASSERT_GE(loopback, 0);
	PNetworkInfo info(true, false);
	ASSERT_TRUE(WaitUntilReady(info));

	const std::string victim = fRoot.Host("/boot/home/victim");
	fRoot.Write("/boot/home/victim", "the user's own file");
	std::filesystem::create_directories(fRoot.Host("/tmp"));
	for (const char* name : { kLog, "/tmp/lvughdev" })
		ASSERT_EQ(0, symlink(victim.c_str(), fRoot.Host(name).c_str()));

	// The counters come back all the same, with no wrap count taken from
	// what the link leads to. (The machine's loopback is shared: its
	// counter may wrap at any time, so it is not compared here.)
	connection_info connection = info.ConnectionInfo(loopback);
	EXPECT_LT(connection.sent, kWrap);
	EXPECT_EQ("127.0.0.1", Dotted(connection.address));
	EXPECT_EQ("10.1.2.3", Dotted(connection.gateway));
	EXPECT_STREQ("10.1.2.3", READ_GATEWAY().String());

	for (const char* name : { kLog, "/tmp/lvughdev" }) {
		SCOPED_TRACE(name);
		std::error_code error;
		EXPECT_EQ(victim, std::filesystem::read_symlink(fRoot.Host(name),
			error).string());
	}
	EXPECT_EQ("the user's own file", fRoot.Read("/boot/home/victim"));

	if (geteuid() != 0)
		return;
	// A log another user owns: its wrap counts are not taken, nor is it
	// rewritten.
	std::filesystem::remove(fRoot.Host(kLog));
	WriteLog(4200000000LL, 4200000000LL, 7, 7, system_time());
	ASSERT_EQ(0, chown(fRoot.Host(kLog).c_str(), 65534, 65534));
	std::string bytes = fRoot.Read(kLog);
	connection = info.ConnectionInfo(loopback);
	EXPECT_LT(connection.sent, kWrap);
	EXPECT_EQ(bytes, fRoot.Read(kLog));
}


TEST_F(NetworkInfoTest, InterfacesThatCannotBeReadAndOnesWithoutAnAddress)
{
	PNetworkInfo info(true, false);
	ASSERT_TRUE(WaitUntilReady(info));
	for (connection_info connection : { info.ConnectionInfo(9999),
			info.ConnectionInfo(-1), PNetworkInfo::CallForUpdate(9999, NULL) }) {
		connection_info zero;
		memset(&zero, 0, sizeof(zero));
		EXPECT_EQ(0, memcmp(&zero, &connection, sizeof(zero)));
	}
	EXPECT_FALSE(FileExists(kLog));

	// An interface without an address counts as changed just now.
	for (const std::string& name : LinuxInterfaces()) {
		ifreq request;
		int32 index = StackIndex("/dev/net/" + name + "/0");
		if (get_interface_by_index(index, &request) != 0
			|| request.ifr_addr.sin_addr.s_addr != 0) {
			continue;
		}
		bigtime_t before = system_time();
		connection_info connection = info.ConnectionInfo(index);
		bigtime_t after = system_time();
		EXPECT_EQ("0.0.0.0", Dotted(connection.address));
		EXPECT_GT(connection.online_time, before);
		EXPECT_LE(connection.online_time, after + 1);
		return;
	}
	GTEST_SKIP() << "every interface has an address";
}


TEST_F(NetworkInfoTest, GatewayFromTheDhconfigLine)
{
	struct Case {
		const char*	output;
		const char*	gateway;
	} cases[] = {
		{ "Default gateway: 192.168.7.1\n", "192.168.7.1" },
		{ "State: bound\n\tDefault gateway:\t10.0.0.254 \nMore: 1\n",
			"10.0.0.254" },
		// Only lines with the exact words count; the others' letters go.
		{ "default gateway: 1.2.3.4\nNo Default gateway: here\n", "Nohr" },
		{ "Default gateway: 1.2.3.4", "1.2.3.4" },
		{ "Nothing to say\n", "" },
		{ "", "" },
	};
	for (const Case& test : cases) {
		fRoot.SetDhconfigOutput(test.output);
		EXPECT_STREQ(test.gateway, READ_GATEWAY().String()) << test.output;
	}
	// The text is filtered in memory: no file of a fixed name is made.
	EXPECT_FALSE(std::filesystem::exists(fRoot.Host("/tmp/lvughdev")));
}


TEST_F(NetworkInfoTest, GatewayFromTheRealDhconfig)
{
	fRoot.InstallRealTool("dhconfig", "/boot/beos/bin");
	// Linux's own view of the default route, by another tool.
	std::string route = HostCommandOutput({ "ip", "-4", "route", "show",
		"default" });
	std::string expected;
	char via[64];
	if (sscanf(route.c_str(), "default via %63s", via) == 1)
		expected = via;
	if (expected.empty())
		GTEST_SKIP() << "this machine has no default route";
	EXPECT_EQ(expected, READ_GATEWAY().String());
}


class RecordingHandler : public BHandler {
public:
	void MessageReceived(BMessage* message) override
	{
		received.push_back(*message);
	}

	std::vector<BMessage> received;
};


TEST_F(NetworkInfoTest, NotificationSettingsAndNotify)
{
	fRoot.AddDriver("ether");
	PNetworkInfo info(true, false);
	// A pass runs from the start: asking for notifications then starts no
	// second one beside it.
	RecordingHandler handler;
	info.SetNotificationMessage(&handler, P_NOTIFY_CONNECTION_TICK, 4999);
	ASSERT_TRUE(WaitUntilReady(info));
	EXPECT_EQ((uint32)P_NOTIFY_CONNECTION_TICK, info.NotifyMask());
	EXPECT_EQ(0, info.NotifyRate());
	EXPECT_EQ(1, info.CountDevices());

	// A later call discovers the list anew.
	fRoot.AddDriver("second");
	info.SetNotificationMessage(&handler, P_NOTIFY_PRIVATE, 5000);
	EXPECT_EQ(5000, info.NotifyRate());
	EXPECT_EQ((uint32)P_NOTIFY_PRIVATE, info.NotifyMask());
	ASSERT_TRUE(WaitUntilReady(info));
	EXPECT_EQ(2, info.CountDevices());
	info.SetNotificationMessage(&handler, P_NOTIFY_PRIVATE, 100);
	EXPECT_EQ(5000, info.NotifyRate());
	ASSERT_TRUE(WaitUntilReady(info));

	info.Notify(3, -1);
	info.Notify(7, 2);
	info.Notify(8, 0);
	ASSERT_EQ(3u, handler.received.size());
	int32 value;
	EXPECT_EQ((uint32)'lnXe', handler.received[0].what);
	EXPECT_EQ(B_OK, handler.received[0].FindInt32("event_type", &value));
	EXPECT_EQ(3, value);
	EXPECT_NE(B_OK, handler.received[0].FindInt32("device", &value));
	EXPECT_EQ(B_OK, handler.received[1].FindInt32("device", &value));
	EXPECT_EQ(2, value);
	EXPECT_EQ(B_OK, handler.received[2].FindInt32("device", &value));
	EXPECT_EQ(0, value);

	info.SetNotificationMessage(&handler, P_NOTIFY_NONE, 0);
	info.Notify(4, 1);
	info.SetNotificationMessage(NULL, P_NOTIFY_PRIVATE, 0);
	info.Notify(5, 1);
	EXPECT_EQ(3u, handler.received.size());
	ASSERT_TRUE(WaitUntilReady(info));
}


// An object may go while its first pass still runs.
TEST_F(NetworkInfoTest, DestroyedWhileDiscovering)
{
	for (int i = 0; i < 5; i++)
		fRoot.AddDriver("card" + std::to_string(i));
	fRoot.Write("/etc/network.conf", "IF_card1_0_TYPE=\"dhcp\"\n");
	for (int i = 0; i < 3; i++) {
		PNetworkInfo* info = new PNetworkInfo(true, true);
		delete info;
	}
}

}
