// The effect: stereo input gain of -12..+12 followed by a hard limiter,
// both gliding to new settings.
#ifndef _VEDUR_VEDUR_H
#define _VEDUR_VEDUR_H

#include <AudioEffect.h>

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
	SmoothParameter fGain;
	SmoothParameter fLimit;
	char fProgramName[kProgramNameSize];
};

#endif // _VEDUR_VEDUR_H
