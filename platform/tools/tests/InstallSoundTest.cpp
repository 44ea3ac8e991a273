// installsound: the four forms that change the sound-event list, names and
// files it refuses, and many runs at once losing no change.
#include <OS.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The tests run the built installsound in child processes on a temporary root and compare exit
// statuses and the text of the event list. Starting and waiting are separate functions, so that
// many runs can overlap; RunInstallSound joins the two for one run at a time. The steps of the
// first test share one list, so each expects what the steps before it left.
extern char** environ;

namespace {

const char* const kEvents = "/boot/home/config/settings/Media/SoundEvents";


// Returns while the child still runs, or -1 when it could not be started. Each pid has to go to
// WaitForExit once, which collects the child.
pid_t
StartInstallSound(const std::vector<std::string>& arguments)
{
	std::string program = vxtest::BuildBinDir() + "/installsound";
	std::vector<std::string> copies = arguments;
	std::vector<char*> argv = { program.data() };
	for (std::string& argument : copies)
		argv.push_back(argument.data());
	argv.push_back(NULL);
	pid_t pid;
	if (posix_spawn(&pid, program.c_str(), NULL, NULL, argv.data(), environ)
			!= 0) {
		return -1;
	}
	return pid;
}


int
WaitForExit(pid_t pid)
{
	int status;
	// The sign is tested first because waitpid takes -1 to mean any child and would collect the
	// status of another run.
	if (pid < 0 || waitpid(pid, &status, 0) != pid)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


int
RunInstallSound(const std::vector<std::string>& arguments)
{
	return WaitForExit(StartInstallSound(arguments));
}


class InstallSoundTest : public testing::Test {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(
			fRoot.HostPath("/boot/beos/etc/sounds"));
		// The files hold one word and no sound data; the steps below still expect them to be
		// accepted.
		for (const char* name : { "a.wav", "b.wav" }) {
			std::ofstream(fRoot.HostPath(std::string("/boot/beos/etc/sounds/")
				+ name)) << "sound";
		}
	}

	std::string Events()
	{
		std::ifstream in(fRoot.HostPath(kEvents));
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	vxtest::TempRoot fRoot;
};

}


TEST_F(InstallSoundTest, TheFourFormsChangeTheList)
{
	struct Step {
		std::vector<std::string> arguments;
		int status;
		// The whole list after the step, so order counts too: an event that gets a new file keeps
		// its place.
		const char* events;
	} steps[] = {
		{ { "Beep", "/boot/beos/etc/sounds/a.wav" }, 0,
			"Beep\t/boot/beos/etc/sounds/a.wav\n" },
		{ { "New E-mail" }, 0,
			"Beep\t/boot/beos/etc/sounds/a.wav\nNew E-mail\t\n" },
		{ { "New E-mail", "/boot/beos/etc/sounds/b.wav" }, 0,
			"Beep\t/boot/beos/etc/sounds/a.wav\n"
			"New E-mail\t/boot/beos/etc/sounds/b.wav\n" },
		{ { "--clear", "Beep" }, 0,
			"Beep\t\nNew E-mail\t/boot/beos/etc/sounds/b.wav\n" },
		{ { "--remove", "New E-mail" }, 0, "Beep\t\n" },
		// Refused: nothing changes.
		{ { "--remove", "New E-mail" }, 1, "Beep\t\n" },
		{ { "--clear", "Startup" }, 1, "Beep\t\n" },
		{ { "Startup", "/boot/beos/etc/sounds/gone.wav" }, 1, "Beep\t\n" },
		{ { "Startup", "/boot/beos/etc/sounds" }, 1, "Beep\t\n" },
		{ { "-x", "/boot/beos/etc/sounds/a.wav" }, 64, "Beep\t\n" },
		{ { "--clear" }, 64, "Beep\t\n" },
		{ {}, 64, "Beep\t\n" },
		{ { "a\tb", "/boot/beos/etc/sounds/a.wav" }, 1, "Beep\t\n" },
		{ { "Beep", "/boot/beos/etc/sounds/a.wav", "more" }, 64, "Beep\t\n" },
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.arguments.empty() ? "" : step.arguments[0]);
		EXPECT_EQ(RunInstallSound(step.arguments), step.status);
		EXPECT_EQ(Events(), step.events);
	}
}


TEST_F(InstallSoundTest, RunsAtOnceLoseNoChange)
{
	const int kRuns = 12;
	std::vector<pid_t> runs;
	// All runs are started before the first is waited for, so that their changes to the list can
	// overlap.
	for (int i = 0; i < kRuns; i++) {
		runs.push_back(StartInstallSound({ "Event " + std::to_string(i),
			"/boot/beos/etc/sounds/a.wav" }));
	}
	// The list is complete only when the last run has ended, so all are collected before it is
	// read.
	for (pid_t run : runs)
		EXPECT_EQ(WaitForExit(run), 0);

	std::string events = Events();
	for (int i = 0; i < kRuns; i++) {
		// The tab ends the number, so "Event 1" is not found in the line of "Event 11". The order
		// of the lines is left open, as the runs may finish in any order.
		EXPECT_NE(events.find("Event " + std::to_string(i)
			+ "\t/boot/beos/etc/sounds/a.wav\n"), std::string::npos)
			<< events;
	}
	// Nothing left over beside the list but its lock.
	std::vector<std::string> names;
	for (auto& entry : std::filesystem::directory_iterator(
			fRoot.HostPath("/boot/home/config/settings/Media"))) {
		names.push_back(entry.path().filename().string());
	}
	// A directory is listed in no fixed order, so the names are sorted before they are compared.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ "SoundEvents",
		"SoundEvents.lock" }));
}
