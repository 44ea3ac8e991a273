/*
 * Brings a source's stereo frames to the player's rate and speed by walking a fractional position
 * over a small buffer. Produce copies whole frames when the step is exactly 1 and otherwise blends
 * two neighbours, calling _Fill when the buffer runs out. _Fill drops the frames already passed
 * and moves the position back by as many, so the two must change together.
 */
#include "Resampler.h"

#include <math.h>
#include <string.h>

#include <TunevarPlugins.h>

#include "SoundSource.h"

namespace {

const int32 kReadFrames = 1024;

}	// namespace


Resampler::Resampler(SoundSource* source)
	:
	fSource(source),
	fPosition(0),
	fEnded(false)
{
}


int32
Resampler::Produce(int16* frames, int32 count, double speed)
{
	double step = speed * fSource->Rate() / TUNEVAR_SAMPLE_RATE;
	int32 produced = 0;

	if (step == 1.0 && fPosition == floor(fPosition)) {
		// Frames pass unchanged
		while (produced < count) {
			int32 available = fFrames.size() / 2 - (int32)fPosition;
			if (available <= 0) {
				if (!_Fill())
					break;
				continue;
			}
			int32 take = count - produced < available ? count - produced
				: available;
			memcpy(frames + 2 * produced, &fFrames[2 * (size_t)fPosition],
				take * 4);
			produced += take;
			fPosition += take;
		}
		return produced;
	}

	while (produced < count) {
		size_t index = (size_t)fPosition;
		if (index + 1 >= fFrames.size() / 2) {
			if (!_Fill())
				break;
			continue;
		}
		// With a source at half the player's rate the step is 0.5: positions 0, 0.5 and 1 between
		// samples 100 and 200 give 100, 150 and 200.
		double fraction = fPosition - index;
		for (int channel = 0; channel < 2; channel++) {
			double a = fFrames[2 * index + channel];
			double b = fFrames[2 * (index + 1) + channel];
			frames[2 * produced + channel] = (int16)lrint(a + (b - a) * fraction);
		}
		produced++;
		fPosition += step;
	}
	return produced;
}


bool
Resampler::_Fill()
{
	if (fEnded)
		return false;
	// Keep the frame the position stands on
	size_t keep = (size_t)fPosition;
	// A large step can jump past the buffered end: at position 1027 of 1024 frames, 1024 go and 3
	// remain to skip in the next read.
	if (keep > fFrames.size() / 2)
		keep = fFrames.size() / 2;
	fFrames.erase(fFrames.begin(), fFrames.begin() + 2 * keep);
	fPosition -= keep;

	size_t had = fFrames.size();
	fFrames.resize(had + 2 * kReadFrames);
	int32 got = fSource->Read(&fFrames[had], kReadFrames);
	if (got <= 0) {
		fFrames.resize(had);
		fEnded = true;
		return false;
	}
	fFrames.resize(had + 2 * (size_t)got);
	return true;
}
