// Listeners a stream server holds, Aircoder's beside Icecast 2's, both fed
// the same MP3 file at its own pace by ffmpeg:
//   - the most concurrent loopback listeners (up to a ladder's top) that
//     each receive at the stream's rate,
//   - the server's CPU time per listener-second, and so the listeners one
//     core serves, compared at equal counts up to the highest both hold.
// Listeners connect at the pace each server answers, by one rule for both,
// and each step's connecting has a time bound.
// After the runs the ratios are printed. Needs lame, ffmpeg and icecast2.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The stream: constant 128 kbit/s
const int kBitRate = 128;
const double kByteRate = kBitRate * 1000 / 8.0;
// Listener counts tried, in order, both servers the same
const int kLadder[] = {500, 1000, 2000, 4000, 8000, 10000, 12000, 14000,
	16000};
// The longest one server's ladder may take, and the longest one step may
// take to connect its listeners, in seconds
const int kLadderTime = 900;
const int kStepConnectTime = 120;
const double kWarmUp = 3.0;
// Long enough for the CPU clock's tick (10 ms) to be fine beside it
const double kWindow = 8.0;
// A listener holds the stream when it gets this share of the rate
const double kHeldShare = 0.9;
const char* const kSourcePassword = "benchsource";
// The servers' own limits, above the ladder's top
const int kClientLimit = 20000;

struct Step {
	int count = 0;
	int held = 0;
	int starved = 0;	// connected, but under the rate in the window
	int closed = 0;		// connected, then closed by the server
	int neverConnected = 0;
	double connectTime = 0;	// seconds to connect them (or to give up)
	double cpu = 0;		// server CPU seconds per second of the window
	bool Held() const { return held == count; }
};

struct Result {
	int held = 0;				// the highest count held whole
	std::map<int, Step> steps;
};

std::map<std::string, Result> sResults;


double
Seconds(Clock::duration duration)
{
	return std::chrono::duration<double>(duration).count();
}


bool
HaveProgram(const std::string& name)
{
	const char* path = getenv("PATH");
	std::stringstream folders(path != NULL ? path : "");
	std::string folder;
	while (std::getline(folders, folder, ':')) {
		if (access((folder + "/" + name).c_str(), X_OK) == 0)
			return true;
	}
	return false;
}


unsigned short
FreePort()
{
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(fd, (struct sockaddr*)&address, sizeof(address));
	socklen_t length = sizeof(address);
	getsockname(fd, (struct sockaddr*)&address, &length);
	close(fd);
	return ntohs(address.sin_port);
}


// A child process, ended (SIGTERM, then SIGKILL) with the object.
class Child {
public:
	Child() = default;
	Child(const Child&) = delete;
	Child& operator=(const Child&) = delete;
	~Child() { Stop(); }

	// Standard output and error to /dev/null; with keepInput the child's
	// standard input is a pipe that Stop() closes first.
	bool Start(const std::vector<std::string>& arguments,
		bool keepInput = false)
	{
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		int input[2] = {-1, -1};
		if (keepInput && pipe2(input, O_CLOEXEC) == 0)
			posix_spawn_file_actions_adddup2(&actions, input[0], 0);
		else
			posix_spawn_file_actions_addopen(&actions, 0, "/dev/null",
				O_RDONLY, 0);
		if (getenv("AIRCODER_BENCH_VERBOSE") == NULL) {
			posix_spawn_file_actions_addopen(&actions, 1, "/dev/null",
				O_WRONLY, 0);
			posix_spawn_file_actions_addopen(&actions, 2, "/dev/null",
				O_WRONLY, 0);
		}
		std::vector<char*> argv;
		for (const std::string& argument : arguments)
			argv.push_back(const_cast<char*>(argument.c_str()));
		argv.push_back(NULL);
		int error = posix_spawnp(&fPid, argv[0], &actions, NULL, argv.data(),
			environ);
		posix_spawn_file_actions_destroy(&actions);
		if (input[0] >= 0)
			close(input[0]);
		fInput = input[1];
		if (error != 0) {
			fPid = -1;
			return false;
		}
		return true;
	}

