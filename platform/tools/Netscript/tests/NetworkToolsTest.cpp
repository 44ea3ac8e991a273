// Netscript and dhconfig run for real, each test in a network namespace of
// its own (a pair of linked interfaces, vx0 and vx1, and the loopback), so
// the machine's own interfaces are never touched. Where Linux allows no
// such namespace the tests are skipped.
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The status stays -1 when the program could not be started or did not exit normally, so it never
// equals a real exit status.
struct ToolRun {
	int			status = -1;
	std::string	output;
};


// Looks the program up in PATH and collects its standard output and standard error in one string,
// in the order written.
ToolRun
RunHost(const std::vector<std::string>& arguments)
{
	ToolRun run;
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);

	int ends[2];
	// Close-on-exec drops the pipe's own descriptors in the child, while the copies made on 1 and
	// 2 stay open.
	if (pipe2(ends, O_CLOEXEC) != 0)
		return run;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
	pid_t pid;
	int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// The parent's write end must go before the loop, or read would never report the end of the
	// output.
	close(ends[1]);
	char buffer[4096];
	ssize_t length;
	// The pipe is emptied before waitpid because a child with more output than the pipe holds
	// would block and never exit. After a failed spawn no writer is left and the loop ends at
	// once.
	while ((length = read(ends[0], buffer, sizeof(buffer))) > 0)
		run.output.append(buffer, length);
	close(ends[0]);
	int status;
	if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	return run;
}


// Runs the shell lines in a network namespace of their own, whose /sys
// shows that namespace's interfaces; NETSCRIPT and DHCONFIG name the
// programs. The two linked interfaces are there from the start.
ToolRun
InPrivateNetwork(const std::string& lines)
{
	// The exits 97 and 98 tell a failed setup from a failure in the lines. Otherwise the status is
	// that of the last command, which is what the tests assert to be 0; earlier results have to be
	// echoed to be seen.
	std::string script = "set -u\n"
		"mount -t sysfs sysfs /sys || exit 97\n"
		"ip link add vx0 type veth peer name vx1 || exit 98\n"
		+ lines;
	// The separate mount namespace keeps the new /sys out of the machine's own view. The program
	// paths travel as environment variables, so the script needs no quoting of their contents.
	return RunHost({ "unshare", "--net", "--mount", "--", "env",
		"NETSCRIPT=" + vxtest::BuildBinDir() + "/Netscript",
		"DHCONFIG=" + vxtest::BuildBinDir() + "/dhconfig",
		"sh", "-c", script });
}


// Tries the real setup with a script that does nothing more, so a missing tool, a refused mount
// and a refused link all count as no namespace.
bool
PrivateNetworksWork(std::string* why)
{
	ToolRun probe = InPrivateNetwork("exit 0\n");
	if (probe.status == 0)
		return true;
	*why = "no private network namespace here: " + probe.output;
	return false;
}


class NetworkTools : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string why;
		// Runs before each test; a skip here keeps the test's body from running.
		if (!PrivateNetworksWork(&why))
			GTEST_SKIP() << why;
	}

	void WriteConf(const std::string& text)
	{
		// The temporary stream is closed at the end of the statement, so the text is complete
		// before a program reads it. An earlier file is replaced.
		std::ofstream(fRoot.HostPath("/etc/network.conf")) << text;
	}

	vxtest::TempRoot fRoot;
};


// Only vx0_0 has a device line here. The mask has 24 leading one bits, hence the /24 the tests
// expect.
const char* const kStaticVx0 =
	"# machine settings\n"
	"HOSTNAME=\"box\"\n"
	"IF_vx0_0_DEV=\"/dev/net/vx0/0\"\n"
	"IF_vx0_0_TYPE=\"static\"\n"
	"IF_vx0_0_IP_ADDR=\"10.9.8.7\"\n"
	"IF_vx0_0_IP_MASK=\"255.255.255.0\"\n"
	"IF_vx0_0_IP_GW=\"10.9.8.1\"\n";


