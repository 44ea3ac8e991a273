/*
 * Puts the test peer into the root, asks it over messages what it has recorded, and runs built
 * tools while collecting their output. Tests install the peer first, launch it through the roster,
 * then poll its event list by signature. A peer that cannot be reached looks the same as one with
 * no events: both give an empty list.
 */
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
	// The first query comes before the loop, so a time-out of zero still asks once. After the
	// deadline the last list is returned even if it is short, and callers have to check its size.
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
	// Close-on-exec keeps both pipe ends out of the child, except for the copy that dup2 makes at
	// descriptor 1. Standard error stays that of the test.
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
	// As long as this process held the write end, the read loop below would not see the end of the
	// output.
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
	// A tool ended by a signal gives -1, as does one that could not be started.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}
