// Display names of device paths from hardware-name fixtures, well formed and
// not.
#include <DeviceHelpers.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>


namespace {

// The example file: order matters, as "audio/card" is found inside the
// "audio/card/es" key when that entry comes first.
const char* kExampleFile =
	"audio/card \"Sound%S%Card\"?\n"
	"audio/card/es \"Chip\"&/es'\n"
	"\tnet/eth\t\"Ethernet%S%Card\"?\n";

class DeviceNamesTest : public ::testing::Test {
protected:
	void WriteFile(const char* platformPath, const std::string& content)
	{
		std::string path = fRoot.HostPath(platformPath);
		std::filesystem::create_directories(
			std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << content;
	}

	void WriteNames(const std::string& content)
	{
		WriteFile("/boot/beos/etc/hwabstract", content);
	}

	vxtest::TempRoot fRoot;
};

}


TEST(SafeRemoveLast, RemovesOnlyAnEnding)
{
	struct Case {
		const char* text;
		const char* suffix;
		const char* result;
	} cases[] = {
		{ "net/10", "/0", "net/10" },
		{ "net/1/0", "/0", "net/1" },
		{ "raw", "/raw", "raw" },
		{ "disk/raw", "/raw", "disk" },
		{ "a/0/0", "/0", "a/0" },
		{ "abc", "", "abc" },
		{ "", "/0", "" },
	};
	for (const Case& c : cases) {
		BString text(c.text);
		SafeRemoveLast(c.suffix, &text);
		EXPECT_STREQ(c.result, text.String()) << c.text << " - " << c.suffix;
	}
}


TEST_F(DeviceNamesTest, ExampleFile)
{
	WriteNames(kExampleFile);
	struct Case {
		const char* device;
		const char* name;
	} cases[] = {
		{ "/dev/audio/card/es/1", "Sound Card" },
		{ "/dev/net/eth/0", "Ethernet Card" },
		{ "/dev/audio/card/0", "Sound Card" },
		{ "/dev/net/wifi/0", "" },
	};
	for (const Case& c : cases)
		EXPECT_STREQ(c.name, GetUserDeviceName(c.device).String()) << c.device;
}


TEST_F(DeviceNamesTest, CleaningTheDevicePath)
{
	// One letter per key shows which cleaned name was looked up.
	WriteNames(
		"raw \"E\"?\n"
		"net/card \"A\"?\n"
		"net/card/0 \"B\"?\n"
		"disk/x/10 \"C\"?\n"
		"ports/serial1 \"D\"?\n");
	struct Case {
		const char* device;
		const char* name;
	} cases[] = {
		{ "/dev/net/card/0", "A" },
		{ "/dev/ports/serial1", "D" },
		{ "/dev/disk/x/10", "C" },
		{ "/dev/net/card/1/0", "A" },
		{ "/dev/net/card/0/1", "B" },
		{ "/dev/net/card/0/", "B" },
		{ "/dev/net/card/raw", "A" },
		{ "net/card/null", "A" },
		{ "/dev/raw", "E" },
	};
	for (const Case& c : cases)
		EXPECT_STREQ(c.name, GetUserDeviceName(c.device).String()) << c.device;
}


TEST_F(DeviceNamesTest, WellFormedEntries)
{
	struct Case {
		const char* file;
		const char* device;
		const char* name;
	} cases[] = {
		{ "net/card \"My%s%Card\"?\n", "/dev/net/card/0", "My Card" },
		{ "net/card \"\"?\n", "/dev/net/card/0", "net/card" },
		// Blanks and tabs anywhere read like none at all.
		{ "  net / card \t \" My Card %S% Two \" ? \n", "/dev/net/card/0",
			"MyCard Two" },
		// The first occurrence wins, even inside another entry's name.
		{ "x \"net/cardXNamed\"?\nnet/card \"Card\"?\n", "/dev/net/card/0",
			"Named" },
		// An alias in the second entry is not followed.
		{ "a/b \"Base\"&/b'\na/b/c \"Mid\"&/c'\n", "/dev/a/b/c", "Base" },
		// An alias from the middle of the name.
		{ "m/n/o \"Y\"&n/'\nm/o \"Z\"?\n", "/dev/m/n/o", "Z" },
	};
	for (const Case& c : cases) {
		WriteNames(c.file);
		EXPECT_STREQ(c.name, GetUserDeviceName(c.device).String()) << c.file;
	}
}


TEST_F(DeviceNamesTest, MalformedEntries)
{
	struct Case {
		const char* file;
		const char* device;
		const char* name;
	} cases[] = {
		// No closing quote: the name is empty, the cleaned name is given.
		{ "net/card \"Never closed\n", "/dev/net/card/0", "net/card" },
		// The key at the very end of the text.
		{ "x \"y\"?\nnet/card", "/dev/net/card/0", "net/card" },
		{ "net/card\"", "/dev/net/card/0", "net/card" },
		// An alias without its closing quote is no alias.
		{ "net/card/x \"Own\"&/x\n", "/dev/net/card/x", "Own" },
		// "&" as the last byte.
		{ "net/card \"Own\"&", "/dev/net/card", "Own" },
		// An alias whose shortened name is nowhere.
		{ "ab/cd/ef \"Own\"&/cd'\n", "/dev/ab/cd/ef", "" },
		// An alias that removes the whole name.
		{ "q \"Own\"&q'\n", "/dev/q", "" },
		// Nothing left of the path to look up, or a name that is nowhere.
		{ "x \"y\"?\n", "/dev/", "" },
		{ "x \"y\"?\n", "/dev/0", "" },
		{ "   \t\n", "/dev/net/card/0", "" },
	};
	for (const Case& c : cases) {
		WriteNames(c.file);
		EXPECT_STREQ(c.name, GetUserDeviceName(c.device).String()) << c.file;
	}
	EXPECT_STREQ("", GetUserDeviceName(NULL).String());
}


TEST_F(DeviceNamesTest, BackupFileAndErrors)
{
	EXPECT_STREQ("ERROR", GetUserDeviceName("/dev/net/eth/0").String());

	WriteFile("/boot/beos/etc/vornix/backup/hwabstract", kExampleFile);
	EXPECT_STREQ("Ethernet Card", GetUserDeviceName("/dev/net/eth/0").String());

	// An empty main file counts as unreadable; the backup is read.
	WriteNames("");
	EXPECT_STREQ("Ethernet Card", GetUserDeviceName("/dev/net/eth/0").String());

	WriteNames("net/eth \"Main\"?\n");
	EXPECT_STREQ("Main", GetUserDeviceName("/dev/net/eth/0").String());

	std::filesystem::remove(fRoot.HostPath("/boot/beos/etc/hwabstract"));
	WriteFile("/boot/beos/etc/vornix/backup/hwabstract", "");
	EXPECT_STREQ("ERROR", GetUserDeviceName("/dev/net/eth/0").String());
}
