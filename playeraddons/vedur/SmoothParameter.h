// A value that glides linearly to a new target over a fixed number of
// samples instead of jumping, so that changes make no clicks.
#ifndef _VEDUR_SMOOTH_PARAMETER_H
#define _VEDUR_SMOOTH_PARAMETER_H

#include <cstdint>

class SmoothParameter {
public:
	SmoothParameter(int32_t steps, float initial);
	virtual ~SmoothParameter() = default;

	// One sample on
	virtual void tick();
	virtual void setTargetValue(float value);
	virtual float getTargetValue() const { return fTarget; }
	virtual float getCurrentValue() const { return fCurrent; }
	virtual void setTargetValueUnlocked(float value);

private:
	int32_t fSteps;
	int32_t fCount;
	float fTarget;
	float fCurrent;
	float fStart;
	float fIncrement;
};

#endif // _VEDUR_SMOOTH_PARAMETER_H
