// The dial-up panel inside the running control panel, headless: profiles
// made, loaded, edited and removed through its form, names and values it
// refuses, the connection types, and connecting and disconnecting through
// the platform's real pppconfig, which records each call in its log.
#include "ControlPanelTestSupport.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <StringView.h>
#include <TextControl.h>
#include <private/TestAlerts.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "MainView.h"
#include "ModemConnection.h"
#include "PDialUpConfig.h"
#include "SideBarLayout.h"

using namespace cptest;
using BPrivate::TestAlerts;

namespace {

const char* const kSavedHint
	= "Profile saved to /boot/beos/etc/dialer/<profile_name>";
const char* const kRemoveQuestion = "\tDial-Up Internet\n\n"
	"Are you sure you wish to delete this profile?";
const char* const kLog = "/boot/var/log/pppconfig";


class DialUpPanelTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		TestAlerts::ClearAnswers();
		std::filesystem::create_directories(fRoot.HostPath(kDialerFolder));
		// The platform's own scripts, which are no profiles.
		for (const char* reserved : { "ppp", "defaultscript" })
			Write(std::string(kDialerFolder) + "/" + reserved,
				"#platform\nuser system\n");
		for (const char* port : { "/dev/ports/serial1", "/dev/ports/serial2",
				"/dev/net/eth0" }) {
			Write(port, "");
		}
		Write("/boot/beos/etc/hwabstract", "ports/serial1 \"serial1\"?\n"
			"ports/serial2 \"serial2\"?\nnet/eth0 \"eth0\"?\n");
		std::string tool = fRoot.HostPath("/boot/beos/bin/pppconfig");
		std::filesystem::copy_file(vxtest::BuildBinDir() + "/pppconfig", tool,
			std::filesystem::copy_options::overwrite_existing);
	}

	void Write(const std::string& platformPath, const std::string& text)
	{
		std::string path = fRoot.HostPath(platformPath);
		std::filesystem::create_directories(
			std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}

	std::string Profile(const char* name)
	{
		return fRoot.HostPath(std::string(kDialerFolder) + "/" + name);
	}

	std::set<std::string> DialerEntries()
	{
		std::set<std::string> names;
		for (auto& entry : std::filesystem::directory_iterator(
				fRoot.HostPath(kDialerFolder))) {
			names.insert(entry.path().filename().string());
		}
		return names;
	}

	std::vector<std::string> LogLines()
	{
		std::vector<std::string> lines;
		std::istringstream text(ReadHostFile(fRoot.HostPath(kLog)));
		std::string line;
		while (std::getline(text, line))
			lines.push_back(line);
		return lines;
	}

	vxtest::TempRoot fRoot;
};


// The panel and its controls, found by their labels as a user finds them.
class Panel : public PanelDriver {
public:
	Panel(ControlPanelRun& run)
		:
		PanelDriver(run, kDialUpPanel),
		fPanel(dynamic_cast<PDialUpConfig*>(fPanelView))
	{
		EXPECT_NE(fPanel, nullptr);
	}

	BTextControl* Text(const char* label)
	{
		return dynamic_cast<BTextControl*>(Find(label));
	}

	BMenu* Menu(const char* label)
	{
		BMenuField* field = dynamic_cast<BMenuField*>(Find(label));
		return field != NULL ? field->Menu() : NULL;
	}

	// Clicks into a field, empties it and types the text key by key.
	void Type(const char* label, const char* text)
	{
		SetText(label, "");
		BTextControl* control = Locked([&] { return Text(label); });
		TestDisplay::Click(ScreenCenter(control->TextView()));
		for (const char* c = text; *c != '\0'; c++) {
			char key[2] = { *c, '\0' };
			TestDisplay::TypeKey(key);
		}
		EXPECT_TRUE(TestDisplay::WaitForIdle());
	}

