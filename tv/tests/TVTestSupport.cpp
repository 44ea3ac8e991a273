#include "TVTestSupport.h"

#include <File.h>
#include <MediaRoster.h>
#include <Messenger.h>
#include <Roster.h>
#include <private/AppInstall.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

extern char** environ;

namespace tvtest {

const char* const kTestSignature = "application/x-vnd.vornix-test-htv";
const char* const kDesktopRecord = "/boot/home/desktop-record";
const char* const kTVAppRecord = "/boot/home/tv-app-record";


int32
CountLiveNodes(const char* name)
{
	live_node_info nodes[64];
	// Goes in as the room in the array and comes back as the number filled in, so at most 64 nodes
	// are looked at.
	int32 count = 64;
	if (BMediaRoster::Roster()->GetLiveNodes(nodes, &count) != B_OK)
		return -1;
	int32 found = 0;
	for (int32 i = 0; i < count; i++)
		found += strcmp(nodes[i].name, name) == 0 ? 1 : 0;
	return found;
}


BWindow*
FindWindow(const char* title)
{
	if (be_app == NULL)
		return NULL;
	for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++) {
		if (strcmp(window->Title(), title) == 0)
			return window;
	}
	return NULL;
}


BWindow*
WaitForWindow(const char* title, bigtime_t timeout)
{
	return BPrivate::TestDisplay::WaitForWindow(title, timeout);
}


// #pragma mark - NoOverlays


NoOverlays::NoOverlays()
	:
	fHooks(BPrivate::overlay_hooks())
{
	// The member initializer has already saved the current hooks; clearing them before that would
	// lose them.
	BPrivate::set_overlay_hooks(NULL);
}


NoOverlays::~NoOverlays()
{
	// Puts back what this object found. Nested objects must therefore end in reverse order: the
	// inner one found NULL and restores NULL, the outer one the real hooks.
	BPrivate::set_overlay_hooks(fHooks);
}


// #pragma mark - Programs


void
InstallStandIn(const char* program, const char* signature)
{
	std::string path = vxtest::BuildBinDir() + "/" + program;
	BPrivate::InstallApplication(path.c_str(), "/boot/beos/apps", signature,
		B_SINGLE_LAUNCH);
}


team_id
LaunchStandIn(const char* signature)
{
	team_id team = -1;
	// The cast picks the Launch() overload that takes a message; a bare NULL would be ambiguous.
	if (be_roster->Launch(signature, (BMessage*)NULL, &team) != B_OK)
		return -1;
	return team;
}


std::vector<std::string>
ReadLines(const char* platformPath)
{
	std::vector<std::string> lines;
	BFile file(platformPath, B_READ_ONLY);
	off_t size;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK)
		return lines;
	std::string data(size, '\0');
	// A short read counts as a failure and gives no lines, not a part of them.
	if (file.Read(data.data(), size) != size)
		return lines;
	std::istringstream stream(data);
	std::string line;
	// A last line without a newline still counts: "a\nb" and "a\nb\n" both give two lines.
	while (std::getline(stream, line))
		lines.push_back(line);
	return lines;
}


namespace {

std::string
ReadAll(int fd)
{
	std::string data;
	char buffer[4096];
	ssize_t got;
	// An interrupted read is tried again. End of file or another error ends the loop, and what was
	// read so far is returned.
	while ((got = read(fd, buffer, sizeof(buffer))) > 0
		|| (got < 0 && errno == EINTR)) {
		if (got > 0)
			data.append(buffer, got);
	}
	return data;
}

}	// namespace


int
RunProgram(const std::vector<std::string>& argv,
	const std::vector<std::string>& environment, std::string* output,
	std::string* errors)
{
	std::vector<char*> arguments;
	for (const std::string& argument : argv)
		arguments.push_back(const_cast<char*>(argument.c_str()));
	arguments.push_back(NULL);

	std::vector<std::string> variables;
	for (char** variable = environ; *variable != NULL; variable++)
		variables.push_back(*variable);
	for (const std::string& variable : environment)
		variables.push_back(variable);
	// Pointers are taken only once variables is complete: a later push_back could move the strings
	// and leave the pointers dangling.
	std::vector<char*> environmentList;
	for (const std::string& variable : variables)
		environmentList.push_back(const_cast<char*>(variable.c_str()));
	environmentList.push_back(NULL);

	// Standard error goes to a file, so neither pipe can fill up while
	// the other is read.
	int outPipe[2];
	// Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2 as
	// 1 and 2 stay open there.
	if (pipe2(outPipe, O_CLOEXEC) != 0)
		return -1;
	FILE* errorFile = tmpfile();
	if (errorFile == NULL) {
		close(outPipe[0]);
		close(outPipe[1]);
		return -1;
	}

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
	posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), 2);
	pid_t pid;
	std::string path = vxtest::BuildBinDir() + "/" + argv[0];
	// posix_spawn returns the error number itself and does not report through errno. argv[0] is
	// both the file name in the build's folder and the program's first argument.
	int error = posix_spawn(&pid, path.c_str(), &actions, NULL,
		arguments.data(), environmentList.data());
	posix_spawn_file_actions_destroy(&actions);
	// The parent's write end must be closed before reading, or ReadAll would never see the end of
	// the file.
	close(outPipe[1]);
	if (error != 0) {
		close(outPipe[0]);
		fclose(errorFile);
		return -1;
	}
	*output = ReadAll(outPipe[0]);
	close(outPipe[0]);

	int status;
	// Waiting comes after the output is drained; a child blocked on a full pipe would never end.
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
		;
	// The child wrote through a copy of this descriptor, which shares its file offset, so the
	// offset stands at the end of the text until it is set back.
	lseek(fileno(errorFile), 0, SEEK_SET);
	*errors = ReadAll(fileno(errorFile));
	fclose(errorFile);
	// A program ended by a signal gives -1, the same as one that could not be started.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}	// namespace tvtest