	void Stop()
	{
		if (fInput >= 0)
			close(fInput);
		fInput = -1;
		if (fPid <= 0)
			return;
		int status;
		// Given its input's end, a child may finish by itself
		for (int i = 0; i < 300; i++) {
			if (waitpid(fPid, &status, WNOHANG) == fPid) {
				fPid = -1;
				return;
			}
			if (i == 100)
				kill(fPid, SIGTERM);
			usleep(10000);
		}
		kill(fPid, SIGKILL);
		waitpid(fPid, &status, 0);
		fPid = -1;
	}

	bool Running()
	{
		int status;
		return fPid > 0 && waitpid(fPid, &status, WNOHANG) == 0;
	}

	// User and system CPU seconds of the process so far
	double CPUSeconds() const
	{
		std::ifstream stat("/proc/" + std::to_string(fPid) + "/stat");
		std::string text((std::istreambuf_iterator<char>(stat)),
			std::istreambuf_iterator<char>());
		// The fields after the command's closing parenthesis
		size_t end = text.rfind(')');
		if (end == std::string::npos)
			return 0;
		std::istringstream fields(text.substr(end + 2));
		std::string field;
		unsigned long long user = 0;
		unsigned long long system = 0;
		for (int i = 3; fields >> field; i++) {
			if (i == 14)
				user = std::stoull(field);
			else if (i == 15) {
				system = std::stoull(field);
				break;
			}
		}
		return (double)(user + system) / sysconf(_SC_CLK_TCK);
	}

	pid_t Pid() const { return fPid; }

private:
	pid_t fPid = -1;
	int fInput = -1;
};


// A temporary folder, removed with everything in it.
class TempFolder {
public:
	TempFolder()
	{
		char pattern[] = "/tmp/aircoder-bench-XXXXXX";
		if (mkdtemp(pattern) != NULL)
			fPath = pattern;
	}
	~TempFolder()
	{
		std::error_code error;
		if (!fPath.empty())
			fs::remove_all(fPath, error);
	}
	const std::string& Path() const { return fPath; }

private:
	std::string fPath;
};


// Loopback listeners spread over a few threads (each with its own epoll),
// connected at the pace the server answers from many addresses of
// 127.0.0.0/8 (servers limit waiting connections per address), each
// counting what it receives.
class Listeners {
public:
	enum State { kConnecting, kAsked, kClosed, kFailed };

	Listeners(unsigned short port, const std::string& request, int count)
		:
		fPort(port),
		fRequest(request),
		fListeners(count)
	{
		for (int i = 0; i < kThreads; i++) {
			fPolls[i] = epoll_create1(EPOLL_CLOEXEC);
			fThreads[i] = std::thread([this, i] { _Run(i); });
		}
	}

	~Listeners()
	{
		fStop = true;
		for (int i = 0; i < kThreads; i++) {
			fThreads[i].join();
			close(fPolls[i]);
		}
		for (Listener& listener : fListeners) {
			if (listener.fd >= 0)
				close(listener.fd);
		}
	}