	// Chooses a menu item as a click in the open menu does: marks it
	// and sends its message.
	void Choose(const char* field, const char* item)
	{
		bool found = Locked([&] {
			BMenuItem* chosen = Menu(field)->FindItem(item);
			if (chosen == NULL)
				return false;
			chosen->SetMarked(true);
			if (chosen->Message() != NULL)
				chosen->Invoke();
			return true;
		});
		EXPECT_TRUE(found) << field << " " << item;
		fRun.Settle();
	}

	std::vector<std::string> Items(const char* field)
	{
		return Locked([&] {
			std::vector<std::string> labels;
			BMenu* menu = Menu(field);
			for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++)
				labels.push_back(item->Label());
			return labels;
		});
	}

	std::string Marked(const char* field)
	{
		return Locked([&] {
			BMenuItem* item = Menu(field)->FindMarked();
			return std::string(item != NULL ? item->Label() : "");
		});
	}

	bool Checked(const char* label)
	{
		return Locked([&] {
			return ((BControl*)Find(label))->Value() == B_CONTROL_ON;
		});
	}

	std::string Hint()
	{
		return Locked([&] {
			BView* box = Find("Profiles");
			for (int32 i = 0; BView* child = box->ChildAt(i); i++) {
				if (BStringView* hint = dynamic_cast<BStringView*>(child))
					return std::string(hint->Text());
			}
			return std::string();
		});
	}

	// Waits for the pulse that brings the profile menu to these items.
	bool WaitForProfiles(const std::vector<std::string>& items)
	{
		return WaitFor([&] { return Items("Profiles: ") == items; });
	}

	PDialUpConfig* View() const { return fPanel; }

private:
	PDialUpConfig* fPanel;
};

}


