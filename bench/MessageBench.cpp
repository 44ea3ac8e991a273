// Messages against the same work done by hand:
//   - flattening and unflattening a typical message, against copying its
//     flattened bytes out and back with memcpy, and against an encoder and
//     checking decoder of the same form written for this message's fields
//     alone (fixed tables, nothing allocated);
//   - a request and its reply between two programs through BMessenger,
//     against a raw Unix-socket echo of the same number of bytes; both
//     count the context switches of the two programs per round trip
//     ("switches"), which tell how often a message changes threads.
// After the runs the ratios are printed.
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <Message.h>
#include <Messenger.h>

#include <dirent.h>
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


// The typical message's fields as plain data, and the flattened form
// written and read by hand: the header, then per field its type, flags,
// count of one, name and one value (fixed-size fields with the value's
// size once, texts with their size). Reading checks what the message's
// reader checks for these fields: magic, sizes, counts, flags, names
// (no NUL, unique), value sizes of known types, terminated texts, and the
// end at the total size; values are copied to 8-byte boundaries.
struct HandField {
	const char*	name;
	uint32		type;
	bool		fixedSize;
	const void*	value;
	uint32		size;
};

const int kMaxHandFields = 16;

struct HandMessage {
	uint32		what;
	int32		count;
	char		names[kMaxHandFields][32];
	uint32		nameLengths[kMaxHandFields];
	uint32		types[kMaxHandFields];
	uint32		sizes[kMaxHandFields];
	alignas(8) uint8 values[1024];
	uint32		offsets[kMaxHandFields];
};


inline void
Put32(uint8* out, uint32 value)
{
	memcpy(out, &value, 4);
}


inline uint32
Get32(const uint8* in)
{
	uint32 value;
	memcpy(&value, in, 4);
	return value;
}


size_t
HandEncode(uint32 what, const HandField* fields, int count, uint8* out)
{
	uint8* start = out;
	memcpy(out, "VXM1", 4);
	Put32(out + 8, what);
	Put32(out + 12, 0);
	Put32(out + 16, (uint32)-1);
	Put32(out + 20, count);
	memset(out + 24, 0, 16);
	out += 40;
	for (int i = 0; i < count; i++) {
		const HandField& field = fields[i];
		uint32 nameLength = strlen(field.name);
		Put32(out, field.type);
		Put32(out + 4, field.fixedSize ? 1 : 0);
		Put32(out + 8, 1);
		Put32(out + 12, nameLength);
		memcpy(out + 16, field.name, nameLength);
		out += 16 + nameLength;
		Put32(out, field.size);
		memcpy(out + 4, field.value, field.size);
		out += 4 + field.size;
	}
	Put32(start + 4, out - start);
	return out - start;
}


bool
HandDecode(const uint8* in, size_t size, HandMessage* message)
{
	if (size < 40 || memcmp(in, "VXM1", 4) != 0 || Get32(in + 4) != size
		|| Get32(in + 12) != 0)
		return false;
	message->what = Get32(in + 8);
	uint32 count = Get32(in + 20);
	if (count > kMaxHandFields || count > (size - 40) / 16)
		return false;
	message->count = count;
	size_t at = 40;
	size_t valueEnd = 0;
	for (uint32 i = 0; i < count; i++) {
		if (size - at < 16)
			return false;
		uint32 type = Get32(in + at);
		uint32 flags = Get32(in + at + 4);
		uint32 nameLength = Get32(in + at + 12);
		if ((flags & ~1u) != 0 || Get32(in + at + 8) != 1
			|| nameLength >= sizeof(message->names[0])
			|| nameLength > size - at - 16)
			return false;
		const char* name = (const char*)in + at + 16;
		if (memchr(name, '\0', nameLength) != NULL)
			return false;
		for (uint32 k = 0; k < i; k++) {
			if (message->nameLengths[k] == nameLength
				&& memcmp(message->names[k], name, nameLength) == 0)
				return false;
		}
		memcpy(message->names[i], name, nameLength);
		message->names[i][nameLength] = '\0';
		message->nameLengths[i] = nameLength;
		at += 16 + nameLength;
		if (size - at < 4)
			return false;
		uint32 valueSize = Get32(in + at);
		at += 4;
		if (valueSize > size - at)
			return false;
		const uint8* value = in + at;
		switch (type) {
			case B_STRING_TYPE:
				if (valueSize == 0 || value[valueSize - 1] != '\0')
					return false;
				break;
			case B_INT32_TYPE:
			case B_FLOAT_TYPE:
				if (valueSize != 4)
					return false;
				break;
			case B_INT64_TYPE:
				if (valueSize != 8)
					return false;
				break;
			case B_BOOL_TYPE:
				if (valueSize != 1)
					return false;
				break;
			case B_RECT_TYPE:
				if (valueSize != 16)
					return false;
				break;
			default:
				break;
		}
		valueEnd = (valueEnd + 7) & ~(size_t)7;
		if (valueSize > sizeof(message->values) - valueEnd)
			return false;
		memcpy(message->values + valueEnd, value, valueSize);
		message->types[i] = type;
		message->sizes[i] = valueSize;
		message->offsets[i] = valueEnd;
		valueEnd += valueSize;
		at += valueSize;
	}
	return at == size;
}


