// Dial-up profiles: the words of their values, the script written for a
// profile and read back from its file, hostile and broken scripts, and the
// names and values that are never written.
#include <gtest/gtest.h>

#include <Entry.h>

#include <TempRoot.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ControlPanelTestSupport.h"
#include "FileOperations.h"
#include "ModemConnection.h"

using cptest::ReadHostFile;

namespace {

void
ExpectSameProfile(const PCModemConnection& got,
	const PCModemConnection& expected)
{
	EXPECT_EQ(got.name, expected.name);
	EXPECT_EQ(got.type, expected.type);
	EXPECT_EQ(got.device, expected.device);
	EXPECT_EQ(got.user, expected.user);
	EXPECT_EQ(got.password, expected.password);
	EXPECT_EQ(got.modeminit, expected.modeminit);
	EXPECT_EQ(got.phone, expected.phone);
	EXPECT_EQ(got.portspeed, expected.portspeed);
	EXPECT_EQ(got.autodial, expected.autodial);
	EXPECT_EQ(got.flow_control, expected.flow_control);
	EXPECT_EQ(got.pulse_dial, expected.pulse_dial);
	EXPECT_EQ(got.filled, expected.filled);
}


class DialUpProfileTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(fRoot.HostPath(kDialerFolder));
	}

	std::string ProfilePath(const char* name)
	{
		return std::string(kDialerFolder) + "/" + name;
	}

	// A record read as the panel reads a profile: the file's text given
	// to the reader.
	PCModemConnection Read(const char* name)
	{
		PCModemConnection profile;
		std::string path = ProfilePath(name);
		EXPECT_EQ(BEntry(path.c_str()).GetRef(&profile.ref), B_OK);
		profile.ParseScript(ReadFile(path.c_str()));
		return profile;
	}

	PCModemConnection Parse(const std::string& text, const char* name = "isp")
	{
		std::ofstream(fRoot.HostPath(ProfilePath(name)), std::ios::binary)
			<< text;
		return Read(name);
	}

	vxtest::TempRoot fRoot;
};

}


TEST(DialUpWords, ValuesWordsAndLabels)
{
	struct Case {
		uint32 value;
		const char* word;
		const char* label;
	} cases[] = {
		{ 0, "unset", "" },
		{ 1, "serial", "Serial" },
		{ 2, "pppoe", "PPPOE" },
		{ 3, "pptp", "PPTP" },
		{ 4, "hw", "RTS / CTS (Hardware)" },
		{ 5, "sw", "XON/XOFF (Software)" },
		{ 6, "none", "None" },
		{ 7, "", "" },
		{ 9600, "9600", "" },
		{ 57600, "57600", "" },
		{ 115200, "115200", "" },
		{ 300, "", "" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.value);
		EXPECT_STREQ(StringEnum(c.value), c.word);
		EXPECT_STREQ(StringEnum(c.value, true), c.label);
		// Every word and label reads back as its value, "unset" as 0.
		if (c.word[0] != '\0') {
			EXPECT_EQ(EnumString(c.word), c.value);
		}
		if (c.label[0] != '\0') {
			EXPECT_EQ(EnumString(c.label), c.value);
		}
	}

	struct Word {
		const char* text;
		uint32 value;
	} words[] = {
		{ "on", 1 }, { "1", 1 }, { "PPPOE", 2 }, { "PppOE", 0 },
		{ "SERIAL", 0 }, { "off", 0 }, { "0", 0 }, { "", 0 }, { "300", 0 },
		{ " hw", 0 },
	};
	for (const Word& w : words)
		EXPECT_EQ(EnumString(w.text), w.value) << "\"" << w.text << "\"";
}


TEST(DialUpWords, ReservedAndRefusedNames)
{
	for (const char* name : { "boneyard-ppp", "defaultscript", "example-ppp",
			"example-pppoe", "ppp" }) {
		EXPECT_TRUE(Filter(name)) << name;
		EXPECT_NE(ProfileNameProblem(name), nullptr) << name;
	}
	for (const char* name : { "PPP", "ppp2", "pppoe", "example", "My ISP",
			"x-y", "caf\xC3\xA9" }) {
		EXPECT_FALSE(Filter(name)) << name;
		EXPECT_EQ(ProfileNameProblem(name), nullptr) << name;
	}
	struct Case {
		const char* name;
		const char* problem;
	} refused[] = {
		{ "", "You must first enter a name to save\xE2\x80\xA6" },
		{ "a/b", "** Error occured while trying to save! **" },
		{ "..", "** Error occured while trying to save! **" },
		{ ".", "** Error occured while trying to save! **" },
		{ "-h", "** A name cannot begin with \"-\" **" },
		{ "--remove", "** A name cannot begin with \"-\" **" },
		{ "isp\nuser x",
			"** A name cannot hold line breaks or control characters **" },
		{ "isp\t", "** A name cannot hold line breaks or control characters **" },
	};
	for (const Case& c : refused)
		EXPECT_STREQ(ProfileNameProblem(c.name), c.problem) << c.name;
}


