#include "SmoothParameter.h"


SmoothParameter::SmoothParameter(int32_t steps, float initial)
	:
	fSteps(steps),
	fCount(0),
	fTarget(initial),
	fCurrent(initial),
	fStart(initial),
	fIncrement(0.0f)
{
	setTargetValueUnlocked(initial);
}


void
SmoothParameter::tick()
{
	// Counts on after the glide only up to its end, so a long still
	// stretch cannot overflow the counter.
	if (fSteps <= 0 || fCount >= fSteps)
		return;
	fCount++;
	if (fCount < fSteps)
		fCurrent = fCount * fIncrement + fStart;
	else
		fCurrent = fTarget;
}


void
SmoothParameter::setTargetValue(float value)
{
	// Used by one thread only (the effect's audio thread, which takes the
	// host's targets over once per block): no lock is needed.
	setTargetValueUnlocked(value);
}


void
SmoothParameter::setTargetValueUnlocked(float value)
{
	fTarget = value;
	fCount = 0;
	if (fSteps <= 0) {
		fStart = fCurrent = value;
		return;
	}
	fStart = fCurrent;
	fIncrement = (value - fCurrent) / fSteps;
}
