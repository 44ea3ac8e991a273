/*
 * Runs a stream server inside the test process and drives it over loopback sockets, as outside
 * listeners would. RunningServer picks a port when built; its Start() hands over the settings and
 * starts a thread that feeds audio, which must end before the encoder wrapper is deleted.
 * RecordingWindow gathers log lines under a lock while the test thread polls copies of them.
 * Client's header and body reads share one buffer, so bytes received past a header are kept for
 * the next read; Listener and ReadIcy() build on that. The remaining helpers run programs, move
 * files and look at this process's threads.
 */
#include "ServerTestKit.h"

#include <Autolock.h>
#include <Entry.h>
#include <NetEndpoint.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <math.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ClientHandle.h"
#include "StreamAnswers.h"

extern char** environ;

namespace airtest {

namespace {

bool
PortIsFree(unsigned short port)
{
	// A trial bind on all interfaces answers the question; the socket is closed again, so the port
	// is not reserved.
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(port);
	address.sin_addr.s_addr = htonl(INADDR_ANY);
	bool free = bind(fd, (struct sockaddr*)&address, sizeof(address)) == 0;
	close(fd);
	return free;
}

}	// namespace


unsigned short
FreePort(bool pair)
{
	// Binding with port 0 makes the kernel pick a port, which getsockname() then reads back. The
	// socket is closed before returning, so nothing holds the port for the caller. After 100
	// attempts without a match the result is 0.
	for (int attempt = 0; attempt < 100; attempt++) {
		int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		struct sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_ANY);
		bind(fd, (struct sockaddr*)&address, sizeof(address));
		socklen_t length = sizeof(address);
		getsockname(fd, (struct sockaddr*)&address, &length);
		close(fd);
		unsigned short port = ntohs(address.sin_port);
		// Port 65535 is passed over so that port + 1 stays a valid port number: 65534 is the
		// highest one returned.
		if (port < 65535 && (!pair || PortIsFree(port + 1)))
			return port;
	}
	return 0;
}


// #pragma mark - RecordingWindow


RecordingWindow* RecordingWindow::sLast = NULL;


ServerWindow*
RecordingWindow::Make(EncoderWrapper*, entry_ref*, TunevarController*)
{
	// Each call replaces the pointer, so a server has to pick up its window before another one is
	// made.
	sLast = new RecordingWindow;
	return sLast;
}


void
RecordingWindow::LogMessage(const char* text)
{
	std::lock_guard<std::mutex> locker(fLock);
	fLog.push_back(text);
}


void
RecordingWindow::AddClient(ClientHandle* client)
{
	std::lock_guard<std::mutex> locker(fLock);
	fLog.push_back(std::string("Accepted connection from ") + client->address
		+ (client->hasUserAgent ? std::string(", client: ")
			+ client->userAgent.String() : std::string("(unknown client)")));
	fAdded++;
}


void
RecordingWindow::ClientLeft(ClientHandle* client, bool stopped)
{
	{
		// The lock covers only the log and the counter, and is released before calling into the
		// owner. The log line is built first because it reads the client that is then given up.
		std::lock_guard<std::mutex> locker(fLock);
		if (!stopped) {
			// A last error of B_WOULD_BLOCK means that the endpoint ran out of time; a client
			// without an endpoint is logged as disconnected.
			bool timeout = client->endpoint != NULL
				&& client->endpoint->Error() == B_WOULD_BLOCK;
			fLog.push_back(std::string("Lost client at ") + client->address
				+ (timeout ? ": timeout" : ": disconnected"));
		}
		fLeft++;
	}
	client->owner->FreeLeftClient(client);
}


std::vector<std::string>
RecordingWindow::Log()
{
	// The copy is made under the lock, so callers can walk the lines while the server goes on
	// logging.
	std::lock_guard<std::mutex> locker(fLock);
	return fLog;
}


bool
RecordingWindow::WaitForLog(const std::string& part, bigtime_t timeout,
	int count)
{
	bigtime_t deadline = system_time() + timeout;
	while (system_time() < deadline) {
		// The count starts afresh on each pass over the whole log, so lines from before the call
		// count too, and a line holding the text twice counts once.
		int found = 0;
		for (const std::string& line : Log()) {
			if (line.find(part) != std::string::npos)
				found++;
		}
		if (found >= count)
			return true;
		snooze(10000);
	}
	return false;
}


// #pragma mark - RunningServer