void
HandEncoderSameForm(benchmark::State& state)
{
	static const char kSignature[] = "application/x-vnd.Vorn-greeter";
	static const char kUser[] = "baron";
	static const char kHome[] = "/boot/home/users/baron";
	int32 uid = 1003, gid = 100, index = 7;
	int64 when = 1234567890123LL;
	bool remember = true;
	float volume = 0.75f;
	float frame[4] = {10, 20, 330, 260};
	const HandField fields[] = {
		{"be:signature", B_STRING_TYPE, false, kSignature, sizeof(kSignature)},
		{"user", B_STRING_TYPE, false, kUser, sizeof(kUser)},
		{"home", B_STRING_TYPE, false, kHome, sizeof(kHome)},
		{"uid", B_INT32_TYPE, true, &uid, 4},
		{"gid", B_INT32_TYPE, true, &gid, 4},
		{"when", B_INT64_TYPE, true, &when, 8},
		{"remember", B_BOOL_TYPE, true, &remember, 1},
		{"volume", B_FLOAT_TYPE, true, &volume, 4},
		{"frame", B_RECT_TYPE, true, frame, 16},
		{"index", B_INT32_TYPE, true, &index, 4},
	};
	const int count = sizeof(fields) / sizeof(fields[0]);

	// The same bytes as the message's own flattening.
	BMessage typical = TypicalMessage();
	std::vector<char> expected(typical.FlattenedSize());
	typical.Flatten(expected.data(), expected.size());
	std::vector<uint8> buffer(expected.size() + 64);
	size_t size = HandEncode('echo', fields, count, buffer.data());
	if (size != expected.size()
		|| memcmp(buffer.data(), expected.data(), size) != 0) {
		state.SkipWithError("the hand encoder's bytes differ");
		return;
	}

	HandMessage decoded;
	for (auto _ : state) {
		size = HandEncode('echo', fields, count, buffer.data());
		benchmark::ClobberMemory();
		if (!HandDecode(buffer.data(), size, &decoded)) {
			state.SkipWithError("the hand decoder refused its bytes");
			break;
		}
		benchmark::DoNotOptimize(decoded.what);
	}
	state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(HandEncoderSameForm);


// The context switches of every thread of a process so far.
long
ContextSwitches(pid_t pid)
{
	std::string tasks = "/proc/" + std::to_string(pid) + "/task";
	DIR* folder = opendir(tasks.c_str());
	if (folder == NULL)
		return 0;
	long total = 0;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] == '.')
			continue;
		FILE* file = fopen((tasks + "/" + entry->d_name + "/status").c_str(),
			"r");
		if (file == NULL)
			continue;
		char line[256];
		long count;
		while (fgets(line, sizeof(line), file) != NULL) {
			if (sscanf(line, "voluntary_ctxt_switches: %ld", &count) == 1
				|| sscanf(line, "nonvoluntary_ctxt_switches: %ld", &count)
					== 1)
				total += count;
		}
		fclose(file);
	}
	closedir(folder);
	return total;
}


// Counts the context switches of this program and a peer over the timed
// loop, per iteration.
class SwitchCounter {
public:
	SwitchCounter(pid_t peer)
		:
		fPeer(peer),
		fStart(ContextSwitches(getpid()) + ContextSwitches(peer))
	{
	}

	void Report(benchmark::State& state)
	{
		long switches = ContextSwitches(getpid()) + ContextSwitches(fPeer)
			- fStart;
		if (state.iterations() > 0) {
			state.counters["switches"] = benchmark::Counter(
				(double)switches / state.iterations());
		}
	}

private:
	pid_t fPeer;
	long fStart;
};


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

	pid_t Pid() const { return fPid; }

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
	// Started once: the first round trip connects.
	if (target.SendMessage(&request, &reply) != B_OK) {
		state.SkipWithError("the round trip failed");
		return;
	}
	SwitchCounter switches(echo.Pid());
	for (auto _ : state) {
		if (target.SendMessage(&request, &reply) != B_OK) {
			state.SkipWithError("the round trip failed");
			break;
		}
	}
	switches.Report(state);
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
	SwitchCounter switches(child);
	for (auto _ : state) {
		if (!Transfer(fds[0], buffer.data(), size, true)
			|| !Transfer(fds[0], buffer.data(), size, false)) {
			state.SkipWithError("the echo failed");
			break;
		}
	}
	switches.Report(state);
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
	RatioReporter reporter(true);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintRatio("flatten + unflatten", "FlattenAndUnflatten",
		"MemcpySameBytes");
	reporter.PrintRatio("flatten + unflatten beside a hand encoder",
		"FlattenAndUnflatten", "HandEncoderSameForm");
	reporter.PrintRatio("request/reply round trip", "MessengerRoundTrip/real_time",
		"RawSocketEcho/real_time");
	benchmark::Shutdown();
	return 0;
}
