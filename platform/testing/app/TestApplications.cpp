/*
 * Logs messages before the application handles them, and ends programs in steps: a quit request, a
 * bounded wait, then SIGKILL.
 */
#include "TestApplications.h"

#include <Command.h>
#include <Messenger.h>
#include <Roster.h>

#include <signal.h>
#include <sys/wait.h>

namespace vxtest {

RecordingApp::RecordingApp(const char* signature)
	:
	BApplication(signature)
{
}


void
RecordingApp::MessageReceived(BMessage* message)
{
	fLog.Add(message);
	BApplication::MessageReceived(message);
}


void
EndProgram(team_id team, bigtime_t grace)
{
	// Signal 0 only tests whether the process exists; ids of 0 or less would address groups.
	if (team <= 0 || kill(team, 0) != 0)
		return;
	app_info info;
	if (be_roster->GetRunningAppInfo(team, &info) == B_OK)
		BMessenger(info.signature, team).SendMessage(B_QUIT_REQUESTED);
	if (!WaitForProcessEnd(team, grace)) {
		kill(team, SIGKILL);
		WaitForProcessEnd(team, 5000000);
	}
	// A child of ours: collected here, not left behind.
	waitpid(team, NULL, WNOHANG);
}

}