TEST_F(NetworkTools, RestartSetsStaticAddressAndGatewayThatDhconfigReports)
{
	WriteConf(kStaticVx0);
	// The first dhconfig run shows that the namespace starts without a default route. The lowest
	// bit of the interface flags means up: 0x1003 & 1 is 1.
	ToolRun run = InPrivateNetwork(
		"\"$DHCONFIG\"\n"
		"\"$NETSCRIPT\" restart; echo \"restart=$?\"\n"
		"ip -4 -o address show dev vx0 | awk '{print \"addr=\" $4}'\n"
		"echo \"up=$(( $(cat /sys/class/net/vx0/flags) & 1 ))\"\n"
		"\"$DHCONFIG\"\n");
	ASSERT_EQ(0, run.status) << run.output;
	EXPECT_EQ("No default gateway.\n"
		"restart=0\n"
		"addr=10.9.8.7/24\n"
		"up=1\n"
		"Default gateway: 10.9.8.1\n", run.output);
}


TEST_F(NetworkTools, DhconfigTakesTheDefaultRouteWithTheLowestMetric)
{
	// Both ends must be up before routes can go through them. The route with metric 10 is added
	// last and still has to win over the one with metric 50, so neither the first route nor the
	// first interface will do.
	ToolRun run = InPrivateNetwork(
		"ip link set vx0 up && ip link set vx1 up\n"
		"ip address add 10.1.0.2/16 dev vx0\n"
		"ip address add 10.2.0.2/16 dev vx1\n"
		"ip route add default via 10.1.0.1 dev vx0 metric 50\n"
		"ip route add default via 10.2.200.1 dev vx1 metric 10\n"
		"\"$DHCONFIG\"\n"
		"\"$DHCONFIG\" extra; echo \"extra=$?\"\n");
	ASSERT_EQ(0, run.status) << run.output;
	EXPECT_EQ("Default gateway: 10.2.200.1\n"
		"usage: " + vxtest::BuildBinDir() + "/dhconfig\n"
		"extra=1\n", run.output);
}


TEST_F(NetworkTools, OffTakesTheInterfaceDownAndAnotherKeepsItsSettings)
{
	// The type is in capitals here and must still be taken as off.
	WriteConf(std::string(kStaticVx0)
		+ "IF_vx1_0_DEV=\"/dev/net/vx1/0\"\n"
		"IF_vx1_0_TYPE=\"OFF\"\n");
	// vx1 starts up with an address, so the zero count and the DOWN state can only come from the
	// restart. Each count passes through sed, whose success hides that grep fails when it counts
	// nothing.
	ToolRun run = InPrivateNetwork(
		"ip link set vx1 up && ip address add 10.5.5.5/8 dev vx1\n"
		"\"$NETSCRIPT\" restart; echo \"restart=$?\"\n"
		"ip -4 -o address show dev vx1 | wc -l | sed 's/^/vx1addrs=/'\n"
		"ip -o link show vx1 | grep -c 'state DOWN' | sed 's/^/vx1down=/'\n"
		"ip -4 -o address show dev vx0 | awk '{print \"addr=\" $4}'\n");
	ASSERT_EQ(0, run.status) << run.output;
	EXPECT_EQ("restart=0\nvx1addrs=0\nvx1down=1\naddr=10.9.8.7/24\n",
		run.output);
}