	// Connects them all at the pace the server answers, the same rule for
	// every server: as many may wait for their first bytes at once as a
	// window allows, which closes by half when the server refuses one or
	// leaves one waiting longer than kAnswerWait, and otherwise opens by
	// one for each listener answered until the first such loss, then by
	// one for each window's worth answered (as a sender paces itself by
	// its acknowledgements). A server whose queue of connections to accept
	// is full drops the next; kAnswerWait is below the first retry of a
	// dropped connection, so that such a loss slows the pace before the
	// retries come, all at once. A listener still waiting after
	// kGiveUpWait (past the connection's retries) no longer holds a place,
	// so that a few the server never answers do not stop the rest. Gives
	// up at the deadline; then waits, still within it and for at most
	// kGiveUpWait, for the last answers. Returns the seconds it took.
	double Connect(Clock::time_point deadline)
	{
		Clock::time_point start = Clock::now();
		double window = kFirstWindow;
		bool slowStart = true;
		int answered = 0;
		int refused = 0;
		// The first listener that may still become late, the first that
		// may still be given up, and those given up and not answered yet
		size_t lateWatch = 0;
		size_t giveUpWatch = 0;
		std::vector<size_t> givenUp;
		Clock::time_point lastClose = start;
		size_t opened = 0;
		while (opened < fListeners.size() && Clock::now() < deadline) {
			Clock::time_point now = Clock::now();
			bool lost = false;
			for (; lateWatch < opened; lateWatch++) {
				const Listener& listener = fListeners[lateWatch];
				if (listener.Settled())
					continue;
				if (now - listener.started
						< std::chrono::milliseconds(kAnswerWait))
					break;
				lost = true;
			}
			for (; giveUpWatch < opened; giveUpWatch++) {
				const Listener& listener = fListeners[giveUpWatch];
				if (listener.Settled())
					continue;
				if (now - listener.started
						< std::chrono::milliseconds(kGiveUpWait))
					break;
				givenUp.push_back(giveUpWatch);
			}
			givenUp.erase(std::remove_if(givenUp.begin(), givenUp.end(),
				[this](size_t i) { return fListeners[i].Settled(); }),
				givenUp.end());

			int nowAnswered = fAnswered.load();
			int nowRefused = fRefused.load();
			lost = lost || nowRefused > refused;
			if (lost && now - lastClose
					> std::chrono::milliseconds(kAnswerWait)) {
				window = std::max(1.0, window / 2);
				lastClose = now;
				slowStart = false;
			} else if (!lost) {
				window += slowStart ? nowAnswered - answered
					: (nowAnswered - answered) / window;
			}
			window = std::min(window, (double)kMaxWindow);
			answered = nowAnswered;
			refused = nowRefused;

			while (opened < fListeners.size()
				&& (int)(opened - givenUp.size()) - fSettled.load()
					< (int)window) {
				_Open(opened);
				opened++;
			}
			usleep(200);
		}
		// Those never opened count as never connected. The last ones opened
		// get as long as any other to be answered (a connection whose first
		// packets were dropped is answered only on its retries).
		for (size_t i = opened; i < fListeners.size(); i++)
			fListeners[i].state = kFailed;
		Clock::time_point end = std::min(deadline,
			Clock::now() + std::chrono::milliseconds(kGiveUpWait));
		while (Clock::now() < end && fSettled.load() < (int)opened)
			usleep(50000);
		return Seconds(Clock::now() - start);
	}

	int Connected() const
	{
		int count = 0;
		for (const Listener& listener : fListeners) {
			if (listener.bytes.load(std::memory_order_relaxed) > 0)
				count++;
		}
		return count;
	}

	// Per listener the bytes so far, -1 when closed or never connected
	std::vector<long long> Bytes() const
	{
		std::vector<long long> bytes;
		for (const Listener& listener : fListeners) {
			State state = listener.state.load();
			bytes.push_back(state == kClosed || state == kFailed ? -1
				: listener.bytes.load(std::memory_order_relaxed));
		}
		return bytes;
	}

	// Connected at some time (stream bytes came) but now closed
	int Closed() const
	{
		int count = 0;
		for (const Listener& listener : fListeners) {
			if (listener.state == kClosed && listener.bytes > 0)
				count++;
		}
		return count;
	}

private:
	static constexpr int kThreads = 4;
	static constexpr double kFirstWindow = 4;
	static constexpr int kMaxWindow = 4096;
	static constexpr int kAnswerWait = 600;
	static constexpr int kGiveUpWait = 16000;

	struct Listener {
		int fd = -1;
		std::atomic<State> state{kConnecting};
		std::atomic<long long> bytes{0};
		Clock::time_point started;

		bool Settled() const
		{
			State now = state.load();
			return bytes.load(std::memory_order_relaxed) > 0
				|| now == kClosed || now == kFailed;
		}
	};