TEST_F(DialUpProfileTest, ScriptsOfEmptyAndFullRecords)
{
	PCModemConnection empty;
	EXPECT_EQ(std::string(empty.CreateScript().String()),
		"#Generated file, do not edit\n#NAME=\"\"\nppp_type unset\ndevice \n");

	PCModemConnection full;
	full.name = "Home";
	full.type = kTypeSerial;
	full.device = "/dev/ports/serial1";
	full.user = "bob";
	full.password = "s3cret";
	full.phone = "5550100";
	full.modeminit = "AT&Z";
	full.portspeed = 57600;
	full.flow_control = kFlowSoftware;
	full.autodial = true;
	full.pulse_dial = true;
	EXPECT_EQ(std::string(full.CreateScript().String()),
		"#Generated file, do not edit\n"
		"#NAME=\"Home\"\n"
		"ppp_type serial\n"
		"device /dev/ports/serial1\n"
		"user bob\n"
		"password s3cret\n"
		"phone_number 5550100\n"
		"modeminit AT&Z\n"
		"portspeed 57600\n"
		"flow_control sw\n"
		"autodial 1\n"
		"pulse_dial 1\n");
}


TEST_F(DialUpProfileTest, ProfilesComeBackFromTheirFilesAsWritten)
{
	struct Case {
		const char* name;
		uint32 type;
		const char* device;
		const char* user;
		const char* password;
		const char* phone;
		const char* init;
		int32 speed;
		uint32 flow;
		bool autodial;
		bool pulse;
	} cases[] = {
		{ "modem", kTypeSerial, "/dev/ports/serial1", "bob", "pw", "5550100",
			"AT&Z", 115200, kFlowHardware, true, false },
		{ "dsl", kTypePPPoE, "/dev/net/eth0", "bob@isp", "pw", "", "", 9600,
			kFlowSoftware, false, true },
		{ "vpn", kTypePPTP, "", "", "", "", "", 38400, kFlowNone, false,
			false },
		// Blanks and "#" inside values stay; so does a leading blank.
		{ "spaces", kTypeSerial, "/dev/ports/serial 2", "Bob Smith",
			"pass word #1", "555 0100", "ATZ #note", 19200, kFlowHardware,
			true, true },
		{ "edges", kValueUnset, "/dev/ports/serial1", " lead", "trail ",
			"#5", "AT\xC3\xA9", 57600, kValueUnset, false, false },
		// A value that holds another keyword does not hide its line.
		{ "keywords", kTypeSerial, "/dev/ports/user x",
			"password nothing", "device", "user", "portspeed 9600", 115200,
			kFlowHardware, false, false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		PCModemConnection profile;
		profile.name = "the name inside";
		profile.type = c.type;
		profile.device = c.device;
		profile.user = c.user;
		profile.password = c.password;
		profile.phone = c.phone;
		profile.modeminit = c.init;
		profile.portspeed = c.speed;
		profile.flow_control = c.flow;
		profile.autodial = c.autodial;
		profile.pulse_dial = c.pulse;
		profile.filled = true;

		std::string path = ProfilePath(c.name);
		ASSERT_EQ(WriteProfileScript(profile, path.c_str()), B_OK);
		struct stat info;
		ASSERT_EQ(stat(fRoot.HostPath(path).c_str(), &info), 0);
		EXPECT_EQ(info.st_mode & 07777, 0600u);

		PCModemConnection read = Read(c.name);
		// The name is the file's.
		profile.name = c.name;
		ExpectSameProfile(read, profile);
	}
}


TEST_F(DialUpProfileTest, RewritingAnOpenProfileNarrowsItsMode)
{
	std::string path = ProfilePath("shared");
	std::ofstream(fRoot.HostPath(path)) << "user old\npassword old\n";
	chmod(fRoot.HostPath(path).c_str(), 0644);

	PCModemConnection profile;
	profile.user = "new";
	profile.password = "new secret";
	ASSERT_EQ(WriteProfileScript(profile, path.c_str()), B_OK);
	struct stat info;
	ASSERT_EQ(stat(fRoot.HostPath(path).c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 0600u);
	EXPECT_EQ(ReadHostFile(fRoot.HostPath(path)).find("old"),
		std::string::npos);

	// A folder that is not there is reported.
	EXPECT_NE(WriteProfileScript(profile, "/boot/beos/etc/nowhere/isp"), B_OK);
}


TEST_F(DialUpProfileTest, AbsentLinesAndOddScripts)
{
	// A file that is not there or is empty (ReadFile gives its error
	// texts), and scripts without keyword lines.
	std::filesystem::remove(fRoot.HostPath(ProfilePath("isp")));
	for (const char* text : { "missing", "", "#just a comment\n",
			"\x01\x02\xff\xfe garbage\n" }) {
		SCOPED_TRACE(text);
		PCModemConnection profile = std::string(text) == "missing"
			? Read("isp") : Parse(text);
		EXPECT_EQ(profile.name, "isp");
		EXPECT_EQ(profile.type, 0u);
		EXPECT_EQ(profile.portspeed, 115200);
		EXPECT_EQ(profile.device, "oops");
		EXPECT_EQ(profile.user, "");
		EXPECT_EQ(profile.password, "");
		EXPECT_EQ(profile.phone, "");
		EXPECT_EQ(profile.modeminit, "");
		EXPECT_EQ(profile.flow_control, 0u);
		EXPECT_FALSE(profile.autodial);
		EXPECT_FALSE(profile.pulse_dial);
		EXPECT_TRUE(profile.filled);
	}

	// An empty text changes nothing at all.
	PCModemConnection kept;
	kept.user = "stays";
	kept.portspeed = 9600;
	kept.ParseScript("");
	EXPECT_EQ(kept.user, "stays");
	EXPECT_EQ(kept.portspeed, 9600);
	EXPECT_FALSE(kept.filled);
}


TEST_F(DialUpProfileTest, KeywordsCountOnlyAtLineStarts)
{
	struct Case {
		const char* what;
		std::string text;
		const char* user;
		const char* device;
	} cases[] = {
		{ "inside another line's value",
			"device /dev/ports/serial1 user mallory\nuser bob\n", "bob",
			"/dev/ports/serial1 user mallory" },
		{ "indented", "  user mallory\ndevice d\n", "", "d" },
		{ "longer word", "username mallory\ndevices x\n", "", "oops" },
		{ "commented out", "#user mallory\nuser bob\n", "bob", "oops" },
		{ "first line counts", "user bob\n", "bob", "oops" },
		{ "last line without a line feed", "device d\nuser bob", "bob", "d" },
		{ "keyword alone", "user\ndevice\n", "", "" },
		{ "tab after the keyword", "user\tbob smith\n", "bob smith", "oops" },
		{ "first of two", "user bob\nuser mallory\n", "bob", "oops" },
		{ "carriage returns stay in values", "user bob\r\n", "bob\r", "oops" },
		{ "bytes that are no text", std::string("phone_number \0\n", 15)
			+ std::string("\0device x\nuser a\xff\x01z\n", 20),
			"a\xff\x01z", "oops" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		PCModemConnection profile = Parse(c.text);
		EXPECT_EQ(profile.user, c.user);
		EXPECT_EQ(profile.device, c.device);
	}

	struct Flag {
		const char* value;
		bool on;
	} flags[] = {
		{ "1", true }, { "on", true }, { "hw", true }, { " 1 ", true },
		{ "0", false }, { "off", false }, { "yes", false }, { "", false },
	};
	for (const Flag& f : flags) {
		SCOPED_TRACE(f.value);
		PCModemConnection profile = Parse(std::string("autodial ") + f.value
			+ "\npulse_dial " + f.value + "\n");
		EXPECT_EQ(profile.autodial, f.on);
		EXPECT_EQ(profile.pulse_dial, f.on);
	}

	PCModemConnection words = Parse(
		"ppp_type  pppoe \nportspeed 300\nflow_control HW\n");
	EXPECT_EQ(words.type, kTypePPPoE);
	EXPECT_EQ(words.portspeed, 0);
	EXPECT_EQ(words.flow_control, 0u);

	// A very long script is read to its end.
	std::string longScript;
	for (int i = 0; i < 20000; i++)
		longScript += "# filler line of a very long script\n";
	longScript += "user bob";
	EXPECT_EQ(Parse(longScript).user, "bob");
}


TEST(DialUpValues, ControlCharactersAreNeverWritten)
{
	struct Case {
		const char* field;
		BString PCModemConnection::* member;
		const char* value;
	} cases[] = {
		{ "User", &PCModemConnection::user, "bob\npassword x" },
		{ "Password", &PCModemConnection::password, "a\rb" },
		{ "Phone", &PCModemConnection::phone, "555\x1b" },
		{ "Init", &PCModemConnection::modeminit, "AT\tZ" },
		{ "Ports", &PCModemConnection::device, "/dev/ports/a\x7f" },
		{ "Name", &PCModemConnection::name, "isp\n" },
	};
	for (const Case& c : cases) {
		PCModemConnection profile;
		profile.user = "bob";
		profile.*c.member = c.value;
		EXPECT_STREQ(profile.UnwritableField(), c.field) << c.field;
	}
	PCModemConnection fine;
	fine.user = "B\xC3\xB6" "b Smith #1";
	fine.password = "!\"$%&/()=?";
	EXPECT_EQ(fine.UnwritableField(), nullptr);
}
