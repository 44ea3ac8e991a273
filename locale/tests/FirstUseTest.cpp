// The store made for the first time by a window thread while the
// application thread handles a message that calls the library: real
// programs (tongues_test_first_use), each ending once both calls returned.
#include "LocaleTestSupport.h"

#include <Command.h>

#include <OS.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

using namespace tonguestest;

namespace {

// Many runs: which thread takes the library's lock first is a race.
const int kRuns = 10;
const bigtime_t kWait = 60000000;

}


TEST_F(LocaleTest, FirstUseFromAWindowWhileTheApplicationCallsTheLibrary)
{
	// Enough lines that building the store takes a while.
	std::string content;
	for (int i = 0; i < 20000; i++)
		content += "KEY" + std::to_string(i) + " \"Text " + std::to_string(i)
			+ "\"\n";
	WriteFile(std::string(kSystemDictionaries) + "/Many.de", content);

	vxtest::Environment environment({"VORNIX_HEADLESS=1"});

	std::vector<pid_t> running;
	for (int run = 0; run < kRuns; run++) {
		std::string signature = "application/x-vnd.vornix-first-use-"
			+ std::to_string(run);
		char* argv[] = {(char*)TONGUES_FIRST_USE_PROBE,
			(char*)signature.c_str(), NULL};
		pid_t pid;
		ASSERT_EQ(posix_spawn(&pid, TONGUES_FIRST_USE_PROBE, NULL, NULL,
			argv, environment.Variables()), 0);
		running.push_back(pid);
	}

	int stalled = 0;
	for (bigtime_t waited = 0; !running.empty() && waited < kWait;
			waited += 10000) {
		for (size_t i = 0; i < running.size();) {
			int status;
			if (waitpid(running[i], &status, WNOHANG) == running[i]) {
				EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
					<< "a run ended badly";
				running.erase(running.begin() + i);
			} else
				i++;
		}
		if (!running.empty())
			snooze(10000);
	}
	for (pid_t pid : running) {
		stalled++;
		kill(pid, SIGKILL);
		waitpid(pid, NULL, 0);
	}
	EXPECT_EQ(stalled, 0) << "runs stalled between the library's lock and "
		"the application's";
}