	void _Open(size_t i)
	{
		Listener& listener = fListeners[i];
		listener.started = Clock::now();
		int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
			0);
		if (fd < 0) {
			listener.state = kFailed;
			fRefused++;
			fSettled++;
			return;
		}
		// Source 127.1.x.y: 250 connections an address at most
		struct sockaddr_in source = {};
		source.sin_family = AF_INET;
		source.sin_addr.s_addr = htonl(0x7f010001 + i / 250);
		bind(fd, (struct sockaddr*)&source, sizeof(source));
		struct sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(fPort);
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		listener.fd = fd;
		if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0
			&& errno != EINPROGRESS) {
			listener.state = kFailed;
			fRefused++;
			fSettled++;
			return;
		}
		struct epoll_event event = {};
		event.events = EPOLLIN | EPOLLOUT;
		event.data.u64 = i;
		epoll_ctl(fPolls[i % kThreads], EPOLL_CTL_ADD, fd, &event);
	}

	void _Run(int thread)
	{
		int poll = fPolls[thread];
		struct epoll_event events[256];
		static thread_local char buffer[65536];
		while (!fStop) {
			int count = epoll_wait(poll, events, 256, 50);
			for (int i = 0; i < count; i++) {
				Listener& listener = fListeners[events[i].data.u64];
				if (listener.state == kConnecting
					&& (events[i].events & EPOLLOUT) != 0) {
					send(listener.fd, fRequest.data(), fRequest.size(),
						MSG_NOSIGNAL);
					listener.state = kAsked;
					struct epoll_event event = {};
					event.events = EPOLLIN;
					event.data.u64 = events[i].data.u64;
					epoll_ctl(poll, EPOLL_CTL_MOD, listener.fd, &event);
				}
				if ((events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) == 0)
					continue;
				// One read a wake-up: level-triggered, the rest comes next
				ssize_t length = recv(listener.fd, buffer, sizeof(buffer), 0);
				if (length > 0) {
					if (listener.bytes.fetch_add(length,
							std::memory_order_relaxed) == 0) {
						fAnswered++;
						fSettled++;
					}
				} else if (length == 0
					|| (errno != EAGAIN && errno != EINTR)) {
					if (listener.bytes == 0) {
						fRefused++;
						fSettled++;
					}
					listener.state = kClosed;
					epoll_ctl(poll, EPOLL_CTL_DEL, listener.fd, NULL);
				}
			}
		}
	}

	unsigned short fPort;
	std::string fRequest;
	std::vector<Listener> fListeners;
	int fPolls[kThreads];
	std::thread fThreads[kThreads];
	std::atomic<bool> fStop{false};
	// Listeners answered (the first bytes came) or gone, and of those the
	// answered and the refused (closed, or no connection, before a byte)
	std::atomic<int> fSettled{0};
	std::atomic<int> fAnswered{0};
	std::atomic<int> fRefused{0};
};


// Waits until one listener receives a second of the stream.
bool
StreamFlows(unsigned short port, const std::string& request, double timeout)
{
	Clock::time_point end = Clock::now()
		+ std::chrono::duration_cast<Clock::duration>(
			std::chrono::duration<double>(timeout));
	while (Clock::now() < end) {
		Listeners probe(port, request, 1);
		probe.Connect(end);
		usleep(1500000);
		if (probe.Bytes()[0] > kByteRate)
			return true;
	}
	return false;
}


Step
MeasureStep(Child& server, unsigned short port, const std::string& request,
	int count)
{
	Step step;
	step.count = count;
	Listeners listeners(port, request, count);
	step.connectTime = listeners.Connect(Clock::now()
		+ std::chrono::seconds(kStepConnectTime));
	usleep((useconds_t)(kWarmUp * 1e6));
	std::vector<long long> before = listeners.Bytes();
	double cpuBefore = server.CPUSeconds();
	Clock::time_point start = Clock::now();
	usleep((useconds_t)(kWindow * 1e6));
	double elapsed = Seconds(Clock::now() - start);
	double cpu = server.CPUSeconds() - cpuBefore;
	std::vector<long long> after = listeners.Bytes();

	// Closed ones and those that never got a byte are counted below
	for (size_t i = 0; i < after.size(); i++) {
		if (after[i] <= 0)
			continue;
		if (after[i] - std::max(before[i], 0LL)
				< kHeldShare * kByteRate * elapsed)
			step.starved++;
		else
			step.held++;
	}
	step.closed = listeners.Closed();
	step.neverConnected = count - step.held - step.starved - step.closed;
	step.cpu = cpu / elapsed;
	return step;
}