TEST_F(DialUpPanelTest, ProfilesAreMadeLoadedEditedAndRemoved)
{
	testing::internal::CaptureStdout();
	{
		ControlPanelRun run({ "4" });
		Panel panel(run);

		// Only the platform's scripts: no profile, not even "New Profile…".
		EXPECT_EQ(panel.Items("Profiles: "), std::vector<std::string>());
		EXPECT_EQ(panel.Items("Ports: "),
			(std::vector<std::string>{ "serial1", "serial2" }));
		EXPECT_EQ(panel.Items("Type: "),
			(std::vector<std::string>{ "Serial", "PPPOE", "PPTP" }));
		EXPECT_EQ(panel.Items("Speed: ").size(), 5u);
		EXPECT_EQ(panel.Items("Flow: ").size(), 3u);
		EXPECT_EQ(panel.TextOf("Init: "), "AT&Z");
		EXPECT_FALSE(panel.Enabled("Remove"));
		EXPECT_TRUE(panel.Locked([&] {
			return panel.Text("Password: ")->TextView()->IsTypingHidden();
		}));

		panel.Type("Name: ", "Home");
		panel.Type("User: ", "bob smith");
		panel.Type("Password: ", "pa ss#1");
		panel.Type("Phone: ", "5550100");
		panel.Choose("Ports: ", "serial2");
		panel.Choose("Speed: ", "57600");
		panel.Choose("Flow: ", "XON/XOFF (Software)");
		panel.Choose("Type: ", "Serial");
		panel.Click("Auto Dial");
		panel.Click("Save");
		EXPECT_EQ(panel.Hint(), kSavedHint);
		EXPECT_EQ(ReadHostFile(Profile("Home")),
			"#Generated file, do not edit\n"
			"#NAME=\"Home\"\n"
			"ppp_type serial\n"
			"device /dev/ports/serial2\n"
			"user bob smith\n"
			"password pa ss#1\n"
			"phone_number 5550100\n"
			"modeminit AT&Z\n"
			"portspeed 57600\n"
			"flow_control sw\n"
			"autodial 1\n");
		struct stat info;
		ASSERT_EQ(stat(Profile("Home").c_str(), &info), 0);
		EXPECT_EQ(info.st_mode & 07777, 0600u);
		EXPECT_TRUE(TestDisplay::SaveWindowPNG(run.Window(),
			OutputPath("controlpanel-dialup-saved.png").c_str()) == B_OK);

		// The next pulse lists it.
		ASSERT_TRUE(panel.WaitForProfiles(
			{ "New Profile\xE2\x80\xA6", "Home" }));

		panel.Choose("Profiles: ", "New Profile\xE2\x80\xA6");
		for (const char* field : { "Name: ", "User: ", "Password: ", "Phone: ",
				"Init: " }) {
			EXPECT_EQ(panel.TextOf(field), "") << field;
		}
		EXPECT_EQ(panel.Marked("Ports: "), "");
		EXPECT_EQ(panel.Marked("Speed: "), "");
		EXPECT_FALSE(panel.Checked("Auto Dial"));
		EXPECT_FALSE(panel.Enabled("Remove"));

		panel.Choose("Profiles: ", "Home");
		EXPECT_EQ(panel.TextOf("Name: "), "Home");
		EXPECT_EQ(panel.TextOf("User: "), "bob smith");
		EXPECT_EQ(panel.TextOf("Password: "), "pa ss#1");
		EXPECT_EQ(panel.TextOf("Phone: "), "5550100");
		EXPECT_EQ(panel.TextOf("Init: "), "AT&Z");
		EXPECT_EQ(panel.Marked("Ports: "), "serial2");
		EXPECT_EQ(panel.Marked("Speed: "), "57600");
		EXPECT_EQ(panel.Marked("Flow: "), "XON/XOFF (Software)");
		EXPECT_EQ(panel.Marked("Type: "), "Serial");
		EXPECT_TRUE(panel.Checked("Auto Dial"));
		EXPECT_FALSE(panel.Checked("Use Pulse Dial"));
		EXPECT_TRUE(panel.Enabled("Remove"));

		// Saved again under its name: overwritten, the menu unchanged.
		panel.Type("Phone: ", "5550199");
		panel.Click("Use Pulse Dial");
		panel.Click("Save");
		std::string script = ReadHostFile(Profile("Home"));
		EXPECT_NE(script.find("phone_number 5550199\n"), std::string::npos);
		EXPECT_NE(script.find("pulse_dial 1\n"), std::string::npos);
		EXPECT_EQ(panel.Items("Profiles: "),
			(std::vector<std::string>{ "New Profile\xE2\x80\xA6", "Home" }));

		// "No way" keeps the file but clears the form.
		TestAlerts::QueueAnswer("No way");
		panel.Click("Remove");
		ASSERT_EQ(TestAlerts::CountShown(), 1);
		EXPECT_EQ(TestAlerts::ShownText(0), kRemoveQuestion);
		EXPECT_TRUE(std::filesystem::exists(Profile("Home")));
		EXPECT_EQ(panel.TextOf("Name: "), "");
		EXPECT_FALSE(panel.Enabled("Remove"));

		panel.Choose("Profiles: ", "Home");
		TestAlerts::QueueAnswer("Yes");
		panel.Click("Remove");
		ASSERT_EQ(TestAlerts::CountShown(), 2);
		EXPECT_FALSE(std::filesystem::exists(Profile("Home")));
		EXPECT_TRUE(panel.WaitForProfiles({}));
	}
	std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ(printed.find("pa ss#1"), std::string::npos) << printed;
	EXPECT_NE(printed.find("Select 0"), std::string::npos) << printed;
}