// A setting that cannot be applied is said and fails the run; the other
// interfaces still take theirs, and the failing one is left as it was.
TEST_F(NetworkTools, BadSettingsAreReportedAndChangeNothingOfTheirInterface)
{
	struct Case {
		const char*	lines;
		const char*	message;
	} cases[] = {
		{ "IF_vx1_0_DEV=\"/dev/net/vx1/0\"\nIF_vx1_0_TYPE=\"static\"\n"
			"IF_vx1_0_IP_ADDR=\"10.6.0.1\"\nIF_vx1_0_IP_MASK=\"255.0.255.0\"\n",
			"Netscript: vx1_0: no valid net mask\n" },
		{ "IF_vx1_0_DEV=\"/dev/net/vx1/0\"\nIF_vx1_0_TYPE=\"static\"\n"
			"IF_vx1_0_IP_ADDR=\"10.6.0.300\"\nIF_vx1_0_IP_MASK=\"255.0.0.0\"\n",
			"Netscript: vx1_0: no valid address\n" },
		{ "IF_vx1_0_DEV=\"/dev/net/vx1/0\"\nIF_vx1_0_TYPE=\"static\"\n"
			"IF_vx1_0_IP_ADDR=\"10.6.0.1\"\nIF_vx1_0_IP_MASK=\"255.0.0.0\"\n"
			"IF_vx1_0_IP_GW=\"gateway\"\n",
			"Netscript: vx1_0: no valid gateway\n" },
		{ "IF_vx1_0_DEV=\"/dev/net/vx1/0\"\nIF_vx1_0_TYPE=\"bridge\"\n",
			"Netscript: vx1_0: unknown type bridge\n" },
		{ "IF_vx1_0_DEV=\"/dev/net/vx1/0\"\n",
			"Netscript: vx1_0: no type set\n" },
		{ "IF_eth7_0_DEV=\"/dev/net/eth7/0\"\nIF_eth7_0_TYPE=\"off\"\n",
			"Netscript: eth7_0: no interface /dev/net/eth7/0\n" },
	};
	// Every case gets a fresh namespace and a rewritten file, so nothing carries over from the one
	// before. A failed ASSERT ends the whole test, not just its case.
	for (const Case& test : cases) {
		SCOPED_TRACE(test.lines);
		WriteConf(std::string(kStaticVx0) + test.lines);
		ToolRun run = InPrivateNetwork(
			"ip link set vx1 up && ip address add 10.5.5.5/8 dev vx1\n"
			"\"$NETSCRIPT\" restart 2>&1; echo \"restart=$?\"\n"
			"ip -4 -o address show dev vx1 | awk '{print \"vx1=\" $4}'\n"
			"ip -4 -o address show dev vx0 | awk '{print \"vx0=\" $4}'\n");
		ASSERT_EQ(0, run.status) << run.output;
		// The status is 1 although vx0 got its address, and vx1 still has the one given before the
		// restart.
		EXPECT_EQ(std::string(test.message)
			+ "restart=1\nvx1=10.5.5.5/8\nvx0=10.9.8.7/24\n", run.output);
	}
}


TEST_F(NetworkTools, DhcpWithoutAClientKeepsTheAddress)
{
	if (access("/usr/sbin/dhclient", X_OK) == 0
		|| access("/sbin/dhclient", X_OK) == 0) {
		GTEST_SKIP() << "a DHCP client is installed; it would ask the LAN";
	}
	// vx1 is the only interface configured, so the failing status comes from the missing client
	// alone.
	WriteConf("IF_vx1_0_DEV=\"/dev/net/vx1/0\"\nIF_vx1_0_TYPE=\"dhcp\"\n");
	ToolRun run = InPrivateNetwork(
		"ip link set vx1 up && ip address add 10.5.5.5/8 dev vx1\n"
		"\"$NETSCRIPT\" restart 2>&1; echo \"restart=$?\"\n"
		"ip -4 -o address show dev vx1 | awk '{print \"vx1=\" $4}'\n");
	ASSERT_EQ(0, run.status) << run.output;
	EXPECT_EQ("Netscript: vx1_0: no DHCP client to ask for an address\n"
		"restart=1\nvx1=10.5.5.5/8\n", run.output);
}


TEST_F(NetworkTools, RestartNeedsItsArgumentAndTheFile)
{
	// No file is written in this test. The first two runs still end with 2, the status for a wrong
	// command line, and only the proper restart gets as far as the missing file and ends with 1.
	ToolRun run = InPrivateNetwork(
		"\"$NETSCRIPT\" 2>/dev/null; echo \"none=$?\"\n"
		"\"$NETSCRIPT\" start 2>/dev/null; echo \"start=$?\"\n"
		"\"$NETSCRIPT\" restart 2>&1; echo \"missing=$?\"\n");
	ASSERT_EQ(0, run.status) << run.output;
	EXPECT_EQ("none=2\nstart=2\n"
		"Netscript: cannot read /etc/network.conf: No such file or directory\n"
		"missing=1\n", run.output);
}

}