RunningServer::RunningServer(const std::string& command, int32 limit,
	double speed, bool allowDownloads, server_window_maker makeWindow)
	:
	command(command),
	limit(limit),
	allowDownloads(allowDownloads),
	fPort(FreePort()),
	fSpeed(speed),
	fMakeWindow(makeWindow),
	fWrapper(NULL),
	fWindow(NULL),
	fFeeding(false)
{
	entry_ref ref;
	fWrapper = new EncoderWrapper(ref, NULL, makeWindow);
}


RunningServer::~RunningServer()
{
	Destroy();
}


void
RunningServer::Settings(BMessage& settings) const
{
	settings.AddString("command", command.c_str());
	settings.AddInt32("port", fPort);
	settings.AddInt32("limit", limit);
	settings.AddBool("halverate", false);
	settings.AddBool("makemono", false);
	settings.AddBool("allowdownloads", allowDownloads);
	settings.AddString("name", name.c_str());
	settings.AddString("genre", genre.c_str());
	settings.AddString("url", url.c_str());
}


void
RunningServer::Start()
{
	BMessage settings;
	Settings(settings);
	fWrapper->SetConfig(&settings);
	// sLast belongs to this instance only if its own maker is the recording one; otherwise fWindow
	// stays NULL.
	if (fMakeWindow == RecordingWindow::Make)
		fWindow = RecordingWindow::sLast;
	// Set before the thread starts, or _Feed() could find it false and end at once.
	fFeeding = true;
	fFeeder = std::thread([this] { _Feed(); });
}


void
RunningServer::StopFeeding()
{
	fFeeding = false;
	// The check lets this be called before Start() or repeatedly. The join lasts until the feeder
	// has finished its current buffer and sleep.
	if (fFeeder.joinable())
		fFeeder.join();
}


void
RunningServer::Destroy()
{
	// The feeder uses fWrapper, so it has to end first. The window goes last, so it outlives the
	// wrapper that was given its maker. Clearing both pointers lets the destructor run this again
	// after an explicit call.
	StopFeeding();
	delete fWrapper;
	fWrapper = NULL;
	delete fWindow;
	fWindow = NULL;
}


void
RunningServer::_Feed()
{
	// A 440 Hz tone with some noise on both channels, as the player hands
	// it over: the noise keeps a variable-rate encoder near its rate
	const int32 kFrames = 1024;
	int16 buffer[kFrames * 2];
	int64 frame = 0;
	uint32 noise = 12345;
	bigtime_t next = system_time();
	while (fFeeding) {
		for (int32 i = 0; i < kFrames; i++, frame++) {
			// The fixed seed and the wrapping 32-bit arithmetic give the same noise on every run.
			noise = noise * 1103515245 + 12345;
			// The noise spans -4096 to 4095 around a tone of at most 12000, so the sum stays
			// within about 16100 and fits an int16.
			int16 sample = (int16)(12000 * sin(2 * M_PI * 440 * frame / 44100.0)
				+ (int32)((noise >> 16) & 0x1fff) - 0x1000);
			buffer[i * 2] = sample;
			buffer[i * 2 + 1] = sample;
		}
		fWrapper->EnqueueData(buffer, kFrames);
		// 1024 frames last 23219 us at speed 1 and 11609 us at speed 2. Adding to the planned time
		// instead of the current one lets a late turn be caught up, which keeps the average rate.
		next += (bigtime_t)(kFrames * 1000000.0 / 44100 / fSpeed);
		snooze_until(next, B_SYSTEM_TIMEBASE);
	}
}


// #pragma mark - Client


Client::Client(unsigned short port, int receiveBuffer, const char* from)
	:
	fSocket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
	// The size must be set before connect(), since TCP settles its window scaling in the
	// handshake.
	if (receiveBuffer > 0) {
		setsockopt(fSocket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer,
			sizeof(receiveBuffer));
	}
	if (from != NULL) {
		// The local port stays 0, so the kernel chooses it. An unusable address leaves the client
		// unconnected, which IsConnected() shows.
		struct sockaddr_in local = {};
		local.sin_family = AF_INET;
		if (inet_pton(AF_INET, from, &local.sin_addr) != 1
			|| bind(fSocket, (struct sockaddr*)&local, sizeof(local)) != 0) {
			Close();
			return;
		}
	}
	struct sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(port);
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (connect(fSocket, (struct sockaddr*)&address, sizeof(address)) != 0)
		Close();
}


Client::~Client()
{
	Close();
}


