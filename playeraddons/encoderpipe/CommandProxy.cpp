#include "CommandProxy.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <private/RootPath.h>

#include <string>
#include <vector>

#include "FindPath.h"

extern char** environ;

namespace {

const int32 kThreadPriority = 17;
const char* const kEnvironmentMark = "_=Tunevar";
// How long a stopped encoder gets to end after SIGTERM before it is killed.
const bigtime_t kTermGrace = 2000000;


void
CloseDescriptor(int& fd)
{
	if (fd >= 0)
		close(fd);
	fd = -1;
}


// A pipe whose ends are close-on-exec and lie above the standard
// descriptors, so that placing the child's ends on 0 and 1 cannot clobber
// one another even when the host runs with 0, 1 or 2 closed.
bool
MakePipe(int& readEnd, int& writeEnd)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return false;
	for (int& end : ends) {
		if (end > 2)
			continue;
		int moved = fcntl(end, F_DUPFD_CLOEXEC, 3);
		close(end);
		end = moved;
	}
	if (ends[0] < 0 || ends[1] < 0) {
		CloseDescriptor(ends[0]);
		CloseDescriptor(ends[1]);
		return false;
	}
	readEnd = ends[0];
	writeEnd = ends[1];
	return true;
}


bool
SetNonBlocking(int fd)
{
	int flags = fcntl(fd, F_GETFL);
	return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}


// Words separated by blanks, as the encoder command is written: no
// quoting, a tab is an ordinary character, a leading blank gives an empty
// first word.
bool
SplitCommand(const char* command, std::vector<std::string>& words)
{
	const char* position = command;
	while (*position != '\0') {
		const char* end = strchr(position, ' ');
		if (end == NULL)
			end = position + strlen(position);
		if (end - position > CommandProxy::kMaxWordLength)
			return false;
		words.emplace_back(position, end - position);
		while (*end == ' ')
			end++;
		position = end;
	}
	return true;
}


// The Linux path of the program: a platform path as given, or a name
// found along PATH. A name that is found nowhere is not run at all, so the
// current folder never supplies the program.
bool
ResolveProgram(const std::string& word, std::string& program)
{
	if (word.empty())
		return false;
	if (word[0] == '/')
		return BPrivate::ToHostPath(word.c_str(), program) == B_OK;
	char found[kFindPathBufferSize];
	if (find_path(word.c_str(), found) != 0)
		return false;
	program = found;
	return true;
}

}	// namespace


CommandProxy::CommandProxy(const char* command)
	:
	fInputRead(-1),
	fInputWrite(-1),
	fOutputRead(-1),
	fOutputWrite(-1),
	fProcess(-1),
	fInput(kInputSize),
	fOutput(kOutputSize),
	fFeeder(-1),
	fReader(-1),
	fChild(-1),
	fWakeRead(-1),
	fWakeWrite(-1),
	fInputClosed(false),
	fFeederJoined(false)
{
	_Start(command != NULL ? command : "");
	if (fProcess < 0) {
		printf("failed to start command\n");
		return;
	}

	fFeeder = spawn_thread(InputBufferLooperStart, "aircoder-feeder",
		kThreadPriority, this);
	fReader = spawn_thread(OutputBufferLooperStart, "aircoder-reader",
		kThreadPriority, this);
	if (fFeeder >= 0)
		resume_thread(fFeeder);
	if (fReader >= 0)
		resume_thread(fReader);
	if (fFeeder < 0 || fReader < 0)
		fProcess = -1;
}


CommandProxy::~CommandProxy()
{
	// Stop the threads before their descriptors go, so that none of them
	// can be left waiting on a descriptor number that gets reused.
	fInput.close();
	fOutput.close();
	_Wake();
	status_t exitValue;
	if (fFeeder >= 0 && !fFeederJoined)
		wait_for_thread(fFeeder, &exitValue);
	if (fReader >= 0)
		wait_for_thread(fReader, &exitValue);

	// The encoder sees the end of its input, then is told to stop
	CloseDescriptor(fInputWrite);
	CloseDescriptor(fOutputRead);
	if (fChild > 0)
		kill(fChild, SIGTERM);
	_Reap();

	CloseDescriptor(fWakeRead);
	CloseDescriptor(fWakeWrite);
}


status_t
CommandProxy::InitCheck()
{
	if (fProcess < 0 || fFeeder < 0)
		return B_ERROR;
	return B_OK;
}


void
CommandProxy::Flush()
{
	fInput.close();
	fOutput.close();
}


void
CommandProxy::CloseInput()
{
	if (fInputClosed.exchange(true))
		return;
	// The feeder takes whole chunks only; a shorter rest stays behind
	while (fProcess >= 0 && fInput.spacetaken() >= kChunkSize)
		snooze(1000);
	fInput.close();
	if (fFeeder >= 0) {
		status_t exitValue;
		wait_for_thread(fFeeder, &exitValue);
		fFeederJoined = true;
	}
	// The feeder has ended and no longer uses the descriptor
	CloseDescriptor(fInputWrite);
}


bool
CommandProxy::HasRoomFor(int32 length)
{
	return fProcess >= 0 && !fInputClosed && fInput.spaceleft() >= length;
}


int32
CommandProxy::Write(const char* data, int32 length)
{
	if (!fInputClosed)
		fInput.write(data, length);
	return 0;
}


int32
CommandProxy::Read(char* data, int32 length)
{
	return fOutput.read(data, length);
}


int32
CommandProxy::OutputFillBytes()
{
	return fOutput.spacetaken();
}


