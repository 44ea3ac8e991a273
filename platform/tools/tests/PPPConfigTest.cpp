// pppconfig: connections brought up from the dialer folder's profiles on
// free interfaces and taken down again, every call in its log, names that
// lead out of the folder refused, and the password never shown.
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ToolRun {
	int status = -1;
	std::string output;
};


// Runs the built pppconfig with its standard output and error in one pipe.
ToolRun
RunPPPConfig(const std::vector<std::string>& arguments)
{
	ToolRun run;
	std::string program = vxtest::BuildBinDir() + "/pppconfig";
	std::vector<std::string> copies = arguments;
	std::vector<char*> argv = { program.data() };
	for (std::string& argument : copies)
		argv.push_back(argument.data());
	argv.push_back(NULL);

	int ends[2];
	if (pipe(ends) != 0)
		return run;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
	posix_spawn_file_actions_addclose(&actions, ends[0]);
	pid_t pid;
	int error = posix_spawn(&pid, program.c_str(), &actions, NULL,
		argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(ends[1]);
	if (error != 0) {
		close(ends[0]);
		return run;
	}
	char buffer[512];
	ssize_t length;
	while ((length = read(ends[0], buffer, sizeof(buffer))) > 0)
		run.output.append(buffer, length);
	close(ends[0]);
	int status;
	if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	return run;
}


class PPPConfigTest : public testing::Test {
protected:
	void SetUp() override
	{
		Write("/boot/beos/etc/dialer/Work", "#Generated file, do not edit\n"
			"ppp_type serial\ndevice /dev/ports/serial1\nuser bob\n"
			"password hunter2\nphone_number 5550100\n");
		Write("/boot/beos/etc/secret", "password other\n");
	}

	void Write(const std::string& platformPath, const std::string& text)
	{
		std::string path = fRoot.HostPath(platformPath);
		std::filesystem::create_directories(
			std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}

	std::string Log()
	{
		std::ifstream in(fRoot.HostPath("/boot/var/log/pppconfig"));
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	vxtest::TempRoot fRoot;
};

}


TEST_F(PPPConfigTest, UpOnFreeInterfacesAndDownAgain)
{
	struct Step {
		std::vector<std::string> arguments;
		int status;
		const char* output;
	} steps[] = {
		{ { "Work", "up" }, 0,
			"ppp0: \"Work\" up on /dev/ports/serial1, number 5550100\n" },
		{ { "Work", "up" }, 0,
			"ppp1: \"Work\" up on /dev/ports/serial1, number 5550100\n" },
		{ { "Work", "up" }, 0,
			"ppp2: \"Work\" up on /dev/ports/serial1, number 5550100\n" },
		{ { "Work", "up" }, 1, "pppconfig: no free interface for \"Work\"\n" },
		{ { "ppp1", "down" }, 0, "ppp1: \"Work\" down\n" },
		{ { "ppp1", "down" }, 1, "ppp1: not up\n" },
		{ { "Work", "up" }, 0,
			"ppp1: \"Work\" up on /dev/ports/serial1, number 5550100\n" },
		{ { "eth0", "down" }, 1, "eth0: not up\n" },
		{ { "Home", "up" }, 1, "pppconfig: no profile \"Home\"\n" },
		// Nothing outside the dialer folder is dialled.
		{ { "../secret", "up" }, 1,
			"pppconfig: \"../secret\" is no profile name\n" },
		{ { "..", "up" }, 1, "pppconfig: \"..\" is no profile name\n" },
		{ { "Work" }, 64, NULL },
		{ { "Work", "sideways" }, 64, NULL },
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.arguments[0] + " "
			+ (step.arguments.size() > 1 ? step.arguments[1] : ""));
		ToolRun run = RunPPPConfig(step.arguments);
		EXPECT_EQ(run.status, step.status);
		if (step.output != NULL) {
			EXPECT_EQ(run.output, step.output);
		}
		EXPECT_EQ(run.output.find("hunter2"), std::string::npos);
		EXPECT_EQ(run.output.find("other"), std::string::npos);
	}
	EXPECT_EQ(Log(), "up\tWork\tppp0\nup\tWork\tppp1\nup\tWork\tppp2\n"
		"up\tWork\tfailed\ndown\tppp1\tWork\ndown\tppp1\tnot up\n"
		"up\tWork\tppp1\ndown\teth0\tnot up\nup\tHome\tfailed\n"
		"up\t../secret\tfailed\nup\t..\tfailed\n");
}