// Climbs the ladder for one running server: to its top, within a time
// bound of its own and one for each step's connecting, stopping after two
// steps that were not held.
void
Measure(benchmark::State& state, const char* name, Child& server,
	unsigned short port, const std::string& request)
{
	Result result;
	Clock::time_point end = Clock::now() + std::chrono::seconds(kLadderTime);
	int failed = 0;
	// AIRCODER_BENCH_FROM=<count> starts the ladder higher, to look at one
	// step (with perf, say) without climbing to it
	const char* from = getenv("AIRCODER_BENCH_FROM");
	for (int count : kLadder) {
		if (from != NULL && count < atoi(from))
			continue;
		if (Clock::now() + std::chrono::seconds(kStepConnectTime)
				+ std::chrono::duration_cast<Clock::duration>(
					std::chrono::duration<double>(kWarmUp + kWindow)) >= end) {
			printf("%s: the ladder's time is up before %d listeners\n", name,
				count);
			break;
		}
		// The listeners of the step before are gone from the server first
		usleep(2000000);
		Step step = MeasureStep(server, port, request, count);
		printf("%s %6d listeners: connected in %.1f s (%.0f a second),"
			" %6d held, %4d starved, %4d closed, %4d never connected;"
			" CPU %.3f s/s = %.2f us per listener-s\n",
			name, count, step.connectTime,
			(count - step.neverConnected) / std::max(step.connectTime, 0.001),
			step.held, step.starved, step.closed, step.neverConnected,
			step.cpu, step.cpu / count * 1e6);
		fflush(stdout);
		result.steps[count] = step;
		if (step.Held())
			result.held = count;
		else if (++failed == 2)
			break;
	}
	state.SetIterationTime(kWindow);
	state.counters["held"] = result.held;
	sResults[name] = result;
}


// The stream both servers send: 128 kbit/s MP3 of a tone in noise.
bool
MakeStream(const std::string& folder, std::string& mp3)
{
	std::string wav = folder + "/source.wav";
	{
		const int kRate = 44100;
		const int kSeconds = 20;
		std::ofstream file(wav, std::ios::binary);
		auto put32 = [&](uint32_t value) { file.write((char*)&value, 4); };
		auto put16 = [&](uint16_t value) { file.write((char*)&value, 2); };
		uint32_t data = kRate * kSeconds * 4;
		file.write("RIFF", 4);
		put32(36 + data);
		file.write("WAVEfmt ", 8);
		put32(16);
		put16(1);
		put16(2);
		put32(kRate);
		put32(kRate * 4);
		put16(4);
		put16(16);
		file.write("data", 4);
		put32(data);
		uint32_t noise = 1;
		for (int i = 0; i < kRate * kSeconds; i++) {
			noise = noise * 1103515245 + 12345;
			int16_t sample = (int16_t)(8000 * sin(2 * M_PI * 440 * i / kRate)
				+ (int)((noise >> 16) & 0xfff) - 0x800);
			put16(sample);
			put16(sample);
		}
	}
	mp3 = folder + "/stream.mp3";
	Child lame;
	if (!lame.Start({"lame", "--quiet", "-b", std::to_string(kBitRate),
			"--cbr", wav, mp3})) {
		return false;
	}
	for (int i = 0; i < 3000 && lame.Running(); i++)
		usleep(10000);
	lame.Stop();
	struct stat info;
	return stat(mp3.c_str(), &info) == 0 && info.st_size > 0;
}


