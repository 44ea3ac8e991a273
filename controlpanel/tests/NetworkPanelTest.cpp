// The networking panel inside the running control panel, headless, in a
// network of the test's own: a pair of linked interfaces, vx0 here and vx1
// in a second network that answers pings. The panel lists the interfaces,
// configures vx0 by hand through the real Netscript, reverts and disables
// it, follows ping traffic in its statistics box and starts Boneyard. The
// configuration file is read back by a real shell. Where Linux allows no
// private network the tests are skipped.
#include "ControlPanelTestSupport.h"

#include <Box.h>
#include <Button.h>
#include <List.h>
#include <ListItem.h>
#include <OutlineListView.h>
#include <RadioButton.h>
#include <Roster.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <private/AppInstall.h>
#include <private/TestAlerts.h>

#include <Command.h>
#include <DataDecoders.h>
#include <PrivateNetwork.h>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PConInfoView.h"
#include "PNetworkPrefs.h"
#include "PTextControl.h"
#include "SideBarLayout.h"

using namespace cptest;
using BPrivate::TestAlerts;

namespace {

const char* const kBoneyardSignature = "application/x-vnd.Be-BONE";
const char* const kConf = "/boot/beos/etc/network.conf";


std::string
LinuxValue(const std::string& path)
{
	std::ifstream in(path);
	std::string value;
	in >> value;
	return value;
}


uint64
LinuxCounter(const char* interface, const char* counter)
{
	std::string value = LinuxValue(std::string("/sys/class/net/") + interface
		+ "/statistics/" + counter);
	return value.empty() ? 0 : std::stoull(value);
}


class NetworkPanelTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		TestAlerts::ClearAnswers();
		std::string why;
		if (!vxtest::EnterPrivateNetwork(&why))
			GTEST_SKIP() << why;
		fPrivate = true;
		// The second network's name lives in a /run of this test's own.
		ASSERT_EQ(0, mount("tmpfs", "/run", "tmpfs", 0, "mode=0755"));
		std::string output;
		for (const std::vector<std::string>& command :
				std::vector<std::vector<std::string>>{
					{ "link", "add", "vx0", "type", "veth", "peer", "name",
						"vx1" },
					{ "netns", "add", "peer" },
					{ "link", "set", "vx1", "netns", "peer" },
					{ "-n", "peer", "address", "add", "10.9.8.2/24", "dev",
						"vx1" },
					{ "-n", "peer", "link", "set", "vx1", "up" },
				}) {
			ASSERT_TRUE(vxtest::RunIp(command, &output)) << output;
		}

		// vx0's driver folder and one of a card this machine lacks.
		for (const char* driver : { "vx0", "eth9" }) {
			std::filesystem::create_directories(fRoot.HostPath(
				std::string("/dev/net/") + driver + "/0"));
		}
		WriteConf("# machine settings\nHOSTNAME=\"box\"\n"
			"IF_vx0_0_DEV=\"/dev/net/vx0/0\"\nIF_vx0_0_TYPE=\"off\"\n");
		Install("Netscript", "/boot/beos/system/boot");
		Install("dhconfig", "/boot/beos/bin");
		ASSERT_EQ(B_OK, BPrivate::InstallApplication(
			(vxtest::BuildBinDir() + "/Boneyard").c_str(),
			"/boot/beos/preferences", kBoneyardSignature, B_MULTIPLE_LAUNCH));
	}

	void TearDown() override
	{
		// The second network goes with this process; its name in /run too.
		if (fPrivate)
			vxtest::RunIp({ "netns", "delete", "peer" });
	}

	void Install(const char* tool, const char* folder)
	{
		std::string target = fRoot.HostPath(std::string(folder) + "/" + tool);
		std::filesystem::create_directories(
			std::filesystem::path(target).parent_path());
		std::filesystem::copy_file(vxtest::BuildBinDir() + "/" + tool, target,
			std::filesystem::copy_options::overwrite_existing);
	}

	void WriteConf(const std::string& text)
	{
		std::string path = fRoot.HostPath(kConf);
		std::filesystem::create_directories(
			std::filesystem::path(path).parent_path());
		std::ofstream(path) << text;
	}

	// What a real shell makes of the configuration file's interface keys.
	std::string ShellReadsConf()
	{
		std::string output;
		EXPECT_TRUE(vxtest::RunCommand({ "sh", "-c",
			"cd \"$1\" && . ./network.conf && printf '%s|%s|%s|%s|%s|%s' "
			"\"$HOSTNAME\" \"$IF_vx0_0_DEV\" \"$IF_vx0_0_TYPE\" "
			"\"${IF_vx0_0_IP_ADDR-}\" \"${IF_vx0_0_IP_MASK-}\" "
			"\"${IF_vx0_0_IP_GW-}\"", "sh",
			std::filesystem::path(fRoot.HostPath(kConf)).parent_path()
				.string() }, {}, &output)) << output;
		return output;
	}

	std::string LinuxAddress()
	{
		std::string output;
		vxtest::RunIp({ "-4", "-o", "address", "show", "dev", "vx0" },
			&output);
		std::istringstream words(output);
		std::string word;
		while (words >> word) {
			if (word == "inet" && words >> word)
				return word;
		}
		return "";
	}

	vxtest::TempRoot fRoot;
	bool fPrivate = false;
};


