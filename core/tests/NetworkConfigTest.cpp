// PNetworkDevice::ApplyChanges: the interface's lines of the network
// configuration file rewritten at its end, the rest kept in its order, the
// restart script run after the write, and the record's data refreshed.
#include "NetworkTestSupport.h"

#include <NetworkInfo.h>

#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace nettest;

namespace {

const char* const kOthers =
	"# Network settings\n"
	"HOSTNAME=\"box\"\n"
	"IF_other_0_DEV=\"/dev/net/other/0\"\n"
	"IF_other_0_TYPE=\"dhcp\"\n";


PNetworkDevice
EtherDevice(uint32 type, int32 systemIndex = 9999)
{
	PNetworkDevice device;
	device.system_index = systemIndex;
	device.name = "Ether Card";
	device.devpath = "/dev/net/ether/0";
	device.if_name = "ether_0";
	device.type = type;
	const uint8 address[4] = { 192, 168, 0, 2 };
	const uint8 mask[4] = { 255, 255, 255, 0 };
	const uint8 gateway[4] = { 192, 168, 0, 1 };
	memcpy(device.info.address, address, 4);
	memcpy(device.info.netmask, mask, 4);
	memcpy(device.info.gateway, gateway, 4);
	return device;
}


class NetworkConfigTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fRoot.InstallRecordingTools();
		fRoot.SetDhconfigOutput("Default gateway: 10.1.2.3\n");
	}

	std::string Conf() const { return fRoot.Read("/etc/network.conf"); }

	NetRoot fRoot;
};


TEST_F(NetworkConfigTest, EachTypeWritesItsLinesLast)
{
	const std::string kStaticLines =
		"IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
		"IF_ether_0_TYPE=\"static\"\n"
		"IF_ether_0_IP_ADDR=\"192.168.0.2\"\n"
		"IF_ether_0_IP_MASK=\"255.255.255.0\"\n"
		"IF_ether_0_IP_GW=\"192.168.0.1\"\n";
	struct Case {
		uint32		type;
		std::string	lines;
	} cases[] = {
		{ P_STATIC, kStaticLines },
		{ P_DHCP, "IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
			"IF_ether_0_TYPE=\"dhcp\"\n" },
		{ P_UNSET, "IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
			"IF_ether_0_TYPE=\"off\"\n" },
		{ P_ERROR, "IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
			"IF_ether_0_TYPE=\"off\"\n" },
		{ P_PPP_TYPE, "IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
			"IF_ether_0_TYPE=\"off\"\n" },
		{ P_PPPOE_TYPE, "IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
			"IF_ether_0_TYPE=\"off\"\n" },
		{ P_PPTP_TYPE, "IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
			"IF_ether_0_TYPE=\"off\"\n" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.type);
		// The interface's old lines sit between the others'.
		fRoot.Write("/etc/network.conf",
			"# Network settings\n"
			"IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
			"HOSTNAME=\"box\"\n"
			"IF_ether_0_TYPE=\"static\"\n"
			"IF_ether_0_IP_ADDR=\"10.0.0.9\"\n"
			"IF_other_0_DEV=\"/dev/net/other/0\"\n"
			"IF_ether_0_IP_MASK=\"255.0.0.0\"\n"
			"IF_ether_0_IP_GW=\"10.0.0.1\"\n"
			"IF_other_0_TYPE=\"dhcp\"\n");
		PNetworkDevice device = EtherDevice(test.type);
		testing::internal::CaptureStdout();
		EXPECT_TRUE(device.ApplyChanges());
		std::string printed = testing::internal::GetCapturedStdout();

		EXPECT_EQ(kOthers + test.lines, Conf());
		EXPECT_EQ(kOthers + test.lines + "\n", printed);
		// The restart saw the new file; the record keeps its settings.
		EXPECT_EQ(kOthers + test.lines, fRoot.ConfSeenByNetscript());
		EXPECT_EQ(test.type, device.type);

		// Applying the same record again gives the same file.
		testing::internal::CaptureStdout();
		PNetworkDevice again = EtherDevice(test.type);
		EXPECT_TRUE(again.ApplyChanges());
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(kOthers + test.lines, Conf());
	}
	std::vector<std::string> runs = fRoot.NetscriptRuns();
	EXPECT_EQ(std::vector<std::string>(2 * std::size(cases), "1 restart"),
		runs);
}


