/*
 * Starts the login server inside a test root, exchanges messages with it and ends it again.
 * Constructing a ServerRoot installs the program, so the roster can find it by signature when
 * Start launches it; the team id kept from the launch is what Stop and the destructor use to end
 * it. Ask blocks for a single reply, while ReplyCollector gathers any number of them on its
 * looper's thread, passing them to the test's thread under a mutex.
 */
#include "ServerTestSupport.h"

#include <Command.h>
#include <ServerProtocol.h>

#include <AppDefs.h>
#include <Roster.h>
#include <private/AppInstall.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sstream>

namespace servertest {

static const char* const kServerOutput = "/boot/var/log/server.out";
static const char* const kControlPanelRuns = "/boot/var/log/controlpanel.args";


bool
EndProgram(team_id team, bool* killed)
{
	if (killed != NULL)
		*killed = false;
	// Zero and negative ids must not reach kill(), which takes them for process groups or, with
	// -1, for every process it may signal. Signal 0 only probes whether the team exists.
	if (team <= 0 || kill(team, 0) != 0)
		return true;
	app_info info;
	if (be_roster->GetRunningAppInfo(team, &info) == B_OK)
		BMessenger(info.signature, team).SendMessage(B_QUIT_REQUESTED);
	if (vxtest::WaitForProcessEnd(team, 10000000))
		return true;
	// Set before the outcome of the kill is known, so Stop() returns false even when the kill
	// succeeds.
	if (killed != NULL)
		*killed = true;
	kill(team, SIGKILL);
	return vxtest::WaitForProcessEnd(team, 5000000);
}


// #pragma mark - ServerRoot


ServerRoot::ServerRoot(bool withControlPanel)
	:
	fServerTeam(-1)
{
	InstallRecordingTools();
	EXPECT_EQ(B_OK, BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/Vorn-Server").c_str(),
		"/boot/beos/system/servers", P_SERVER_SIGNATURE, B_EXCLUSIVE_LAUNCH));
	if (withControlPanel) {
		EXPECT_EQ(B_OK, BPrivate::InstallApplication(
			(vxtest::BuildBinDir() + "/login_test_control_panel").c_str(),
			"/boot/beos/apps", P_CONTROL_PANEL_SIGNATURE, B_SINGLE_LAUNCH));
	}
}


ServerRoot::~ServerRoot()
{
	EndProgram(ControlPanelTeam());
	EndProgram(fServerTeam);
}


bool
ServerRoot::Start()
{
	// The server and what it starts write where the descriptors point
	// when it is launched.
	int output = open(Host(kServerOutput).c_str(),
		O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
	if (output < 0)
		return false;
	// Text still buffered by the test would otherwise be flushed into the server's file.
	fflush(stdout);
	fflush(stderr);
	int savedOut = dup(1);
	int savedErr = dup(2);
	dup2(output, 1);
	dup2(output, 2);
	status_t status = be_roster->Launch(P_SERVER_SIGNATURE, (BMessage*)NULL,
		&fServerTeam);
	// Restored before the check below, so that its failure message appears in the test's own
	// output.
	dup2(savedOut, 1);
	dup2(savedErr, 2);
	close(savedOut);
	close(savedErr);
	close(output);
	EXPECT_EQ(B_OK, status);
	return status == B_OK && Server().IsValid();
}


bool
ServerRoot::Stop()
{
	bool killed = false;
	bool ended = EndProgram(fServerTeam, &killed);
	// With -1 the destructor's EndProgram returns at once after an explicit Stop().
	fServerTeam = -1;
	return ended && !killed;
}


BMessenger
ServerRoot::Server() const
{
	return BMessenger(P_SERVER_SIGNATURE);
}


std::string
ServerRoot::Output() const
{
	return mustest::ReadText(Host(kServerOutput));
}


team_id
ServerRoot::ControlPanelTeam() const
{
	return be_roster->TeamFor(P_CONTROL_PANEL_SIGNATURE);
}


std::vector<std::string>
ServerRoot::ControlPanelRuns() const
{
	std::vector<std::string> runs;
	std::istringstream lines(mustest::ReadText(Host(kControlPanelRuns)));
	std::string line;
	while (std::getline(lines, line))
		runs.push_back(line);
	return runs;
}


// #pragma mark - Requests


Counters
ReadCounters(const BMessage& reply)
{
	Counters counters;
	reply.FindInt32(P_FIELD_ACTIVE_CONNECTIONS, &counters.active);
	reply.FindInt32(P_FIELD_TOTAL_CONNECTIONS, &counters.total);
	reply.FindInt32(P_FIELD_REQUESTS, &counters.requests);
	reply.FindInt32(P_FIELD_UNKNOWN_REQUESTS, &counters.unknown);
	return counters;
}


bool
AskCounters(const BMessenger& server, Counters* counters)
{
	BMessage request(P_SERVER_STATUS);
	BMessage reply;
	// B_OK alone does not prove an answer: an unanswered request can come back as B_NO_REPLY.
	if (Ask(server, &request, &reply) != B_OK
		|| reply.what != P_SERVER_STATUS) {
		return false;
	}
	*counters = ReadCounters(reply);
	return true;
}


status_t
Ask(const BMessenger& server, BMessage* request, BMessage* reply)
{
	return server.SendMessage(request, reply, 10000000, 20000000);
}


int32
ErrorOf(const BMessage& reply)
{
	int32 error = -1;
	reply.FindInt32(P_FIELD_ERROR, &error);
	return error;
}


// #pragma mark - ReplyCollector


ReplyCollector::ReplyCollector()
	:
	BLooper("reply collector")
{
}


void
ReplyCollector::MessageReceived(BMessage* message)
{
	_Keep(*message);
}


bool
ReplyCollector::QuitRequested()
{
	_Keep(BMessage(B_QUIT_REQUESTED));
	// Refusing keeps the looper running for later replies.
	return false;
}


void
ReplyCollector::_Keep(const BMessage& message)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fArrivals.push_back({ message, system_time() });
	}
	fArrived.notify_all();
}


bool
ReplyCollector::WaitFor(size_t count, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	// Counts all arrivals since the start, not new ones: with two kept, WaitFor(3) waits for one
	// more.
	return fArrived.wait_for(locker, std::chrono::microseconds(timeout),
		[&] { return fArrivals.size() >= count; });
}


std::vector<ReplyCollector::Arrival>
ReplyCollector::Arrivals()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fArrivals;
}


status_t
ReplyCollector::Send(const BMessenger& server, BMessage* request)
{
	return server.SendMessage(request, this);
}


ReplyCollector::Running::Running()
	:
	fCollector(new ReplyCollector())
{
	fCollector->Run();
}


ReplyCollector::Running::~Running()
{
	// Quit() needs the looper locked and deletes it, so no delete follows.
	if (fCollector->Lock())
		fCollector->Quit();
}

}