// ffmpeg sends the file at its own pace, over and over
std::vector<std::string>
SourceCommand(const std::string& mp3)
{
	return {"ffmpeg", "-nostdin", "-v", "quiet", "-re", "-stream_loop", "-1",
		"-i", mp3, "-c", "copy"};
}


// This machine's limit for us and both servers (they inherit it)
void
RaiseDescriptorLimit()
{
	struct rlimit limit;
	if (getrlimit(RLIMIT_NOFILE, &limit) == 0
		&& limit.rlim_cur < limit.rlim_max) {
		limit.rlim_cur = limit.rlim_max;
		setrlimit(RLIMIT_NOFILE, &limit);
	}
}


void
AircoderListeners(benchmark::State& state)
{
	if (!HaveProgram("lame") || !HaveProgram("ffmpeg")) {
		state.SkipWithError("lame and ffmpeg are needed: scripts/install-deps");
		return;
	}
	RaiseDescriptorLimit();
	TempFolder folder;
	std::string mp3;
	if (!MakeStream(folder.Path(), mp3)) {
		state.SkipWithError("lame made no stream");
		return;
	}
	// The server's system root, away from the user's own
	setenv("VORNIX_ROOT", (folder.Path() + "/root").c_str(), 1);
	setenv("VORNIX_HEADLESS", "1", 1);

	std::vector<std::string> source = SourceCommand(mp3);
	source.insert(source.end(), {"-f", "mp3", "-"});
	std::string command;
	for (const std::string& word : source)
		command += (command.empty() ? "" : " ") + word;
	unsigned short port = FreePort();
	Child server;
	// AIRCODER_BENCH_SERVER=<program> runs another build of the server
	const char* program = getenv("AIRCODER_BENCH_SERVER");
	if (program == NULL)
		program = AIRCODER_BENCH_SERVER;
	if (!server.Start({program, std::to_string(port),
			std::to_string(kClientLimit), command}, true)) {
		state.SkipWithError("the Aircoder server did not start");
		return;
	}
	std::string request
		= "GET / HTTP/1.0\r\nUser-Agent: benchlistener/1.0\r\n\r\n";
	if (!StreamFlows(port, request, 20)) {
		state.SkipWithError("the Aircoder stream never flowed");
		return;
	}
	for (auto _ : state)
		Measure(state, "Aircoder", server, port, request);
}


