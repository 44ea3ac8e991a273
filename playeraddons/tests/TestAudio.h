// Audio helpers for the tests: tones, WAV headers, decoded files and the
// programs that decode them.
#ifndef _PLAYERADDONS_TEST_AUDIO_H
#define _PLAYERADDONS_TEST_AUDIO_H

#include <stdint.h>

#include <string>
#include <vector>

namespace testaudio {

const int kRate = 44100;

// The streaming header: PCM, 16 bits, both length fields 0.
std::vector<char> WavHeader(int channels, int rate);

// Interleaved stereo s16le of a sine tone, both channels alike.
std::vector<char> StereoTone(double frequency, double seconds, int rate = kRate);

struct Decoded {
	int rate = 0;
	int channels = 0;
	std::vector<float> left;	// the first channel

	double Seconds() const { return rate > 0 ? (double)left.size() / rate : 0; }
};

// Reads a sound file with libsndfile; false when it cannot be read.
bool ReadSound(const std::string& path, Decoded& decoded);

// The frequency of a pure tone from its zero crossings, measured over the
// samples between the given fractions of its length (skipping fades).
double ToneFrequency(const std::vector<float>& samples, int rate,
	double from = 0.2, double to = 0.8);

// Runs a program with its arguments (no shell) and waits; its exit status,
// or -1 when it could not run or was ended by a signal.
int Run(const std::vector<std::string>& arguments);

}

#endif
