// On a root made by scripts/make-root, the boot script that runs after a
// login publishes the machine's network interfaces and serial ports where
// the networking and dial-up panels look for them, and changes none of the
// machine's settings. The machine here is a private network of the test's
// own with one interface, and serial hardware of its own in the tty class
// that Linux shows.
#include "ControlPanelTestSupport.h"

#include <MenuField.h>
#include <MenuItem.h>
#include <OutlineListView.h>
#include <Roster.h>

#include <Command.h>
#include <PrivateNetwork.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "MainView.h"
#include "PDialUpConfig.h"
#include "PNetworkPrefs.h"
#include "SideBarLayout.h"

extern char** environ;

using namespace cptest;
namespace fs = std::filesystem;

namespace {

const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";


class MachineDevicesTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string why;
		if (!vxtest::EnterPrivateNetwork(&why))
			GTEST_SKIP() << why;
		std::string output;
		ASSERT_TRUE(vxtest::RunIp({ "link", "add", "vx0", "type", "veth",
			"peer", "name", "vx1" }, &output)) << output;
		ASSERT_TRUE(vxtest::RunIp({ "address", "add", "10.9.7.1/24", "dev",
			"vx0" }, &output)) << output;

		// Serial hardware: ttyS2 has a chip, ttyS0 none (type 0), and a USB
		// adapter.
		ASSERT_EQ(0, mount("tmpfs", "/sys/class/tty", "tmpfs", 0,
			"mode=0755"));
		for (const char* port : { "ttyS0", "ttyS2", "ttyUSB1" }) {
			fs::create_directories(std::string("/sys/class/tty/") + port
				+ "/device");
		}
		std::ofstream("/sys/class/tty/ttyS0/type") << "0\n";
		std::ofstream("/sys/class/tty/ttyS2/type") << "4\n";

		fMade = fRoot.Path() + "/made";
		ASSERT_TRUE(vxtest::MakeRoot(fMade, &output)) << output;
		ASSERT_EQ(setenv("VORNIX_ROOT", fMade.c_str(), 1), 0);
		std::ofstream(fMade + "/boot/beos/etc/network.conf")
			<< "HOSTNAME=\"box\"\n";
		// The launch bar is not wanted here.
		fs::remove_all(fMade + "/boot/home/config/be/Startup");
	}

	// The boot script as a login runs it; what it starts (the desktop)
	// goes on without it and keeps no descriptor of ours.
	bool RunBootScript()
	{
		std::string program = fMade + "/boot/beos/system/boot/MUSBoot";
		std::string output = fMade + "/boot/var/tmp/MUSBoot.out";
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
			output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
		posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO,
			STDERR_FILENO);
		char* argv[] = { program.data(), NULL };
		pid_t pid;
		int spawned = posix_spawn(&pid, program.c_str(), &actions, NULL, argv,
			environ);
		posix_spawn_file_actions_destroy(&actions);
		if (spawned != 0)
			return false;
		int status;
		return waitpid(pid, &status, 0) == pid && WIFEXITED(status)
			&& WEXITSTATUS(status) == 0;
	}

	std::string Addresses()
	{
		std::string output;
		vxtest::RunIp({ "-4", "-o", "address", "show" }, &output);
		return output;
	}

	vxtest::TempRoot fRoot;
	std::string fMade;
};

}


TEST_F(MachineDevicesTest, TheBootScriptPublishesWhatThePanelsList)
{
	std::string addresses = Addresses();
	// Run as after a login; the desktop it starts is ended below.
	EXPECT_TRUE(RunBootScript());

	EXPECT_TRUE(fs::exists(fMade + "/dev/net/vx0/0"));
	EXPECT_TRUE(fs::exists(fMade + "/dev/net/vx1/0"));
	EXPECT_FALSE(fs::exists(fMade + "/dev/net/lo"));
	EXPECT_EQ(fs::read_symlink(fMade + "/dev/ports/serial3"), "/dev/ttyS2");
	EXPECT_EQ(fs::read_symlink(fMade + "/dev/ports/ttyUSB1"), "/dev/ttyUSB1");
	EXPECT_FALSE(fs::exists(fMade + "/dev/ports/serial1"));
	// Nothing of the machine's own settings changed.
	EXPECT_EQ(ReadHostFile(fMade + "/boot/beos/etc/network.conf"),
		"HOSTNAME=\"box\"\n");
	EXPECT_EQ(Addresses(), addresses);

	// Published again at the next login: nothing doubles.
	std::string names = ReadHostFile(fMade + "/boot/beos/etc/hwabstract");
	EXPECT_TRUE(RunBootScript());
	EXPECT_EQ(ReadHostFile(fMade + "/boot/beos/etc/hwabstract"), names);

	ControlPanelRun run({ "3" });
	app_info info;
	if (be_roster->GetAppInfo(kDesktopSignature, &info) == B_OK)
		kill(info.team, SIGTERM);

	PanelDriver network(run, kNetworkPanel);
	std::vector<std::string> lines = network.Locked([&] {
		std::vector<std::string> lines;
		BOutlineListView* list = dynamic_cast<PNetworkPrefs*>(
			run.MainView()->PanelAt(kNetworkPanel))->DeviceList();
		for (int32 i = 0; i < list->FullListCountItems(); i++) {
			BStringItem* item = dynamic_cast<BStringItem*>(
				list->FullListItemAt(i));
			lines.push_back(item != NULL ? item->Text() : "?");
		}
		return lines;
	});
	EXPECT_NE(std::find(lines.begin(), lines.end(), "vx0"), lines.end())
		<< testing::PrintToString(lines);
	EXPECT_EQ(std::find(lines.begin(), lines.end(), "No Devices"),
		lines.end()) << testing::PrintToString(lines);

	PanelDriver dialUp(run, kDialUpPanel);
	std::vector<std::string> ports = dialUp.Locked([&] {
		std::vector<std::string> labels;
		BMenu* menu = dynamic_cast<BMenuField*>(dialUp.Find("Ports: "))
			->Menu();
		for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++)
			labels.push_back(item->Label());
		return labels;
	});
	EXPECT_EQ(ports, (std::vector<std::string>{ "serial3", "ttyUSB1" }));
}
