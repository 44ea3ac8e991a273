// Messages against the same work done by hand:
//   - flattening and unflattening a typical message, against copying its
//     flattened bytes out and back with memcpy;
//   - a request and its reply between two programs through BMessenger,
//     against a raw Unix-socket echo of the same number of bytes.
// After the runs the ratios are printed.
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <Message.h>
#include <Messenger.h>

#include <errno.h>
#include <ftw.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kEchoSignature = "application/x-vnd.vornix-bench-echo";


// A message like the system's usual ones: a few names, numbers and texts.
BMessage
TypicalMessage()
{
	BMessage message('echo');
	message.AddString("be:signature", "application/x-vnd.Vorn-greeter");
	message.AddString("user", "baron");
	message.AddString("home", "/boot/home/users/baron");
	message.AddInt32("uid", 1003);
	message.AddInt32("gid", 100);
	message.AddInt64("when", 1234567890123LL);
	message.AddBool("remember", true);
	message.AddFloat("volume", 0.75f);
	message.AddRect("frame", BRect(10, 20, 330, 260));
	message.AddInt32("index", 7);
	return message;
}


void
FlattenAndUnflatten(benchmark::State& state)
{
	BMessage message = TypicalMessage();
	std::vector<char> buffer(message.FlattenedSize());
	for (auto _ : state) {
		message.Flatten(buffer.data(), buffer.size());
		BMessage copy;
		copy.Unflatten(buffer.data(), buffer.size());
		benchmark::DoNotOptimize(copy.what);
	}
	state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(FlattenAndUnflatten);


void
MemcpySameBytes(benchmark::State& state)
{
	BMessage message = TypicalMessage();
	std::vector<char> source(message.FlattenedSize());
	message.Flatten(source.data(), source.size());
	std::vector<char> middle(source.size()), back(source.size());
	for (auto _ : state) {
		memcpy(middle.data(), source.data(), source.size());
		benchmark::ClobberMemory();
		memcpy(back.data(), middle.data(), middle.size());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(MemcpySameBytes);


// A root of its own with the echo program running in it.
class EchoProgram {
public:
	EchoProgram()
	{
		char pattern[] = "/tmp/vornix-bench-XXXXXX";
		if (mkdtemp(pattern) == NULL)
			return;
		fRoot = pattern;
		setenv("VORNIX_ROOT", fRoot.c_str(), 1);

		char self[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
		if (length <= 0)
			return;
		self[length] = '\0';
		std::string program = std::string(self);
		program = program.substr(0, program.rfind('/')) + "/bench_echo_app";
		char* argv[] = {program.data(), NULL};
		if (posix_spawn(&fPid, program.c_str(), NULL, NULL, argv, environ)
				!= 0)
			fPid = -1;
		for (int i = 0; i < 1000 && fPid > 0; i++) {
			if (BMessenger(kEchoSignature).IsValid())
				break;
			usleep(5000);
		}
	}

	~EchoProgram()
	{
		if (fPid > 0) {
			BMessenger(kEchoSignature).SendMessage(B_QUIT_REQUESTED);
			int status;
			waitpid(fPid, &status, 0);
		}
		if (!fRoot.empty()) {
			nftw(fRoot.c_str(), [](const char* path, const struct stat*, int,
				struct FTW*) { return remove(path); }, 16,
				FTW_DEPTH | FTW_PHYS);
		}
	}

private:
	std::string fRoot;
	pid_t fPid = -1;
};


void
MessengerRoundTrip(benchmark::State& state)
{
	EchoProgram echo;
	BMessenger target(kEchoSignature);
	if (!target.IsValid()) {
		state.SkipWithError("the echo program did not start");
		return;
	}
	BMessage request = TypicalMessage();
	BMessage reply;
	for (auto _ : state) {
		if (target.SendMessage(&request, &reply) != B_OK) {
			state.SkipWithError("the round trip failed");
			break;
		}
	}
}
BENCHMARK(MessengerRoundTrip)->UseRealTime();


bool
Transfer(int fd, char* data, size_t size, bool write)
{
	size_t done = 0;
	while (done < size) {
		ssize_t count = write ? ::write(fd, data + done, size - done)
			: ::read(fd, data + done, size - done);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			return false;
		done += count;
	}
	return true;
}


void
RawSocketEcho(benchmark::State& state)
{
	// The bytes a request travels as: the flattened message and its frame.
	BMessage message = TypicalMessage();
	size_t size = message.FlattenedSize() + 48;
	int fds[2];
	if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
		state.SkipWithError("no socket pair");
		return;
	}
	pid_t child = fork();
	if (child == 0) {
		close(fds[0]);
		std::vector<char> buffer(size);
		while (Transfer(fds[1], buffer.data(), size, false)
			&& Transfer(fds[1], buffer.data(), size, true))
			;
		_exit(0);
	}
	close(fds[1]);
	std::vector<char> buffer(size, 'x');
	for (auto _ : state) {
		if (!Transfer(fds[0], buffer.data(), size, true)
			|| !Transfer(fds[0], buffer.data(), size, false)) {
			state.SkipWithError("the echo failed");
			break;
		}
	}
	close(fds[0]);
	int status;
	waitpid(child, &status, 0);
}
BENCHMARK(RawSocketEcho)->UseRealTime();

}


int
main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintRatio("flatten + unflatten", "FlattenAndUnflatten",
		"MemcpySameBytes");
	reporter.PrintRatio("request/reply round trip", "MessengerRoundTrip/real_time",
		"RawSocketEcho/real_time");
	benchmark::Shutdown();
	return 0;
}