void
IcecastListeners(benchmark::State& state)
{
	if (!HaveProgram("lame") || !HaveProgram("ffmpeg")
		|| !HaveProgram("icecast2")) {
		state.SkipWithError("lame, ffmpeg and icecast2 are needed: "
			"scripts/install-deps");
		return;
	}
	RaiseDescriptorLimit();
	TempFolder folder;
	std::string mp3;
	if (!MakeStream(folder.Path(), mp3)) {
		state.SkipWithError("lame made no stream");
		return;
	}

	unsigned short port = FreePort();
	// Icecast will not run as root: it becomes nobody, who must write its
	// logs
	bool root = geteuid() == 0;
	if (root)
		chmod(folder.Path().c_str(), 0777);
	std::string config = folder.Path() + "/icecast.xml";
	{
		std::ofstream file(config);
		file << "<icecast>\n"
			"<location>loopback</location><admin>bench@localhost</admin>\n"
			"<limits><clients>" << kClientLimit << "</clients><sources>2</sources>"
			"<queue-size>524288</queue-size><client-timeout>30</client-timeout>"
			"<header-timeout>15</header-timeout>"
			"<source-timeout>10</source-timeout>"
			"<burst-on-connect>1</burst-on-connect>"
			"<burst-size>65535</burst-size></limits>\n"
			"<authentication><source-password>" << kSourcePassword
			<< "</source-password><admin-user>admin</admin-user>"
			"<admin-password>" << kSourcePassword << "</admin-password>"
			"</authentication>\n"
			"<hostname>127.0.0.1</hostname>\n"
			"<listen-socket><port>" << port << "</port>"
			"<bind-address>127.0.0.1</bind-address></listen-socket>\n"
			"<fileserve>0</fileserve>\n"
			"<paths><basedir>" << folder.Path() << "</basedir>"
			"<logdir>" << folder.Path() << "</logdir>"
			"<webroot>/usr/share/icecast2/web</webroot>"
			"<adminroot>/usr/share/icecast2/admin</adminroot></paths>\n"
			"<logging><accesslog>access.log</accesslog>"
			"<errorlog>error.log</errorlog><loglevel>1</loglevel></logging>\n"
			"<security><chroot>0</chroot>";
		if (root) {
			file << "<changeowner><user>nobody</user><group>nogroup</group>"
				"</changeowner>";
		}
		file << "</security>\n</icecast>\n";
	}
	Child server;
	if (!server.Start({"icecast2", "-c", config})) {
		state.SkipWithError("icecast2 did not start");
		return;
	}
	// The source client, once the server listens
	Child source;
	std::vector<std::string> sourceCommand = SourceCommand(mp3);
	sourceCommand.insert(sourceCommand.end(), {"-content_type", "audio/mpeg",
		"-f", "mp3", "icecast://source:" + std::string(kSourcePassword)
			+ "@127.0.0.1:" + std::to_string(port) + "/stream.mp3"});
	std::string request
		= "GET /stream.mp3 HTTP/1.0\r\nUser-Agent: benchlistener/1.0\r\n\r\n";
	bool flowing = false;
	for (int attempt = 0; attempt < 10 && !flowing; attempt++) {
		usleep(300000);
		if (!source.Running()) {
			source.Stop();
			source.Start(sourceCommand);
		}
		flowing = StreamFlows(port, request, 3);
	}
	if (!flowing) {
		state.SkipWithError("the Icecast stream never flowed");
		return;
	}
	for (auto _ : state)
		Measure(state, "Icecast", server, port, request);
}

}	// namespace


BENCHMARK(AircoderListeners)->Iterations(1)->UseManualTime()
	->Unit(benchmark::kSecond);
BENCHMARK(IcecastListeners)->Iterations(1)->UseManualTime()
	->Unit(benchmark::kSecond);


int
main(int argc, char** argv)
{
	signal(SIGPIPE, SIG_IGN);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();

	const Result& aircoder = sResults["Aircoder"];
	const Result& icecast = sResults["Icecast"];
	printf("\nListeners held whole at %d kbit/s (ladder up to %d):"
		" Aircoder %d, Icecast %d\n", kBitRate,
		kLadder[sizeof(kLadder) / sizeof(kLadder[0]) - 1], aircoder.held,
		icecast.held);
	// CPU per listener-second compared at equal counts, every count of the
	// ladder up to the highest both held whole; the ratio at that highest
	// count is the one that counts.
	int both = std::min(aircoder.held, icecast.held);
	double ratio = 0;
	double heldRatio = 0;
	int heldAt = 0;		// the highest count whose steps both held whole
	for (int count : kLadder) {
		if (count > both)
			break;
		auto ours = aircoder.steps.find(count);
		auto theirs = icecast.steps.find(count);
		if (ours == aircoder.steps.end() || theirs == icecast.steps.end()
			|| theirs->second.cpu <= 0)
			continue;
		ratio = ours->second.cpu / theirs->second.cpu;
		if (ours->second.Held() && theirs->second.Held()) {
			heldRatio = ratio;
			heldAt = count;
		}
		printf("CPU per listener-second at %d: Aircoder %.2f us,"
			" Icecast %.2f us, ratio %.2f%s\n", count,
			ours->second.cpu / count * 1e6, theirs->second.cpu / count * 1e6,
			ratio, ours->second.Held() && theirs->second.Held() ? ""
				: " (not held whole by both)");
	}
	if (heldAt > 0) {
		printf("CPU per listener-second, Aircoder/Icecast at %d listeners,"
			" the highest both held: %.2fx\n", heldAt, heldRatio);
	} else
		printf("No ratio: no count was held whole by both servers\n");
	return 0;
}