void
Client::Close()
{
	// Resetting the descriptor makes a second call harmless, as when the destructor follows an
	// explicit Close(). Bytes already buffered stay readable through ReadExactly() and ReadAll().
	if (fSocket >= 0)
		close(fSocket);
	fSocket = -1;
}


void
Client::Send(const std::string& text)
{
	// Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE and end the
	// whole test process.
	if (fSocket >= 0)
		send(fSocket, text.data(), text.size(), MSG_NOSIGNAL);
}


static bool
WaitReadable(int fd, bigtime_t deadline)
{
	bigtime_t left = deadline - system_time();
	if (left <= 0)
		return false;
	struct pollfd poller = {fd, POLLIN, 0};
	// The added millisecond rounds up: with 999 us left, a timeout of 0 would make poll() return
	// at once. End of stream and errors also count as readable, and the recv() that follows tells
	// them apart from data.
	return poll(&poller, 1, (int)(left / 1000) + 1) > 0;
}


std::string
Client::ReadHeader(bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (fSocket >= 0) {
		// The buffer is searched before reading, so a header that has already arrived returns
		// without waiting. What follows the empty line stays buffered, as does a partial header
		// after a timeout.
		size_t end = fBuffered.find("\r\n\r\n");
		if (end != std::string::npos) {
			std::string header = fBuffered.substr(0, end + 4);
			fBuffered.erase(0, end + 4);
			return header;
		}
		if (!WaitReadable(fSocket, deadline))
			return "";
		char buffer[4096];
		ssize_t length = recv(fSocket, buffer, sizeof(buffer), 0);
		if (length <= 0)
			return "";
		fBuffered.append(buffer, length);
	}
	return "";
}


std::string
Client::ReadExactly(size_t count, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (fBuffered.size() < count && fSocket >= 0) {
		if (!WaitReadable(fSocket, deadline))
			break;
		char buffer[16384];
		// Only the missing bytes are requested. If ReadHeader() left 3896 body bytes and 10000 are
		// wanted, at most 6104 more are read.
		ssize_t length = recv(fSocket, buffer,
			std::min(sizeof(buffer), count - fBuffered.size()), 0);
		if (length <= 0)
			break;
		fBuffered.append(buffer, length);
	}
	size_t taken = std::min(count, fBuffered.size());
	std::string data = fBuffered.substr(0, taken);
	fBuffered.erase(0, taken);
	return data;
}


std::string
Client::ReadAll(bigtime_t timeout)
{
	// One deadline covers the whole read, so a peer that keeps sending cannot extend it. On a
	// timeout the bytes received so far are returned.
	bigtime_t deadline = system_time() + timeout;
	while (fSocket >= 0 && WaitReadable(fSocket, deadline)) {
		char buffer[16384];
		ssize_t length = recv(fSocket, buffer, sizeof(buffer), 0);
		if (length <= 0)
			break;
		fBuffered.append(buffer, length);
	}
	std::string data;
	data.swap(fBuffered);
	return data;
}


bool
Client::WaitForClose(bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (fSocket >= 0 && WaitReadable(fSocket, deadline)) {
		char buffer[16384];
		ssize_t length = recv(fSocket, buffer, sizeof(buffer), 0);
		// Data is thrown away until the connection ends; a reset counts as closed too. A socket
		// already closed on this side gives false.
		if (length <= 0)
			return true;
	}
	return false;
}


// #pragma mark - Listener


Listener::Listener(unsigned short port, const std::string& request)
	:
	fClient(port),
	fBytes(0),
	fRunning(true)
{
	fClient.Send(request);
	// The header is read before the thread starts, so from then on that thread alone reads from
	// fClient.
	fHeader = fClient.ReadHeader();
	fThread = std::thread([this] {
		while (fRunning) {
			// The short wait of 100 ms lets the thread notice soon that the destructor has cleared
			// fRunning.
			std::string data = fClient.ReadExactly(4096, 100000);
			fBytes += data.size();
			if (data.empty() && !fClient.IsConnected())
				break;
		}
	});
}


Listener::~Listener()
{
	fRunning = false;
	// The thread uses fClient and fBytes, so it must end before the members are destroyed.
	fThread.join();
}


double
Listener::Rate(bigtime_t during)
{
	int64 before = fBytes;
	bigtime_t start = system_time();
	snooze(during);
	// Dividing by the measured time allows for a sleep that overruns: 80000 bytes in 2000000 us
	// give 40000 a second.
	return (fBytes - before) * 1000000.0 / (system_time() - start);
}


