#include "ProgramHelpers.h"

#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Messenger.h>
#include <Roster.h>
#include <private/AppInstall.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <TempRoot.h>

extern char** environ;

namespace apptest {

const char* const kPeerSignature = "application/x-vnd.vornix-test-peer";


std::string
InstallPeer(const char* signature, uint32 flags)
{
	std::string installed;
	status_t status = BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/app_test_peer").c_str(), "/boot/beos/apps",
		signature, flags, &installed);
	EXPECT_EQ(status, B_OK);
	return installed;
}


bool
WaitForExit(team_id team, bigtime_t timeout)
{
	int fd = (int)syscall(SYS_pidfd_open, team, 0);
	if (fd < 0)
		return errno == ESRCH;
	struct pollfd poller = {fd, POLLIN, 0};
	int result;
	do {
		result = poll(&poller, 1, (int)(timeout / 1000));
	} while (result < 0 && errno == EINTR);
	close(fd);
	return result > 0;
}


void
EndProgram(team_id team)
{
	if (team <= 0 || kill(team, 0) != 0)
		return;
	app_info info;
	if (be_roster->GetRunningAppInfo(team, &info) == B_OK)
		BMessenger(info.signature, team).SendMessage(B_QUIT_REQUESTED);
	if (!WaitForExit(team, 5000000)) {
		kill(team, SIGKILL);
		WaitForExit(team, 5000000);
	}
}


std::vector<std::string>
PeerEvents(const char* signature)
{
	std::vector<std::string> events;
	BMessenger peer(signature);
	BMessage reply;
	if (peer.SendMessage('evts', &reply) != B_OK)
		return events;
	const char* event;
	for (int32 i = 0; reply.FindString("events", i, &event) == B_OK; i++)
		events.push_back(event);
	return events;
}


std::vector<std::string>
PeerEvents(const char* signature, size_t count, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	std::vector<std::string> events = PeerEvents(signature);
	while (events.size() < count && system_time() < deadline) {
		snooze(10000);
		events = PeerEvents(signature);
	}
	return events;
}


int
RunTool(const std::vector<std::string>& argv, std::string* output)
{
	std::vector<char*> arguments;
	for (const std::string& argument : argv)
		arguments.push_back(const_cast<char*>(argument.c_str()));
	arguments.push_back(NULL);

	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
	pid_t pid;
	std::string path = vxtest::BuildBinDir() + "/" + argv[0];
	int error = posix_spawn(&pid, path.c_str(), &actions, NULL,
		arguments.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(fds[1]);
	if (error != 0) {
		close(fds[0]);
		return -1;
	}
	output->clear();
	char buffer[4096];
	ssize_t got;
	while ((got = read(fds[0], buffer, sizeof(buffer))) > 0
		|| (got < 0 && errno == EINTR)) {
		if (got > 0)
			output->append(buffer, got);
	}
	close(fds[0]);
	int status;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
		;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


// #pragma mark - TestApp


TestApp::TestApp(const char* signature)
	:
	BApplication(signature)
{
}


void
TestApp::MessageReceived(BMessage* message)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fReceived.push_back(*message);
	}
	fArrived.notify_all();
	BApplication::MessageReceived(message);
}


bool
TestApp::WaitFor(uint32 what, BMessage* message, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	bool found = fArrived.wait_for(locker, std::chrono::microseconds(timeout),
		[&] {
			for (const BMessage& received : fReceived) {
				if (received.what == what)
					return true;
			}
			return false;
		});
	if (found && message != NULL) {
		for (const BMessage& received : fReceived) {
			if (received.what == what) {
				*message = received;
				break;
			}
		}
	}
	return found;
}


std::vector<BMessage>
TestApp::Received()
{
	std::lock_guard<std::mutex> locker(fLock);
	return fReceived;
}


RunningApp::RunningApp(const char* signature)
{
	// The application must run in the thread that made it.
	fThread = std::thread([this, signature] {
		TestApp* app = new TestApp(signature);
		status_t status = app->InitCheck();
		{
			std::lock_guard<std::mutex> locker(fLock);
			fApp = app;
			fStatus = status;
		}
		fStarted.notify_all();
		if (status == B_OK)
			app->Run();
		delete app;
	});
	std::unique_lock<std::mutex> locker(fLock);
	fStarted.wait(locker, [this] { return fApp != NULL; });
}


RunningApp::~RunningApp()
{
	if (fStatus == B_OK)
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	fThread.join();
}

}