TEST_F(DialUpPanelTest, RefusedNamesAndValuesWriteNothing)
{
	ControlPanelRun run({ "4" });
	Panel panel(run);
	std::set<std::string> before = DialerEntries();
	std::string platformScript = ReadHostFile(Profile("ppp"));

	struct Case {
		const char* name;
		const char* user;
		const char* hint;
	} cases[] = {
		{ "", "bob", "You must first enter a name to save\xE2\x80\xA6" },
		{ "a/b", "bob", "** Error occured while trying to save! **" },
		{ "..", "bob", "** Error occured while trying to save! **" },
		{ "ppp", "bob",
			"** That name is the system's own, please choose another **" },
		{ "defaultscript", "bob",
			"** That name is the system's own, please choose another **" },
		{ "-rf", "bob", "** A name cannot begin with \"-\" **" },
		// A pasted line break would add a line of its own to the script.
		{ "Work", "bob\npassword stolen",
			"** User: line breaks and control characters cannot be saved **" },
		{ "Work\nuser x", "bob",
			"** A name cannot hold line breaks or control characters **" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		panel.SetText("Name: ", c.name);
		panel.SetText("User: ", c.user);
		panel.Click("Save");
		EXPECT_EQ(panel.Hint(), c.hint);
		EXPECT_EQ(DialerEntries(), before);
	}
	EXPECT_EQ(ReadHostFile(Profile("ppp")), platformScript);

	// A dialer folder that is gone is a failed save.
	std::filesystem::remove_all(fRoot.HostPath(kDialerFolder));
	panel.SetText("Name: ", "Work");
	panel.SetText("User: ", "bob");
	panel.Click("Save");
	EXPECT_EQ(panel.Hint(), "** Error occured while trying to save! **");
}


TEST_F(DialUpPanelTest, ConnectAndDisconnectRunPPPConfig)
{
	Write(std::string(kDialerFolder) + "/Work",
		"ppp_type serial\ndevice /dev/ports/serial1\nuser bob\n"
		"password hunter2\nphone_number 5550100\n");
	// Put there by hand: a name pppconfig would take for an option, and a
	// script of terminal escapes and keyword look-alikes.
	Write(std::string(kDialerFolder) + "/-h", "user x\n");
	Write(std::string(kDialerFolder) + "/Odd",
		"xuser no\nuser \x1b[31mred\n  device no\ndevice /dev/ports/serial9");
	chmod(Profile("Work").c_str(), 0600);

	ControlPanelRun run({ "4" });
	Panel panel(run);
	std::vector<std::string> items = panel.Items("Profiles: ");
	ASSERT_EQ(items.size(), 4u);
	EXPECT_EQ(items[0], "New Profile\xE2\x80\xA6");

	// Nothing loaded yet: nothing to connect.
	panel.Click("Connect");
	EXPECT_EQ(LogLines(), std::vector<std::string>());

	panel.Choose("Profiles: ", "Odd");
	EXPECT_EQ(panel.TextOf("User: "), "\x1b[31mred");
	EXPECT_EQ(panel.Marked("Ports: "), "");

	panel.Choose("Profiles: ", "-h");
	panel.Click("Connect");
	EXPECT_EQ(panel.Hint(), "** A name cannot begin with \"-\" **");

	panel.Choose("Profiles: ", "Work");
	EXPECT_EQ(panel.Marked("Ports: "), "serial1");
	panel.Click("Connect");
	ASSERT_TRUE(WaitFor([&] { return LogLines().size() == 1; }));
	EXPECT_EQ(LogLines()[0], "up\tWork\tppp0");

	// A cleared form still connects the profile loaded last.
	panel.Choose("Profiles: ", "New Profile\xE2\x80\xA6");
	panel.Click("Connect");
	ASSERT_TRUE(WaitFor([&] { return LogLines().size() == 2; }));
	EXPECT_EQ(LogLines()[1], "up\tWork\tppp1");

	// The third call is waited for: its line is there once the click has
	// been handled; the first two may come in any order.
	panel.Click("Disconnect");
	ASSERT_TRUE(WaitFor([&] { return LogLines().size() == 5; }));
	std::vector<std::string> lines = LogLines();
	std::set<std::string> downs(lines.begin() + 2, lines.end());
	EXPECT_EQ(downs, (std::set<std::string>{ "down\tppp0\tWork",
		"down\tppp1\tWork", "down\tppp2\tnot up" }));
	EXPECT_EQ(ReadHostFile(fRoot.HostPath(kLog)).find("hunter2"),
		std::string::npos);
}


TEST_F(DialUpPanelTest, TheConnectionTypeChoosesThePorts)
{
	ControlPanelRun run({ "4" });
	Panel panel(run);
	EXPECT_TRUE(panel.Enabled("Flow: "));

	panel.Choose("Type: ", "PPPOE");
	ASSERT_TRUE(WaitFor([&] {
		return panel.Items("Ports: ") == std::vector<std::string>{ "eth0" };
	}));
	EXPECT_FALSE(panel.Enabled("Flow: "));
	EXPECT_FALSE(panel.Enabled("Speed: "));
	EXPECT_EQ(panel.TextOf("Init: "), "");

	panel.Choose("Ports: ", "eth0");
	panel.SetText("Name: ", "DSL");
	panel.Click("Save");
	std::string script = ReadHostFile(Profile("DSL"));
	EXPECT_NE(script.find("ppp_type pppoe\ndevice /dev/net/eth0\n"),
		std::string::npos) << script;

	panel.Choose("Type: ", "Serial");
	ASSERT_TRUE(WaitFor([&] {
		return panel.Items("Ports: ")
			== std::vector<std::string>{ "serial1", "serial2" };
	}));
	EXPECT_TRUE(panel.Enabled("Flow: "));
	EXPECT_TRUE(panel.Enabled("Speed: "));
	EXPECT_EQ(panel.TextOf("Init: "), "AT&Z");

	// No port marked: the device is written as "oops".
	panel.SetText("Name: ", "NoPort");
	panel.Click("Save");
	EXPECT_NE(ReadHostFile(Profile("NoPort")).find("device oops\n"),
		std::string::npos);
}


// A profile removed between the scan's count and its reading of the files
// leaves no record behind: the menu and the records hold the profiles that
// were read, and each item loads its own. The first two profiles are pipes
// whose opening waits for this test, so the removal falls exactly between
// the two readings.
TEST_F(DialUpPanelTest, AProfileThatVanishesDuringAScanLeavesNoRecord)
{
	Write(std::string(kDialerFolder) + "/z", "ppp_type pptp\n");
	ControlPanelRun run({ "4" });
	Panel panel(run);
	ASSERT_TRUE(panel.WaitForProfiles({ "New Profile\xE2\x80\xA6", "z" }));

	// All at once for the pulses, which wait for the window.
	ASSERT_TRUE(run.Window()->Lock());
	for (const char* pipe : { "a", "b" })
		EXPECT_EQ(mkfifo(Profile(pipe).c_str(), 0600), 0) << pipe;
	Write(std::string(kDialerFolder) + "/c", "phone_number 111\n");
	Write(std::string(kDialerFolder) + "/d", "phone_number 222\n");
	run.Window()->Unlock();

	// The next pulse counts five profiles and opens "a" first.
	auto openWhenRead = [&](const char* pipe) {
		int end = -1;
		WaitFor([&] {
			end = open(Profile(pipe).c_str(), O_WRONLY | O_NONBLOCK);
			return end >= 0;
		}, 30000000);
		return end;
	};
	int a = openWhenRead("a");
	ASSERT_GE(a, 0);
	std::filesystem::remove(Profile("c"));
	int b = openWhenRead("b");
	close(a);
	ASSERT_GE(b, 0);
	close(b);

	ASSERT_TRUE(panel.WaitForProfiles(
		{ "New Profile\xE2\x80\xA6", "a", "b", "d", "z" }));
	EXPECT_EQ(panel.Locked([&] { return panel.View()->ProfileCount(); }), 4);
	panel.Choose("Profiles: ", "d");
	EXPECT_EQ(panel.TextOf("Name: "), "d");
	EXPECT_EQ(panel.TextOf("Phone: "), "222");
	panel.Choose("Profiles: ", "z");
	EXPECT_EQ(panel.TextOf("Name: "), "z");
	EXPECT_EQ(panel.Marked("Type: "), "PPTP");
	EXPECT_EQ(panel.Locked([&] { return panel.View()->SelectedProfile(); }), 3);
}
