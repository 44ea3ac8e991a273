/*
 * Builds 16-bit PCM sound in memory, runs other programs and measures the sound files they leave.
 * The bytes of StereoTone() can directly follow a two-channel WavHeader() of the same rate.
 * ReadSound() reduces a file to its first channel, whose samples and rate are what ToneFrequency()
 * takes. The functions keep no state between calls and report failure through their return values.
 */
#include "TestAudio.h"

#include <math.h>
#include <sndfile.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <errno.h>
#include <fcntl.h>

extern char** environ;

namespace testaudio {

namespace {

// Lowest byte first, whatever the host's order: 44100 (0xAC44) becomes 44 AC 00 00.
void
Put32(std::vector<char>& out, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		out.push_back((char)((value >> (8 * i)) & 0xff));
}


void
Put16(std::vector<char>& out, uint16_t value)
{
	out.push_back((char)(value & 0xff));
	out.push_back((char)(value >> 8));
}

}	// namespace


std::vector<char>
WavHeader(int channels, int rate)
{
	std::vector<char> header;
	header.reserve(44);
	header.insert(header.end(), {'R', 'I', 'F', 'F'});
	Put32(header, 0);
	header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
	Put32(header, 16);
	Put16(header, 1);
	Put16(header, channels);
	Put32(header, rate);
	// Bytes per second, then bytes per frame, at two bytes a sample: stereo at 44100 Hz gives
	// 176400 and 4.
	Put32(header, rate * channels * 2);
	Put16(header, channels * 2);
	Put16(header, 16);
	header.insert(header.end(), {'d', 'a', 't', 'a'});
	Put32(header, 0);
	return header;
}


std::vector<char>
StereoTone(double frequency, double seconds, int rate)
{
	size_t frames = (size_t)llround(seconds * rate);
	std::vector<char> data;
	data.reserve(frames * 4);
	for (size_t i = 0; i < frames; i++) {
		// A peak of 12000 stays well inside the 16-bit range, so the cast cannot overflow.
		int16_t value = (int16_t)lrint(12000 * sin(2 * M_PI * frequency * i / rate));
		Put16(data, (uint16_t)value);
		Put16(data, (uint16_t)value);
	}
	return data;
}


bool
ReadSound(const std::string& path, Decoded& decoded)
{
	// libsndfile expects a zeroed format field when opening for reading.
	SF_INFO info = {};
	SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
	if (file == nullptr)
		return false;
	decoded.rate = info.samplerate;
	decoded.channels = info.channels;
	std::vector<float> frames((size_t)info.frames * info.channels);
	sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
	sf_close(file);
	decoded.left.clear();
	// Goes by the frames really read, which may be fewer than the header promised. The samples are
	// interleaved, so stereo takes indexes 0, 2, 4.
	for (sf_count_t i = 0; i < got; i++)
		decoded.left.push_back(frames[(size_t)i * info.channels]);
	return true;
}


double
ToneFrequency(const std::vector<float>& samples, int rate, double from,
	double to)
{
	size_t start = (size_t)(samples.size() * from);
	size_t end = (size_t)(samples.size() * to);
	// First and last upward crossing, with linear interpolation
	double first = -1;
	double last = -1;
	int crossings = 0;
	for (size_t i = start + 1; i < end; i++) {
		if (samples[i - 1] < 0 && samples[i] >= 0) {
			// Samples of -0.25 at 9 and 0.75 at 10 put the crossing at 9.25. The divisor cannot be
			// zero, as only the first of the two is negative.
			double where = i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]);
			// The first crossing only marks the start, so crossings counts whole periods.
			if (first < 0)
				first = where;
			else
				crossings++;
			last = where;
		}
	}
	if (crossings == 0)
		return 0;
	// Ten periods over 1000 samples at 44100 Hz give 441 Hz. A lone crossing has returned 0 above,
	// before last - first could be a zero divisor.
	return crossings * (double)rate / (last - first);
}


int
Run(const std::vector<std::string>& arguments)
{
	// The pointers borrow the strings of arguments, which outlive the call. The list needs at
	// least the program's name, used as argv[0].
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid;
	// Looks the program up along PATH and returns the error directly instead of setting errno.
	int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	if (error != 0)
		return -1;
	int status;
	// A signal may interrupt the wait, which is then repeated so that the child is still
	// collected.
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}