// Whole lines go: the file's first line and one without a line break at
// the end; nothing of them is left to join the next line.
TEST_F(NetworkConfigTest, WholeLinesOfTheInterfaceGo)
{
	struct Case {
		const char*	before;
		const char*	kept;
	} cases[] = {
		{ "IF_ether_0_TYPE=\"dhcp\"\nHOSTNAME=\"box\"\n",
			"HOSTNAME=\"box\"\n" },
		{ "HOSTNAME=\"box\"\nIF_ether_0_TYPE=\"dhcp\"",
			"HOSTNAME=\"box\"\n" },
		{ "HOSTNAME=\"box\"", "HOSTNAME=\"box\"\n" },
		// A comment is no setting, whatever it names.
		{ "# old IF_ether_0 settings\nHOSTNAME=\"box\"\n",
			"# old IF_ether_0 settings\nHOSTNAME=\"box\"\n" },
		{ "#IF_ether_0_TYPE=\"dhcp\"\n", "#IF_ether_0_TYPE=\"dhcp\"\n" },
		{ "IF_ether_0_IP_GW = \"10.0.0.1\"\n", "" },
		{ "  IF_ether_0_DEV=\"/dev/net/ether/0\"\r\nA=\"1\"\r\n",
			"A=\"1\"\r\n" },
		{ "", "" },
		{ "\n\nA=\"1\"\n\n", "\n\nA=\"1\"\n\n" },
	};
	const std::string lines = "IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
		"IF_ether_0_TYPE=\"dhcp\"\n";
	for (const Case& test : cases) {
		SCOPED_TRACE(test.before);
		fRoot.Write("/etc/network.conf", test.before);
		PNetworkDevice device = EtherDevice(P_DHCP);
		testing::internal::CaptureStdout();
		EXPECT_TRUE(device.ApplyChanges());
		testing::internal::GetCapturedStdout();
		EXPECT_EQ(test.kept + lines, Conf());
	}

	// No file yet: it is made.
	std::filesystem::remove(fRoot.Host("/etc/network.conf"));
	PNetworkDevice device = EtherDevice(P_DHCP);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(device.ApplyChanges());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(lines, Conf());
}


// Only the interface's own keys go: the lines of an interface whose name
// begins with this one's, and settings whose keys merely hold its name,
// stay.
TEST_F(NetworkConfigTest, OtherInterfacesWhoseNamesBeginAlikeKeepTheirLines)
{
	const std::string kept =
		"IF_a_0_DEV=\"/dev/net/a/0\"\n"
		"IF_a_0_TYPE=\"static\"\n"
		"IF_a_0_IP_ADDR=\"10.0.0.9\"\n"
		"IF_ab_TYPE=\"dhcp\"\n"
		"MY_IF_a_TYPE=\"x\"\n"
		"IF_a_DEVICE_NOTE=\"y\"\n";
	fRoot.Write("/etc/network.conf", "IF_a_DEV=\"/dev/net/a\"\n" + kept
		+ "IF_a_TYPE=\"static\"\nIF_a_IP_ADDR=\"10.0.0.2\"\n");
	PNetworkDevice device = EtherDevice(P_DHCP);
	device.if_name = "a";
	device.devpath = "/dev/net/a";
	testing::internal::CaptureStdout();
	EXPECT_TRUE(device.ApplyChanges());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(kept + "IF_a_DEV=\"/dev/net/a\"\nIF_a_TYPE=\"dhcp\"\n", Conf());
}


// What ApplyChanges wrote is what discovery reads back.
TEST_F(NetworkConfigTest, DiscoveryReadsWhatWasApplied)
{
	fRoot.AddDriver("ether");
	fRoot.Write("/etc/network.conf", kOthers);
	for (uint32 type : { (uint32)P_STATIC, (uint32)P_DHCP,
			(uint32)P_UNSET }) {
		PNetworkDevice device = EtherDevice(type);
		testing::internal::CaptureStdout();
		ASSERT_TRUE(device.ApplyChanges());
		testing::internal::GetCapturedStdout();

		PNetworkInfo info(true, false);
		ASSERT_TRUE(WaitUntilReady(info));
		ASSERT_EQ(1, info.CountDevices());
		EXPECT_EQ(type, info.Devices()[0].type);
	}
}


