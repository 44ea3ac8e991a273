// Serial ports over a pseudo-terminal linked into the root's port folder:
// the list, the line settings, bytes written as they are, and names that
// are not ports.
#include <SerialPort.h>

#include <PseudoTerminal.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string>
DeviceNames(BSerialPort& port)
{
	std::vector<std::string> names;
	int32 count = port.CountDevices();
	for (int32 i = 0; i < count; i++) {
		char name[B_OS_NAME_LENGTH];
		EXPECT_EQ(B_OK, port.GetDeviceName(i, name, sizeof(name)));
		names.push_back(name);
	}
	return names;
}


bool
Contains(const std::vector<std::string>& names, const std::string& name)
{
	return std::find(names.begin(), names.end(), name) != names.end();
}


TEST(SerialPort, LinkedTerminalIsListedOpenedRawAndWritten)
{
	vxtest::TempRoot root;
	vxtest::PseudoTerminal terminal("lcdport");
	ASSERT_TRUE(terminal.IsValid());

	BSerialPort port;
	std::vector<std::string> names = DeviceNames(port);
	EXPECT_TRUE(Contains(names, "lcdport"));
	EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

	port.SetFlowControl(B_NOFLOW_CONTROL);
	ASSERT_EQ(B_OK, port.SetDataRate(B_19200_BPS));
	EXPECT_GT(port.Open("lcdport"), 0);

	struct termios settings;
	ASSERT_TRUE(terminal.GetSettings(&settings));
	EXPECT_EQ(B19200, cfgetospeed(&settings));
	EXPECT_EQ(CS8, settings.c_cflag & CSIZE);
	EXPECT_EQ(0u, settings.c_cflag & (PARENB | CSTOPB | CRTSCTS));
	EXPECT_EQ(0u, settings.c_oflag & OPOST);
	EXPECT_EQ(0u, settings.c_iflag & (IXON | IXOFF));

	// Command and control bytes, a line end and XON/XOFF leave unchanged
	const std::string bytes("\xFE" "X\x00\x07\n\r\x11\x13" "abc\xFF", 12);
	EXPECT_EQ((ssize_t)bytes.size(), port.Write(bytes.data(), bytes.size()));
	EXPECT_EQ(bytes, terminal.Read(bytes.size()));

	// A larger write arrives whole
	std::string frame(4000, 'x');
	for (size_t i = 0; i < frame.size(); i++)
		frame[i] = (char)(i * 7);
	EXPECT_EQ((ssize_t)frame.size(), port.Write(frame.data(), frame.size()));
	EXPECT_EQ(frame, terminal.Read(frame.size()));

	// The platform's full device path names the same port; the settings
	// are applied again on the new line
	port.SetDataRate(B_9600_BPS);
	EXPECT_GT(port.Open("/dev/ports/lcdport"), 0);
	ASSERT_TRUE(terminal.GetSettings(&settings));
	EXPECT_EQ(B9600, cfgetospeed(&settings));
	EXPECT_EQ(2, port.Write("ok", 2));
	EXPECT_EQ("ok", terminal.Read(2));

	port.Close();
	EXPECT_EQ(B_FILE_ERROR, port.Write("x", 1));
}


TEST(SerialPort, OnlyListedPortsOpen)
{
	vxtest::TempRoot root;
	vxtest::PseudoTerminal terminal("serialx");
	ASSERT_TRUE(terminal.IsValid());

	// Entries of the port folder that are no terminal links: a plain file,
	// a link to a file, a link leaving /dev, a link to a missing device
	std::string folder = root.HostPath("/dev/ports");
	std::ofstream(folder + "/plain") << "x";
	std::string file = root.Path() + "/outside";
	std::ofstream(file) << "not a port";
	std::filesystem::create_symlink(file, folder + "/tofile");
	std::filesystem::create_symlink("/dev/../" + file, folder + "/dotdot");
	std::filesystem::create_symlink("/dev/null", folder + "/null");
	std::filesystem::create_symlink("/dev/pts/999999", folder + "/gone");

	BSerialPort port;
	std::vector<std::string> names = DeviceNames(port);
	EXPECT_TRUE(Contains(names, "serialx"));
	// /dev/null is a character device, listed, but no terminal
	for (const char* name : {"plain", "tofile", "dotdot", "gone"})
		EXPECT_FALSE(Contains(names, name)) << name;

	struct {
		const char* name;
		status_t status;
	} const cases[] = {
		{"plain", B_ENTRY_NOT_FOUND},
		{"tofile", B_ENTRY_NOT_FOUND},
		{"dotdot", B_ENTRY_NOT_FOUND},
		{"gone", B_ENTRY_NOT_FOUND},
		{"null", B_BAD_TYPE},
		{"../ports/serialx", B_ENTRY_NOT_FOUND},
		{"/dev/ports/../ports/serialx", B_ENTRY_NOT_FOUND},
		{"", B_ENTRY_NOT_FOUND},
		{"nothing", B_ENTRY_NOT_FOUND},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.status, port.Open(c.name)) << c.name;
	EXPECT_EQ(B_BAD_VALUE, port.Open(NULL));
	EXPECT_EQ(B_FILE_ERROR, port.Write("x", 1));
	std::string content;
	std::getline(std::ifstream(file), content);
	EXPECT_EQ("not a port", content);
}