// The panel and its controls, as a user finds them.
class NetPanel : public PanelDriver {
public:
	NetPanel(ControlPanelRun& run)
		:
		PanelDriver(run, kNetworkPanel),
		fPanel(dynamic_cast<PNetworkPrefs*>(fPanelView))
	{
		EXPECT_NE(fPanel, nullptr);
	}

	PNetworkPrefs* Panel() const { return fPanel; }

	std::vector<std::string> Lines()
	{
		return Locked([&] {
			std::vector<std::string> lines;
			BOutlineListView* list = fPanel->DeviceList();
			for (int32 i = 0; i < list->CountItems(); i++) {
				BStringItem* item = dynamic_cast<BStringItem*>(
					list->ItemAt(i));
				lines.push_back(item != NULL ? item->Text() : "?");
			}
			return lines;
		});
	}

	int32 Selection()
	{
		return Locked([&] {
			return fPanel->DeviceList()->CurrentSelection();
		});
	}

	// Clicks a row of the list as a user does.
	void ClickLine(int32 row)
	{
		BPoint where = Locked([&] {
			BOutlineListView* list = fPanel->DeviceList();
			BRect frame = list->ItemFrame(row);
			return list->ConvertToScreen(BPoint(frame.left + 40,
				floorf((frame.top + frame.bottom) / 2)));
		});
		TestDisplay::Click(where);
		fRun.Settle();
	}

	int32 Row(const std::string& text, int32 from = 0)
	{
		std::vector<std::string> lines = Lines();
		for (int32 i = from; i < (int32)lines.size(); i++) {
			if (lines[i] == text)
				return i;
		}
		return -1;
	}

	bool Shown(const char* label)
	{
		return Locked([&] {
			BView* view = Find(label);
			return view != NULL && !view->IsHidden(fPanel);
		});
	}

	bool On(const char* label)
	{
		return Locked([&] {
			BControl* control = dynamic_cast<BControl*>(Find(label));
			return control != NULL && control->Value() == B_CONTROL_ON;
		});
	}

	PTextControl* Address(const char* label)
	{
		BView* settings = Find("Settings");
		for (int32 i = 0; settings != NULL && settings->ChildAt(i); i++) {
			PTextControl* control = dynamic_cast<PTextControl*>(
				settings->ChildAt(i));
			if (control == NULL)
				continue;
			BView* name = control->FindView("fL");
			BStringView* text = dynamic_cast<BStringView*>(name);
			if (text != NULL && strcmp(text->Text(), label) == 0)
				return control;
		}
		return NULL;
	}

	std::string AddressText(const char* label)
	{
		return Locked([&] {
			PTextControl* control = Address(label);
			std::string text;
			for (int32 i = 0; control != NULL && i < 4; i++) {
				if (i > 0)
					text += ".";
				text += control->FieldAt(i)->Text();
			}
			return text;
		});
	}

	bool AddressEnabled(const char* label)
	{
		return Locked([&] {
			PTextControl* control = Address(label);
			return control != NULL && control->FieldAt(0)->IsEnabled();
		});
	}

	// Clicks into each field of an address control and types its byte.
	void TypeAddress(const char* label, const char* dotted)
	{
		std::vector<std::string> bytes;
		std::istringstream parts(dotted);
		std::string part;
		while (std::getline(parts, part, '.'))
			bytes.push_back(part);
		ASSERT_EQ(4u, bytes.size());
		for (int32 i = 0; i < 4; i++) {
			BTextView* text = Locked([&] {
				BTextControl* field = Address(label)->FieldAt(i);
				field->SetText("");
				return field->TextView();
			});
			TestDisplay::Click(ScreenCenter(text));
			for (char c : bytes[i]) {
				char key[2] = { c, '\0' };
				TestDisplay::TypeKey(key);
			}
		}
		EXPECT_TRUE(TestDisplay::WaitForIdle());
	}

	// Where the statistics box sits and what it last showed.
	BView* StatisticsParent()
	{
		return Locked([&] { return fPanel->ConInfo()->Parent(); });
	}

	PNetworkDevice ShownDevice()
	{
		return Locked([&] { return fPanel->ConInfo()->ShownDevice(); });
	}

private:
	PNetworkPrefs* fPanel;
};