TEST_F(NetworkConfigTest, RecordIsRefreshedFromTheStack)
{
	int32 loopback = StackIndex("loop0");
	ASSERT_GE(loopback, 0);
	fRoot.Write("/etc/network.conf", kOthers);

	PNetworkDevice device = EtherDevice(P_STATIC, loopback);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(device.ApplyChanges());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ("127.0.0.1", Dotted(device.info.address));
	EXPECT_EQ("255.0.0.0", Dotted(device.info.netmask));
	EXPECT_EQ("10.1.2.3", Dotted(device.info.gateway));
	// The file took the addresses the record had before the refresh.
	EXPECT_NE(std::string::npos,
		Conf().find("IF_ether_0_IP_ADDR=\"192.168.0.2\"\n"));

	// An interface the stack cannot read leaves the null record.
	PNetworkDevice gone = EtherDevice(P_DHCP, 9999);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(gone.ApplyChanges());
	testing::internal::GetCapturedStdout();
	connection_info zero;
	memset(&zero, 0, sizeof(zero));
	EXPECT_EQ(0, memcmp(&zero, &gone.info, sizeof(zero)));
}


// A file that is there but cannot be read is never written over; the
// network still restarts and the record is still refreshed.
TEST_F(NetworkConfigTest, UnreadableFileIsLeftAlone)
{
	std::filesystem::create_directories(
		fRoot.Host("/etc/network.conf/inside"));
	int32 loopback = StackIndex("loop0");
	PNetworkDevice device = EtherDevice(P_DHCP, loopback);
	testing::internal::CaptureStdout();
	EXPECT_FALSE(device.ApplyChanges());
	std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ("PNetworkDevice: /boot/beos/etc/network.conf cannot be read; "
		"it is left as it is.\n", printed);
	EXPECT_TRUE(std::filesystem::is_directory(
		fRoot.Host("/etc/network.conf/inside")));
	EXPECT_EQ(std::vector<std::string>{ "1 restart" }, fRoot.NetscriptRuns());
	EXPECT_EQ("127.0.0.1", Dotted(device.info.address));
}


// Names and paths that could end their line or their quotes early are
// refused: the file stays as it was and the network is not restarted.
TEST_F(NetworkConfigTest, HostileNamesAreRefused)
{
	struct Case {
		const char*	ifName;
		const char*	devpath;
	} cases[] = {
		{ "ether_0\"\nIF_other_0_TYPE=\"static", "/dev/net/ether/0" },
		{ "ether_0", "/dev/net/ether/0\"\nHOSTNAME=\"forged" },
		{ "ether 0", "/dev/net/ether/0" },
		{ "ether/0", "/dev/net/ether/0" },
		{ "", "/dev/net/ether/0" },
		{ "ether_0", "" },
		{ "ether_0", "/dev/net/ether/0\r" },
		{ "ether_0$(reboot)", "/dev/net/ether/0" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(std::string(test.ifName) + " " + test.devpath);
		fRoot.Write("/etc/network.conf", kOthers);
		PNetworkDevice device = EtherDevice(P_STATIC);
		device.if_name = test.ifName;
		device.devpath = test.devpath;
		testing::internal::CaptureStdout();
		EXPECT_FALSE(device.ApplyChanges());
		std::string printed = testing::internal::GetCapturedStdout();
		EXPECT_NE(std::string::npos, printed.find("nothing is changed"))
			<< printed;
		EXPECT_EQ(kOthers, Conf());
	}
	EXPECT_TRUE(fRoot.NetscriptRuns().empty());

	// Every character that names take is still taken.
	fRoot.Write("/etc/network.conf", kOthers);
	PNetworkDevice device = EtherDevice(P_DHCP);
	device.if_name = "Eth-1.b_0";
	device.devpath = "/dev/net/Eth-1.b/0";
	testing::internal::CaptureStdout();
	EXPECT_TRUE(device.ApplyChanges());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(std::string(kOthers) + "IF_Eth-1.b_0_DEV=\"/dev/net/Eth-1.b/0\"\n"
		"IF_Eth-1.b_0_TYPE=\"dhcp\"\n", Conf());
}


// The whole road with the real restart script: its failure (no such
// interface on this machine) is not the write's.
TEST_F(NetworkConfigTest, RealRestartScriptRuns)
{
	fRoot.InstallRealTool("Netscript", "/boot/beos/system/boot");
	fRoot.Write("/etc/network.conf", "");
	PNetworkDevice device = EtherDevice(P_STATIC);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(device.ApplyChanges());
	testing::internal::GetCapturedStdout();
	EXPECT_EQ("IF_ether_0_DEV=\"/dev/net/ether/0\"\n"
		"IF_ether_0_TYPE=\"static\"\n"
		"IF_ether_0_IP_ADDR=\"192.168.0.2\"\n"
		"IF_ether_0_IP_MASK=\"255.255.255.0\"\n"
		"IF_ether_0_IP_GW=\"192.168.0.1\"\n", Conf());
}

}