// Not blocking, a write takes what the line takes now: nothing while the
// line is held, part of the bytes when it fills, all once it drains; and
// the bytes it took arrive in order.
TEST(SerialPort, WritesThatDoNotBlockTakeWhatTheLineTakes)
{
	vxtest::TempRoot root;
	vxtest::PseudoTerminal terminal("held");
	ASSERT_TRUE(terminal.IsValid());
	BSerialPort port;
	EXPECT_TRUE(port.IsBlocking());
	port.SetFlowControl(B_NOFLOW_CONTROL);
	port.SetBlocking(false);
	ASSERT_GT(port.Open("held"), 0);

	ASSERT_TRUE(terminal.StopOutput(true));
	EXPECT_EQ(B_WOULD_BLOCK, port.Write("abc", 3));
	ASSERT_TRUE(terminal.StopOutput(false));
	EXPECT_EQ(3, port.Write("abc", 3));
	EXPECT_EQ("abc", terminal.Read(3));

	// Never read: the line fills, and then takes nothing more
	std::string sent;
	std::string block(1000, '\0');
	ssize_t result;
	for (int i = 0; i < 1000; i++) {
		for (char& byte : block)
			byte = (char)(sent.size() + (&byte - block.data()));
		result = port.Write(block.data(), block.size());
		if (result <= 0)
			break;
		sent.append(block.data(), result);
		if (result < (ssize_t)block.size()) {
			result = port.Write(block.data(), block.size());
			break;
		}
	}
	EXPECT_EQ(B_WOULD_BLOCK, result);
	EXPECT_EQ(sent, terminal.Read(sent.size()));

	// Blocking again, a write waits for a held line to go on
	port.SetBlocking(true);
	ASSERT_TRUE(terminal.StopOutput(true));
	thread_id starter = spawn_thread([](void* data) -> int32 {
			snooze(100000);
			static_cast<vxtest::PseudoTerminal*>(data)->StopOutput(false);
			return 0;
		}, "starter", B_NORMAL_PRIORITY, &terminal);
	ASSERT_GE(starter, 0);
	resume_thread(starter);
	bigtime_t start = system_time();
	EXPECT_EQ(3, port.Write("xyz", 3));
	EXPECT_GE(system_time() - start, 50000);
	status_t exitValue;
	wait_for_thread(starter, &exitValue);
	EXPECT_EQ("xyz", terminal.Read(3));
}


TEST(SerialPort, DeviceNamesByIndex)
{
	vxtest::TempRoot root;
	vxtest::PseudoTerminal first("a-port");
	vxtest::PseudoTerminal second("a-port-with-a-name-of-40-characters-long");
	ASSERT_TRUE(first.IsValid() && second.IsValid());

	// The machine's own ports may come before and after them
	BSerialPort port;
	int32 count = port.CountDevices();
	ASSERT_GE(count, 2);
	int32 index = 0;
	char name[B_OS_NAME_LENGTH];
	while (index < count && (port.GetDeviceName(index, name, sizeof(name))
			!= B_OK || strcmp(name, "a-port") != 0)) {
		index++;
	}
	ASSERT_LT(index + 1, count);
	// Cut, the name would be another port's, or none
	EXPECT_EQ(B_NAME_TOO_LONG, port.GetDeviceName(index + 1, name,
		sizeof(name)));
	char small[4];
	EXPECT_EQ(B_NAME_TOO_LONG, port.GetDeviceName(index, small, sizeof(small)));
	EXPECT_EQ(B_BAD_INDEX, port.GetDeviceName(count, name, sizeof(name)));
	EXPECT_EQ(B_BAD_INDEX, port.GetDeviceName(-1, name, sizeof(name)));
	EXPECT_EQ(B_BAD_VALUE, port.SetDataRate((data_rate)100));
}

}	// namespace