TEST_F(NetworkPanelTest, ConfigureApplyRevertAndDisable)
{
	ControlPanelRun run({ "3" });
	NetPanel panel(run);
	ASSERT_TRUE(WaitFor([&] {
		return panel.Locked([&] { return panel.Panel()->ListFilled(); });
	}));

	// The driver folder's order; vx0 is off, eth9 has no line at all.
	std::vector<std::string> names = panel.Locked([&] {
		std::vector<std::string> names;
		for (int32 i = 0; i < panel.Panel()->DeviceCount(); i++)
			names.push_back(panel.Panel()->Devices()[i].name.String());
		return names;
	});
	ASSERT_EQ(2u, names.size());
	std::vector<std::string> expected;
	for (const std::string& name : names) {
		expected.insert(expected.end(), { name, "Configure", "(unset)" });
	}
	EXPECT_EQ(expected, panel.Lines());
	// Nothing configured: nothing selected, the settings hidden.
	EXPECT_EQ(-1, panel.Selection());
	EXPECT_FALSE(panel.Shown("Settings"));
	EXPECT_FALSE(panel.Shown("Apply"));

	// "Configure" under vx0 shows its settings, the statistics box in them.
	int32 vx0 = panel.Row("vx0");
	ASSERT_GE(vx0, 0);
	panel.ClickLine(vx0 + 1);
	EXPECT_TRUE(panel.Shown("Settings"));
	EXPECT_TRUE(panel.Shown("Options"));
	EXPECT_TRUE(panel.Shown("Apply"));
	EXPECT_TRUE(panel.On("Disable"));
	EXPECT_FALSE(panel.AddressEnabled("IP Address:"));
	EXPECT_FALSE(panel.Enabled("Test"));
	EXPECT_EQ(panel.Locked([&] { return panel.Find("Settings"); }),
		panel.StatisticsParent());

	// Manual: the fields open; the addresses are typed and applied.
	panel.Click("Manual");
	EXPECT_TRUE(panel.On("Manual"));
	EXPECT_TRUE(panel.AddressEnabled("IP Address:"));
	EXPECT_FALSE(panel.Enabled("Test"));
	panel.TypeAddress("IP Address:", "10.9.8.7");
	panel.TypeAddress("Net Mask:", "255.255.255.0");
	panel.TypeAddress("Gateway:", "10.9.8.1");
	testing::internal::CaptureStdout();
	panel.Click("Apply");
	testing::internal::GetCapturedStdout();

	EXPECT_EQ("box|/dev/net/vx0/0|static|10.9.8.7|255.255.255.0|10.9.8.1",
		ShellReadsConf());
	EXPECT_EQ("10.9.8.7/24", LinuxAddress());
	// The next pulses bring the list to the live address and the type.
	EXPECT_TRUE(WaitFor([&] {
		return panel.Row("10.9.8.7", vx0) == vx0 + 2
			&& panel.Row("Static", vx0) == vx0 + 3;
	})) << testing::PrintToString(panel.Lines());
	// The lines built anew select "Configure" again, which shows the
	// record's settings once more.
	run.Settle();
	EXPECT_EQ(vx0 + 1, panel.Selection());

	// Typing over the fields and Revert: the device's settings come back.
	panel.TypeAddress("IP Address:", "1.2.3.4");
	EXPECT_EQ("1.2.3.4", panel.AddressText("IP Address:"));
	panel.Click("Revert");
	EXPECT_EQ("10.9.8.7", panel.AddressText("IP Address:"));
	EXPECT_EQ("255.255.255.0", panel.AddressText("Net Mask:"));
	EXPECT_EQ("10.9.8.1", panel.AddressText("Gateway:"));
	EXPECT_TRUE(panel.On("Manual"));

	// Disable: the fields read nothing; applied, the address lines go and
	// Linux takes the interface down.
	panel.Click("Disable");
	EXPECT_EQ("0.0.0.0", panel.AddressText("IP Address:"));
	EXPECT_FALSE(panel.AddressEnabled("Net Mask:"));
	testing::internal::CaptureStdout();
	panel.Click("Apply");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ("box|/dev/net/vx0/0|off|||", ShellReadsConf());
	EXPECT_EQ("", LinuxAddress());
	EXPECT_TRUE(WaitFor([&] {
		return panel.Row("(unset)", vx0) == vx0 + 2;
	})) << testing::PrintToString(panel.Lines());
	// The other interface's and the machine's lines kept their place.
	std::string conf = ReadHostFile(fRoot.HostPath(kConf));
	EXPECT_EQ(0u, conf.find("# machine settings\nHOSTNAME=\"box\"\n"));
}


