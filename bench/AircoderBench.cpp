// Listeners a stream server holds, Aircoder's beside Icecast 2's, both fed
// the same MP3 file at its own pace by ffmpeg:
//   - the most concurrent loopback listeners (up to a ladder's top) that
//     each receive at the stream's rate,
//   - the server's CPU time per listener, and so the listeners one core
//     serves.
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
// Listener counts tried, in order, until one is not held
const int kLadder[] = {50, 100, 200, 400, 480};
const double kWarmUp = 3.0;
const double kWindow = 4.0;
// A listener holds the stream when it gets this share of the rate
const double kHeldShare = 0.9;
const char* const kSourcePassword = "benchsource";


struct Result {
	int held = 0;
	double cpuPerListener = 0;	// CPU seconds per listener and second
	double perCore = 0;			// listeners one core serves
	bool valid = false;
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


// N loopback listeners on one thread, counting what each receives.
class Listeners {
public:
	Listeners(unsigned short port, const std::string& request)
		:
		fPort(port),
		fRequest(request),
		fPoll(epoll_create1(EPOLL_CLOEXEC))
	{
	}

	~Listeners()
	{
		for (Listener& listener : fListeners) {
			if (listener.fd >= 0)
				close(listener.fd);
		}
		close(fPoll);
	}

	// Connects them a batch at a time, as listeners come
	void Connect(int count)
	{
		for (int i = 0; i < count; i++) {
			int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
				0);
			struct sockaddr_in address = {};
			address.sin_family = AF_INET;
			address.sin_port = htons(fPort);
			address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			connect(fd, (struct sockaddr*)&address, sizeof(address));
			fListeners.push_back({fd, false, 0, false});
			struct epoll_event event = {};
			event.events = EPOLLIN | EPOLLOUT;
			event.data.u32 = fListeners.size() - 1;
			epoll_ctl(fPoll, EPOLL_CTL_ADD, fd, &event);
			if (i % 25 == 24)
				Pump(0.05);
		}
	}

	// Receives for that long
	void Pump(double seconds)
	{
		Clock::time_point end = Clock::now()
			+ std::chrono::duration_cast<Clock::duration>(
				std::chrono::duration<double>(seconds));
		struct epoll_event events[256];
		static char buffer[65536];
		while (true) {
			int left = (int)(Seconds(end - Clock::now()) * 1000);
			if (left <= 0)
				break;
			int count = epoll_wait(fPoll, events, 256, left);
			for (int i = 0; i < count; i++) {
				Listener& listener = fListeners[events[i].data.u32];
				if (!listener.asked && (events[i].events & EPOLLOUT) != 0) {
					send(listener.fd, fRequest.data(), fRequest.size(),
						MSG_NOSIGNAL);
					listener.asked = true;
					struct epoll_event event = {};
					event.events = EPOLLIN;
					event.data.u32 = events[i].data.u32;
					epoll_ctl(fPoll, EPOLL_CTL_MOD, listener.fd, &event);
				}
				if ((events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) == 0)
					continue;
				while (true) {
					ssize_t length = recv(listener.fd, buffer, sizeof(buffer),
						0);
					if (length > 0) {
						listener.bytes += length;
						continue;
					}
					if (length == 0 || (errno != EAGAIN && errno != EINTR)) {
						listener.closed = true;
						epoll_ctl(fPoll, EPOLL_CTL_DEL, listener.fd, NULL);
					}
					break;
				}
			}
		}
	}

	std::vector<long long> Bytes() const
	{
		std::vector<long long> bytes;
		for (const Listener& listener : fListeners)
			bytes.push_back(listener.closed ? -1 : listener.bytes);
		return bytes;
	}

private:
	struct Listener {
		int fd;
		bool asked;
		long long bytes;
		bool closed;
	};

	unsigned short fPort;
	std::string fRequest;
	int fPoll;
	std::vector<Listener> fListeners;
};


// Waits until one listener receives a second of the stream.
bool
StreamFlows(unsigned short port, const std::string& request, double timeout)
{
	Clock::time_point end = Clock::now()
		+ std::chrono::duration_cast<Clock::duration>(
			std::chrono::duration<double>(timeout));
	while (Clock::now() < end) {
		Listeners probe(port, request);
		probe.Connect(1);
		probe.Pump(1.5);
		if (probe.Bytes()[0] > kByteRate)
			return true;
	}
	return false;
}


struct Step {
	bool held;
	double cpu;		// server CPU seconds in the window
};


Step
MeasureStep(Child& server, unsigned short port, const std::string& request,
	int count)
{
	Listeners listeners(port, request);
	listeners.Connect(count);
	listeners.Pump(kWarmUp);
	std::vector<long long> before = listeners.Bytes();
	double cpuBefore = server.CPUSeconds();
	Clock::time_point start = Clock::now();
	listeners.Pump(kWindow);
	double elapsed = Seconds(Clock::now() - start);
	double cpu = server.CPUSeconds() - cpuBefore;
	std::vector<long long> after = listeners.Bytes();

	bool held = true;
	for (size_t i = 0; i < after.size(); i++) {
		if (before[i] < 0 || after[i] < 0
			|| after[i] - before[i] < kHeldShare * kByteRate * elapsed) {
			held = false;
		}
	}
	return {held, cpu / elapsed * kWindow};
}


// Climbs the ladder for one running server
void
Measure(benchmark::State& state, const char* name, Child& server,
	unsigned short port, const std::string& request)
{
	Result result;
	for (int count : kLadder) {
		// The listeners of the step before are gone from the server first
		usleep(1000000);
		Step step = MeasureStep(server, port, request, count);
		if (!step.held)
			break;
		result.held = count;
		// A clock tick at least: the resolution of the process's times
		double cpu = std::max(step.cpu, 1.0 / sysconf(_SC_CLK_TCK));
		result.cpuPerListener = cpu / kWindow / count;
		result.perCore = count / (cpu / kWindow);
		result.valid = true;
	}
	state.SetIterationTime(kWindow);
	state.counters["held"] = result.held;
	state.counters["cpu_us_per_listener_s"] = result.cpuPerListener * 1e6;
	state.counters["listeners_per_core"] = result.perCore;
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


void
RaiseDescriptorLimit()
{
	struct rlimit limit;
	if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 4096) {
		limit.rlim_cur = std::min<rlim_t>(4096, limit.rlim_max);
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
	if (!server.Start({AIRCODER_BENCH_SERVER, std::to_string(port), "500",
			command}, true)) {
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
			"<limits><clients>1000</clients><sources>2</sources>"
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
	printf("\nListeners held at %d kbit/s (ladder up to %d):"
		" Aircoder %d, Icecast %d\n", kBitRate,
		kLadder[sizeof(kLadder) / sizeof(kLadder[0]) - 1], aircoder.held,
		icecast.held);
	if (aircoder.valid && icecast.valid) {
		printf("CPU per listener: Aircoder %.1f us/s, Icecast %.1f us/s\n",
			aircoder.cpuPerListener * 1e6, icecast.cpuPerListener * 1e6);
		printf("Listeners per core: Aircoder %.0f, Icecast %.0f,"
			" ratio Aircoder/Icecast %.2f\n", aircoder.perCore,
			icecast.perCore, aircoder.perCore / icecast.perCore);
	} else
		printf("No ratio: a server held no step of the ladder\n");
	return 0;
}
