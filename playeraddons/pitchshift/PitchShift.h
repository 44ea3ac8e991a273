// The pitch change filter: an instance's record, shared by the player's
// audio thread (the filter) and its window's thread (the settings view).
#ifndef _PITCH_SHIFT_H
#define _PITCH_SHIFT_H

#include <SupportDefs.h>

#include <atomic>

class PitchScaler;
struct filter_info;

// The instance: one scaler per channel and the user's settings. The
// settings are written by the view while the filter runs, so each is an
// atomic read once per buffer.
struct PitchRecord {
								PitchRecord();
								~PitchRecord();

			PitchScaler*		left;
			PitchScaler*		right;
			std::atomic<float>	pitch;
			float				effectivePitch;
			std::atomic<bool>	semitonesOnly;
			std::atomic<bool>	mixWithSource;
			std::atomic<bool>	lockPitch;
			// Quiet samples in a row, counted until the scalers are drained
			int32				quietFrames;
};

// The author's credit line of the About texts
#define PITCHSHIFT_CREDIT "Pitch change by the Vornix developers.\n"

// The frame size and overlap the filter uses
const int32 kPitchFrameSize = 1024;
const int32 kPitchOversampling = 4;

// The lowest and highest pitch factors: an octave down and up
const float kMinimumPitch = 0.5f;
const float kMaximumPitch = 2.0f;

// Changes the pitch of one buffer of the player's float audio; 0.
int32 Loudness_filter(void* cookie, float** in, float** out, int32 frames,
	filter_info* info);

#endif