bool
ReadIcy(Client& client, int blocks, IcyReading& reading, bigtime_t timeout)
{
	// The deadline is shared by all blocks. The client must already be past the answer's header,
	// or the intervals would be counted from the wrong byte.
	bigtime_t deadline = system_time() + timeout;
	for (int i = 0; i < blocks; i++) {
		std::string data = client.ReadExactly(kMetadataInterval,
			deadline - system_time());
		reading.stream += data;
		if (data.size() != (size_t)kMetadataInterval)
			return false;
		std::string length = client.ReadExactly(1, deadline - system_time());
		if (length.size() != 1)
			return false;
		// The length byte counts units of 16 bytes: 3 means 48 bytes, and 0 means no text,
		// recorded as "". The cast keeps values above 127 from turning negative where char is
		// signed.
		size_t size = (uint8)length[0] * 16;
		std::string text = client.ReadExactly(size, deadline - system_time());
		if (text.size() != size)
			return false;
		// Zero padding ends the text
		text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
		reading.blocks.push_back(text);
	}
	return true;
}


// #pragma mark - Programs


int
RunProgram(const std::vector<std::string>& arguments, std::string* output,
	bigtime_t timeout)
{
	int pipeEnds[2];
	// Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 makes as
	// its standard output stays open.
	if (pipe2(pipeEnds, O_CLOEXEC) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	std::vector<char*> argv;
	// The pointers borrow the strings in "arguments", which must hold at least the program's name.
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	pid_t child;
	int error = posix_spawnp(&child, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// While this process kept a write end open, the read loop below would never see the end of the
	// output.
	close(pipeEnds[1]);
	if (error != 0) {
		close(pipeEnds[0]);
		return -1;
	}

	bigtime_t deadline = system_time() + timeout;
	std::string collected;
	// The output is drained even when the caller doesn't want it, since a full pipe would block
	// the child.
	while (true) {
		bigtime_t left = deadline - system_time();
		if (left <= 0)
			break;
		struct pollfd poller = {pipeEnds[0], POLLIN, 0};
		if (poll(&poller, 1, (int)(left / 1000) + 1) <= 0)
			continue;
		char buffer[16384];
		ssize_t length = read(pipeEnds[0], buffer, sizeof(buffer));
		if (length <= 0)
			break;
		collected.append(buffer, length);
	}
	close(pipeEnds[0]);
	int status;
	bigtime_t end = deadline;
	// The child may outlive its output, so it is given the rest of the time and then killed. The
	// second waitpid() reaps it, and death by a signal makes the result -1.
	while (waitpid(child, &status, WNOHANG) == 0) {
		if (system_time() > end) {
			kill(child, SIGKILL);
			waitpid(child, &status, 0);
			break;
		}
		snooze(5000);
	}
	if (output != NULL)
		*output = collected;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


bool
HaveProgram(const char* name)
{
	// Looks through the PATH folders without running anything; with PATH unset there are none, and
	// the result is false.
	std::string path = getenv("PATH") != NULL ? getenv("PATH") : "";
	std::stringstream folders(path);
	std::string folder;
	while (std::getline(folders, folder, ':')) {
		if (access((folder + "/" + name).c_str(), X_OK) == 0)
			return true;
	}
	return false;
}


std::string
WriteTempFile(const std::string& folder, const std::string& name,
	const std::string& data)
{
	std::string path = folder + "/" + name;
	// The temporary stream closes at the end of this statement, so the file is fully written
	// before its path is returned.
	std::ofstream(path, std::ios::binary) << data;
	return path;
}


std::string
ReadFile(const std::string& path)
{
	// A file that cannot be opened gives "", the same as an empty one.
	std::ifstream file(path, std::ios::binary);
	std::stringstream data;
	data << file.rdbuf();
	return data.str();
}


std::string
ThreadNames()
{
	std::string names;
	DIR* folder = opendir("/proc/self/task");
	if (folder == NULL)
		return names;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] == '.')
			continue;
		// Linux keeps a folder for each thread here, and its comm file ends with a newline, which
		// separates the names. A thread that ends in the meantime adds nothing.
		names += ReadFile(std::string("/proc/self/task/") + entry->d_name
			+ "/comm");
	}
	closedir(folder);
	return names;
}


int
CountThreads()
{
	int count = 0;
	DIR* folder = opendir("/proc/self/task");
	if (folder == NULL)
		return -1;
	while (struct dirent* entry = readdir(folder)) {
		// Skips "." and ".."; the calling thread is counted as well.
		if (entry->d_name[0] != '.')
			count++;
	}
	closedir(folder);
	return count;
}

}	// namespace airtest
