#include "PitchShift.h"

#include <TunevarPlugins.h>

#include <math.h>
#include <string.h>

#include "PitchScaler.h"

namespace {

// Samples at or below this level (either sign) count as silence
const float kSilence = 0.00001f;

// Silence fed to a scaler until what it still holds of the sound before
// has come out: a frame through the FIFOs and the accumulator.
const int32 kDrainFrames = 2 * kPitchFrameSize;


bool
IsQuiet(const float* samples, int32 frames)
{
	for (int32 i = 0; i < frames; i++) {
		if (fabsf(samples[i]) > kSilence)
			return false;
	}
	return true;
}


float
Clamp(float pitch)
{
	// NaN fails every comparison and takes the low end
	if (!(pitch >= kMinimumPitch))
		return kMinimumPitch;
	if (pitch > kMaximumPitch)
		return kMaximumPitch;
	return pitch;
}

}	// namespace


PitchRecord::PitchRecord()
	:
	left(new PitchScaler(kPitchFrameSize)),
	right(new PitchScaler(kPitchFrameSize)),
	pitch(1.0f),
	effectivePitch(1.0f),
	semitonesOnly(true),
	mixWithSource(false),
	lockPitch(false),
	quietFrames(kDrainFrames)
{
}


PitchRecord::~PitchRecord()
{
	delete left;
	delete right;
}


int32
Loudness_filter(void* cookie, float** in, float** out, int32 frames,
	filter_info* info)
{
	PitchRecord* record = static_cast<PitchRecord*>(cookie);
	if (record == NULL || frames <= 0)
		return 0;

	// Silence skips the work once the scalers have let out what they held
	// of the sound before it; its output is silence.
	if (IsQuiet(in[0], frames) && IsQuiet(in[1], frames)) {
		if (record->quietFrames >= kDrainFrames) {
			memset(out[0], 0, frames * sizeof(float));
			memset(out[1], 0, frames * sizeof(float));
			return 0;
		}
		record->quietFrames += frames;
	} else
		record->quietFrames = 0;

	float pitch = record->pitch.load(std::memory_order_relaxed);
	if (info != NULL && record->lockPitch.load(std::memory_order_relaxed))
		pitch /= fabsf(info->speed);
	pitch = Clamp(pitch);
	record->effectivePitch = pitch;

	record->left->voxPitchScale(pitch, frames, kPitchOversampling, 44100.0f,
		in[0], out[0]);
	record->right->voxPitchScale(pitch, frames, kPitchOversampling, 44100.0f,
		in[1], out[1]);

	if (record->mixWithSource.load(std::memory_order_relaxed)) {
		for (int32 c = 0; c < 2; c++) {
			for (int32 j = 0; j < frames; j++)
				out[c][j] += in[c][j];
		}
	}
	return 0;
}
