#include "ProgramSupport.h"

#include <Command.h>

#include <AppDefs.h>
#include <Messenger.h>
#include <Roster.h>
#include <image.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace toolstest {

HeadlessPrograms::HeadlessPrograms()
	:
	fHadPrevious(false)
{
	if (const char* previous = getenv("VORNIX_HEADLESS")) {
		fPrevious = previous;
		fHadPrevious = true;
	}
	setenv("VORNIX_HEADLESS", "1", 1);
}


HeadlessPrograms::~HeadlessPrograms()
{
	if (fHadPrevious)
		setenv("VORNIX_HEADLESS", fPrevious.c_str(), 1);
	else
		unsetenv("VORNIX_HEADLESS");
}


thread_id
StartProgram(const std::vector<std::string>& argv)
{
	std::vector<const char*> arguments;
	for (const std::string& argument : argv)
		arguments.push_back(argument.c_str());
	arguments.push_back(NULL);
	thread_id team = load_image((int32)argv.size(), arguments.data(),
		(const char**)environ);
	if (team < 0)
		return team;
	status_t status = resume_thread(team);
	if (status != B_OK) {
		kill_thread(team);
		return status;
	}
	return team;
}


bool
WaitForProgramEnd(thread_id team, bigtime_t timeout, status_t* status)
{
	// The process may be gone already (then wait_for_thread has its
	// status).
	if (!vxtest::WaitForProcessEnd(team, timeout))
		return false;
	// Only programs of load_image are this program's to wait for; those
	// launched by the roster have no status here.
	status_t exitValue = B_ERROR;
	if (wait_for_thread(team, &exitValue) == B_OK && status != NULL)
		*status = exitValue;
	return true;
}


bool
EndProgram(thread_id team)
{
	if (team < 0)
		return true;
	// Applications are asked to quit; plain programs have nobody to ask.
	app_info info;
	if (be_roster->GetRunningAppInfo(team, &info) == B_OK
		&& BMessenger(info.signature, team).SendMessage(B_QUIT_REQUESTED)
			== B_OK
		&& WaitForProgramEnd(team, 5000000, NULL))
		return true;
	kill_thread(team);
	return WaitForProgramEnd(team, 5000000, NULL);
}


std::vector<std::string>
ReadLines(const std::string& hostPath)
{
	std::vector<std::string> lines;
	std::ifstream in(hostPath);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

}