TEST_F(NetworkPanelTest, StatisticsFollowPings)
{
	WriteConf("IF_vx0_0_DEV=\"/dev/net/vx0/0\"\nIF_vx0_0_TYPE=\"static\"\n"
		"IF_vx0_0_IP_ADDR=\"10.9.8.7\"\nIF_vx0_0_IP_MASK=\"255.255.255.0\"\n"
		"IF_vx0_0_IP_GW=\"10.9.8.1\"\n");
	std::string output;
	ASSERT_TRUE(vxtest::RunCommand({ fRoot.HostPath(
		"/boot/beos/system/boot/Netscript"), "restart" }, {}, &output))
		<< output;

	ControlPanelRun run({ "3" });
	NetPanel panel(run);
	// The configured interface's line is selected at once, and the box in
	// the panel shows it.
	int32 vx0 = -1;
	ASSERT_TRUE(WaitFor([&] {
		vx0 = panel.Row("vx0");
		return vx0 >= 0 && panel.Selection() == vx0;
	})) << testing::PrintToString(panel.Lines());
	EXPECT_EQ(panel.Panel(), panel.StatisticsParent());
	ASSERT_TRUE(WaitFor([&] { return panel.ShownDevice().name == "vx0"; }));
	EXPECT_EQ("10.9.8.7", std::string(ConvertIPToString(
		panel.ShownDevice().info.address).String()));

	int64 sent = panel.ShownDevice().info.sent;
	int64 received = panel.ShownDevice().info.rcvd;
	ASSERT_TRUE(vxtest::RunCommand({ "ping", "-c", "5", "-i", "0.2", "-s",
		"1000", "-W", "5", "10.9.8.2" }, {}, &output)) << output;
	// Five echoes of 1,028 bytes out and five back, at least.
	EXPECT_TRUE(WaitFor([&] {
		PNetworkDevice shown = panel.ShownDevice();
		return shown.info.sent >= sent + 5 * 1028
			&& shown.info.rcvd >= received + 5 * 1028;
	}, 20000000));
	PNetworkDevice shown = panel.ShownDevice();
	EXPECT_LE(shown.info.sent, (int64)LinuxCounter("vx0", "tx_bytes"));
	EXPECT_LE(shown.info.rcvd, (int64)LinuxCounter("vx0", "rx_bytes"));
	TestDisplay::SaveWindowPNG(run.Window(), OutputPath(
		"network-panel-statistics.png").c_str());

	// Double clicks (invocations) fold an interface and open it again.
	auto invoke = [&](int32 row) {
		panel.Locked([&] {
			BOutlineListView* list = panel.Panel()->DeviceList();
			BMessage invoked(kNetListInvoked);
			invoked.AddInt32("index", row);
			list->Invoke(&invoked);
			return 0;
		});
		run.Settle();
	};
	size_t lines = panel.Lines().size();
	invoke(vx0);
	EXPECT_EQ(lines - 3, panel.Lines().size());
	invoke(vx0);
	EXPECT_EQ(lines, panel.Lines().size());
	invoke(vx0 + 1);
	EXPECT_EQ(lines, panel.Lines().size());
}


TEST_F(NetworkPanelTest, AdvancedStartsBoneyardAndFailuresAreSaid)
{
	ControlPanelRun run({ "3" });
	NetPanel panel(run);
	ASSERT_TRUE(WaitFor([&] {
		return panel.Locked([&] { return panel.Panel()->ListFilled(); });
	}));
	int32 vx0 = panel.Row("vx0");
	panel.ClickLine(vx0 + 1);

	// Each press starts one more.
	panel.Click("Advanced");
	panel.Click("Advanced");
	BList teams;
	EXPECT_TRUE(WaitFor([&] {
		teams.MakeEmpty();
		be_roster->GetAppList(kBoneyardSignature, &teams);
		return teams.CountItems() == 2;
	})) << teams.CountItems();
	for (int32 i = 0; i < teams.CountItems(); i++) {
		BMessenger boneyard(kBoneyardSignature,
			(team_id)(intptr_t)teams.ItemAt(i));
		boneyard.SendMessage(B_QUIT_REQUESTED);
	}
	EXPECT_TRUE(WaitFor([&] { return !be_roster->IsRunning(
		kBoneyardSignature); }));

	// A configuration file that cannot be written: the warning, unasked.
	std::filesystem::remove(fRoot.HostPath(kConf));
	std::filesystem::create_directories(fRoot.HostPath(kConf) + "/inside");
	int32 shown = TestAlerts::CountShown();
	testing::internal::CaptureStdout();
	panel.Click("Apply");
	testing::internal::GetCapturedStdout();
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	EXPECT_EQ(shown + 1, TestAlerts::CountShown());
	EXPECT_EQ("\tControl Panel\n\nAn error occured while trying to use your "
		"settings\n ", std::string(TestAlerts::Text().String()));
	EXPECT_EQ("Ouch", std::string(TestAlerts::ButtonLabel(0).String()));
	EXPECT_EQ(B_OK, TestAlerts::Press("Ouch"));
}

}
