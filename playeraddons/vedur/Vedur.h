// The effect: stereo input gain of -24..+24 dB followed by a hard limiter,
// both gliding to new settings.
#ifndef _VEDUR_VEDUR_H
#define _VEDUR_VEDUR_H

#include <AudioEffect.h>

#include <atomic>

#include "SmoothParameter.h"

class Vedur : public AudioEffect {
public:
	explicit Vedur(audioMasterCallback audioMaster);
	~Vedur() override;

	void setParameter(int32_t index, float value) override;
	float getParameter(int32_t index) override;
	void process(float** inputs, float** outputs, int32_t frames) override;
	void processReplacing(float** inputs, float** outputs,
		int32_t frames) override;
	void setProgramName(char* name) override;
	void getProgramName(char* name) override;
	void getParameterLabel(int32_t index, char* label) override;
	void getParameterDisplay(int32_t index, char* text) override;
	void getParameterName(int32_t index, char* text) override;
	void suspend() override;

	static constexpr int32_t kSteps = 16384;
	static constexpr int32_t kProgramNameSize = 32;

private:
	// Set and read on the host's threads; the audio thread takes them
	// over into the glides once per block
	std::atomic<float> fGainTarget;
	std::atomic<float> fLimitTarget;
	// The audio thread's own
	SmoothParameter fGain;
	SmoothParameter fLimit;
	char fProgramName[kProgramNameSize];
};

#endif // _VEDUR_VEDUR_H