float
CommandProxy::OutputFillPercentage()
{
	return fOutput.fillpercentage();
}


int32
CommandProxy::InputBufferLooperStart(void* proxy)
{
	return static_cast<CommandProxy*>(proxy)->InputBufferLooper();
}


int32
CommandProxy::OutputBufferLooperStart(void* proxy)
{
	return static_cast<CommandProxy*>(proxy)->OutputBufferLooper();
}


int32
CommandProxy::InputBufferLooper()
{
	// A gone encoder must give this thread an error, not end the program
	// through SIGPIPE; the signal stays blocked in this thread alone.
	sigset_t pipeSignal;
	sigemptyset(&pipeSignal);
	sigaddset(&pipeSignal, SIGPIPE);
	pthread_sigmask(SIG_BLOCK, &pipeSignal, NULL);

	char chunk[kChunkSize];
	while (fInput.read(chunk, kChunkSize) == kChunkSize) {
		int32 done = 0;
		while (done < kChunkSize) {
			if (!_WaitWritable(fInputWrite))
				return 0;
			ssize_t written = write(fInputWrite, chunk + done,
				kChunkSize - done);
			if (written > 0) {
				done += written;
				continue;
			}
			if (written < 0 && (errno == EAGAIN || errno == EINTR))
				continue;
			if (written < 0 && errno == EPIPE) {
				struct timespec noWait = {};
				sigtimedwait(&pipeSignal, NULL, &noWait);
			}
			fProcess = -1;
			return 0;
		}
	}
	return 0;
}


int32
CommandProxy::OutputBufferLooper()
{
	char buffer[kReadSize];
	while (true) {
		if (!_WaitReadable(fOutputRead))
			return 0;
		ssize_t length = read(fOutputRead, buffer, kReadSize);
		if (length < 0 && (errno == EAGAIN || errno == EINTR))
			continue;
		if (length <= 0) {
			fProcess = -1;
			return 0;
		}
		if (fOutput.write(buffer, length) != length)
			return 0;
	}
}


void
CommandProxy::_Start(const char* command)
{
	std::vector<std::string> words;
	if (!SplitCommand(command, words) || words.empty())
		return;
	std::string program;
	if (!ResolveProgram(words[0], program))
		return;
	if (!MakePipe(fWakeRead, fWakeWrite) || !MakePipe(fInputRead, fInputWrite)
		|| !MakePipe(fOutputRead, fOutputWrite)
		|| !SetNonBlocking(fInputWrite) || !SetNonBlocking(fOutputRead)) {
		return;
	}

	// The program is given as found, its other words as written
	words[0] = program;
	std::vector<char*> arguments;
	for (std::string& word : words)
		arguments.push_back(word.data());
	arguments.push_back(NULL);

	// The host's environment with the mark, built for the child alone
	std::string mark = kEnvironmentMark;
	std::vector<char*> environment;
	for (char** variable = environ; *variable != NULL; variable++) {
		if (strncmp(*variable, "_=", 2) != 0)
			environment.push_back(*variable);
	}
	environment.push_back(mark.data());
	environment.push_back(NULL);

	// The child's own standard descriptors; it inherits nothing else
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, fInputRead, 0);
	posix_spawn_file_actions_adddup2(&actions, fOutputWrite, 1);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addclosefrom_np(&actions, 3);

	// Signal dispositions and mask as a fresh program expects them
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	sigset_t none;
	sigset_t all;
	sigemptyset(&none);
	sigfillset(&all);
	posix_spawnattr_setsigmask(&attributes, &none);
	posix_spawnattr_setsigdefault(&attributes, &all);
	posix_spawnattr_setflags(&attributes,
		POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

	pid_t child;
	int error = posix_spawn(&child, program.c_str(), &actions, &attributes,
		arguments.data(), environment.data());
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);

	// The child's ends belong to the child alone now
	CloseDescriptor(fInputRead);
	CloseDescriptor(fOutputWrite);
	if (error != 0)
		return;
	fChild = child;
	fProcess = child;
}


bool
CommandProxy::_WaitWritable(int fd)
{
	struct pollfd waits[2] = {
		{ fd, POLLOUT, 0 },
		{ fWakeRead, POLLIN, 0 }
	};
	while (true) {
		if (poll(waits, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		if (waits[1].revents != 0)
			return false;
		// An error shows on the write that follows
		if (waits[0].revents != 0)
			return true;
	}
}


bool
CommandProxy::_WaitReadable(int fd)
{
	struct pollfd waits[2] = {
		{ fd, POLLIN, 0 },
		{ fWakeRead, POLLIN, 0 }
	};
	while (true) {
		if (poll(waits, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		if (waits[1].revents != 0)
			return false;
		if (waits[0].revents != 0)
			return true;
	}
}


void
CommandProxy::_Wake()
{
	if (fWakeWrite < 0)
		return;
	char wake = 1;
	while (write(fWakeWrite, &wake, 1) < 0 && errno == EINTR)
		;
}


void
CommandProxy::_Reap()
{
	if (fChild <= 0)
		return;
	int status;
	bigtime_t deadline = system_time() + kTermGrace;
	while (true) {
		pid_t result = waitpid(fChild, &status, WNOHANG);
		if (result == fChild || (result < 0 && errno != EINTR))
			break;
		if (result == 0 && system_time() >= deadline) {
			kill(fChild, SIGKILL);
			while (waitpid(fChild, &status, 0) < 0 && errno == EINTR)
				;
			break;
		}
		snooze(2000);
	}
	fChild = -1;
	fProcess = -1;
}
