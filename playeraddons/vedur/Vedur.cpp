#include "Vedur.h"

#include "GainMath.h"

enum {
	kGainParameter = 0,
	kLimitParameter = 1,
	kParameterCount = 2
};


Vedur::Vedur(audioMasterCallback master)
	:
	AudioEffect(master, 1, kParameterCount),
	fGainTarget(0.5f),
	fLimitTarget(1.0f),
	fGain(kSteps, 0.5f),
	fLimit(kSteps, 1.0f)
{
	copyString(fProgramName, "default", kProgramNameSize);
	setNumInputs(2);
	setNumOutputs(2);
	setUniqueID('PWBR');
	canMono();
	canProcessReplacing();
}


Vedur::~Vedur()
{
}


void
Vedur::setParameter(int32_t index, float value)
{
	if (index == kGainParameter)
		fGainTarget.store(value);
	else if (index == kLimitParameter)
		fLimitTarget.store(value);
	if (editor != nullptr)
		editor->postUpdate();
}


float
Vedur::getParameter(int32_t index)
{
	if (index == kGainParameter)
		return fGainTarget.load();
	if (index == kLimitParameter)
		return fLimitTarget.load();
	return 0.0f;
}


void
Vedur::process(float**, float**, int32_t)
{
	// Adding the effect's output onto what the host has is not offered:
	// hosts use the replacing form.
}


void
Vedur::processReplacing(float** inputs, float** outputs, int32_t frames)
{
	float* inLeft = inputs[0];
	float* inRight = inputs[1];
	float* outLeft = outputs[0];
	float* outRight = outputs[1];
	// A new target starts its glide here
	float gainTarget = fGainTarget.load();
	if (gainTarget != fGain.getTargetValue())
		fGain.setTargetValue(gainTarget);
	float limitTarget = fLimitTarget.load();
	if (limitTarget != fLimit.getTargetValue())
		fLimit.setTargetValue(limitTarget);
	for (int32_t i = 0; i < frames; i++) {
		fGain.tick();
		fLimit.tick();
		float limit = fLimit.getCurrentValue();
		float factor = vedur::gain2factor(fGain.getCurrentValue());

		float left = factor * inLeft[i];
		float right = factor * inRight[i];
		if (limit < left)
			left = limit;
		else if (-limit > left)
			left = -limit;
		if (limit < right)
			right = limit;
		else if (-limit > right)
			right = -limit;
		outLeft[i] = left;
		outRight[i] = right;
	}
}


void
Vedur::setProgramName(char* name)
{
	copyString(fProgramName, name, kProgramNameSize);
}


void
Vedur::getProgramName(char* name)
{
	// The host's buffer is smaller than the name kept here
	copyString(name, fProgramName, kVstMaxProgNameLen);
}


void
Vedur::getParameterLabel(int32_t index, char* label)
{
	if (index == kGainParameter || index == kLimitParameter)
		copyString(label, "dB", kVstMaxParamStrLen);
}


void
Vedur::getParameterDisplay(int32_t index, char* text)
{
	if (index == kGainParameter)
		float2string(vedur::gain2display(fGainTarget.load()), text);
	else if (index == kLimitParameter)
		dB2string(fLimitTarget.load(), text);
}


void
Vedur::getParameterName(int32_t index, char* text)
{
	// Cut to the host's buffer: "Input Gain" does not fit whole
	if (index == kGainParameter)
		copyString(text, "Input Gain", kVstMaxParamStrLen);
	else if (index == kLimitParameter)
		copyString(text, "Limit", kVstMaxParamStrLen);
}


void
Vedur::suspend()
{
	// A glide in progress stops where it is, and its target is dropped.
	// Hosts do not process while they suspend.
	fGain = SmoothParameter(kSteps, fGain.getCurrentValue());
	fLimit = SmoothParameter(kSteps, fLimit.getCurrentValue());
	fGainTarget.store(fGain.getCurrentValue());
	fLimitTarget.store(fLimit.getCurrentValue());
}
