/*
 * Starts a program, or hands the request to an instance that already runs, and carries initial
 * messages from one process to the other. LaunchProgram() chooses between the two by the program's
 * signature and launch flags, and after a start waits until the new process has registered.
 * WriteLaunchMessages() and TakeLaunchMessages() are the two ends of the message file, one in the
 * launcher and one in the new program, so the variable name, file prefix and container code must
 * stay the same for both.
 */
#include "Launch.h"

#include <AppDefs.h>
#include <Messenger.h>
#include <private/AppInstall.h>
#include <private/FileDescriptor.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "Registrations.h"
#include "RosterFolder.h"
#include "Spawn.h"
#include "../messaging/Tokens.h"

extern char** environ;

namespace BPrivate {

static const char* const kLaunchVariable = "VORNIX_LAUNCH_MESSAGES";
static const char* const kLaunchFilePrefix = "launch.";
static const uint32 kLaunchContainer = 'LNCH';
static const size_t kMaxLaunchFileSize = 64 * 1024 * 1024;
// How long an application may take to start taking messages.
static const bigtime_t kLaunchTimeout = 30000000;


void
MakeArgvMessage(const std::vector<std::string>& argv, BMessage* message)
{
	message->what = B_ARGV_RECEIVED;
	message->AddInt32("argc", (int32)argv.size());
	for (const std::string& argument : argv)
		message->AddString("argv", argument.c_str());
	// The folder is given as a platform path if it has one and as the host path otherwise. If
	// getcwd() fails, the message has no "cwd" at all.
	char cwd[PATH_MAX];
	if (getcwd(cwd, sizeof(cwd)) != NULL) {
		std::string platformPath;
		if (ToPlatformPath(cwd, platformPath) == B_OK)
			message->AddString("cwd", platformPath.c_str());
		else
			message->AddString("cwd", cwd);
	}
}


// Hands arguments and messages to an instance that runs already.
static void
DeliverToRunning(const AppRegistration& running, const LaunchRequest& request)
{
	BMessenger target = MessengerAccess::Make(running.team,
		running.looperToken, kPreferredHandler);
	// The program path goes in front, so a running instance sees the same argument list as a
	// freshly started one. Arguments are sent before the messages.
	if (request.hasArgs) {
		std::vector<std::string> argv;
		argv.push_back(request.path);
		argv.insert(argv.end(), request.args.begin(), request.args.end());
		BMessage message;
		MakeArgvMessage(argv, &message);
		target.SendMessage(&message, (BHandler*)NULL);
	}
	for (const BMessage& message : request.messages) {
		// SendMessage() wants a message it may change, while the request is const, so a copy is
		// sent.
		BMessage copy(message);
		target.SendMessage(&copy, (BHandler*)NULL);
	}
}


static status_t
WriteLaunchMessages(const std::vector<BMessage>& messages, std::string* path)
{
	// Process id and counter together keep the names of one launcher's files apart: process 120
	// writes "launch.120.0", then "launch.120.1". The counter is atomic because several threads
	// may launch at once.
	static std::atomic<int32> sCounter(0);
	BMessage container(kLaunchContainer);
	for (const BMessage& message : messages) {
		// All messages go under one name, and TakeLaunchMessages() reads them by index, which
		// keeps their order.
		status_t status = container.AddMessage("message", &message);
		if (status != B_OK)
			return status;
	}
	std::string folder;
	status_t status = RosterFolder(&folder, true);
	if (status != B_OK)
		return status;
	ssize_t size = container.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::string data(size, '\0');
	status = container.Flatten(data.data(), size);
	if (status != B_OK)
		return status;
	*path = folder + "/" + kLaunchFilePrefix + std::to_string(getpid()) + "."
		+ std::to_string(sCounter++);
	return WriteFileAtomically(*path, data.data(), data.size());
}


// Copies this process's environment but drops a launch variable it may hold itself, so the child
// is not pointed to messages meant for its launcher. The variable is set anew only if there is a
// message file.
static std::vector<std::string>
LaunchEnvironment(const std::string& messagesFile)
{
	std::vector<std::string> environment;
	size_t nameLength = strlen(kLaunchVariable);
	for (char** variable = environ; *variable != NULL; variable++) {
		// The '=' test makes sure the whole name matches; a longer name that merely begins the
		// same way is kept.
		if (strncmp(*variable, kLaunchVariable, nameLength) == 0
			&& (*variable)[nameLength] == '=')
			continue;
		environment.push_back(*variable);
	}
	if (!messagesFile.empty())
		environment.push_back(std::string(kLaunchVariable) + "=" + messagesFile);
	return environment;
}


// If team is not NULL, it is set for a running instance and for a newly spawned one. It stays set
// when the wait afterwards ends in B_LAUNCH_FAILED or B_TIMED_OUT.
status_t
LaunchProgram(const LaunchRequest& request, team_id* team)
{
	std::string hostPath;
	if (ToHostPath(request.path.c_str(), hostPath) != B_OK)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	// What runs is the file found here, beneath the root, whatever is
	// swapped in at its path later.
	FileDescriptor executable(RootOpen(hostPath, O_PATH));
	struct stat st;
	if (!executable.IsValid() || fstat(executable.Get(), &st) != 0)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	if (!S_ISREG(st.st_mode) || RootAccess(hostPath, X_OK) != 0)
		return B_LAUNCH_FAILED_EXECUTABLE;

	std::string signature;
	uint32 flags;
	// The result can be ignored: on failure the signature is empty and the flags are
	// B_MULTIPLE_LAUNCH, so the file is started as a plain program.
	GetApplicationInfo(request.path.c_str(), &signature, &flags);

	uint32 launch = flags & B_LAUNCH_MASK;
	// An exclusive program gives way to an instance with its signature at any path. In the other
	// modes the running path must be the same or unknown, so a copy in another folder is started
	// beside it.
	if (!signature.empty() && launch != B_MULTIPLE_LAUNCH) {
		AppRegistration running;
		if (FindRegistration(signature.c_str(), -1, &running) == B_OK
			&& (launch == B_EXCLUSIVE_LAUNCH || running.path.empty()
				|| running.path == request.path)) {
			DeliverToRunning(running, request);
			if (team != NULL)
				*team = running.team;
			return B_ALREADY_RUNNING;
		}
	}

	std::string messagesFile;
	if (!request.messages.empty()) {
		status_t status = WriteLaunchMessages(request.messages, &messagesFile);
		if (status != B_OK)
			return status;
	}

	std::vector<std::string> argv;
	argv.push_back(request.path);
	argv.insert(argv.end(), request.args.begin(), request.args.end());
	team_id program;
	status_t status = SpawnDetached(executable.Get(), argv,
		LaunchEnvironment(messagesFile), &program);
	if (status != B_OK) {
		// No process will read the file now, so it is removed here.
		if (!messagesFile.empty())
			unlink(messagesFile.c_str());
		return status;
	}
	if (team != NULL)
		*team = program;

	// A program without a signature is no application: started is all.
	if (signature.empty())
		return B_OK;

	// Times are in microseconds. The pause doubles from 500 through 1000, 2000, 4000 and 8000 to
	// 16000 and stays there, so quick programs are noticed early and slow ones are polled less
	// often.
	bigtime_t deadline = system_time() + kLaunchTimeout;
	bigtime_t pause = 500;
	while (true) {
		AppRegistration registration;
		if (FindRegistrationByTeam(program, &registration) == B_OK)
			return B_OK;
		if (!IsProcessAlive(program)) {
			if (!messagesFile.empty())
				unlink(messagesFile.c_str());
			return B_LAUNCH_FAILED;
		}
		// The program is still alive here and may yet read its messages, so the file is left in
		// place.
		if (system_time() >= deadline)
			return B_TIMED_OUT;
		snooze(pause);
		if (pause < 10000)
			pause *= 2;
	}
}


void
TakeLaunchMessages(std::vector<BMessage>* messages)
{
	const char* value = getenv(kLaunchVariable);
	if (value == NULL)
		return;
	std::string path = value;
	// A second call then finds nothing, and programs started from here do not inherit the
	// variable. The value was copied first, as the pointer from getenv() may not outlive this
	// call.
	unsetenv(kLaunchVariable);

	// Only a launch file of the roster folder is read, and then removed.
	std::string folder;
	if (RosterFolder(&folder, false) != B_OK)
		return;
	std::string prefix = folder + "/" + kLaunchFilePrefix;
	// A slash after the prefix is refused because it could lead elsewhere: "launch.12.0" in the
	// roster folder passes, "launch.1/../other" does not.
	if (path.compare(0, prefix.size(), prefix) != 0
		|| path.find('/', prefix.size()) != std::string::npos)
		return;

	std::string data;
	status_t status = ReadWholeFile(path, &data, kMaxLaunchFileSize);
	// Removed even if reading failed, since the file serves a single start.
	unlink(path.c_str());
	if (status != B_OK)
		return;
	BMessage container;
	if (container.Unflatten(data.data(), data.size()) != B_OK
		|| container.what != kLaunchContainer)
		return;
	BMessage message;
	for (int32 i = 0; container.FindMessage("message", i, &message) == B_OK;
			i++)
		messages->push_back(message);
}

}
