#include "GainMath.h"

#include <cmath>

namespace vedur {

namespace {
	// The filter's memory, one for the whole process
	float sPreviousIn = 0.0f;
	float sPreviousOut = 0.0f;
}


float
gain2factor(float x)
{
	return (float)std::pow(10.0, (float)((float)(x - 0.5f) * 24) / 10);
}


float
gain2display(float x)
{
	// 20 * log10(10^(((x - 0.5) * 24) / 10)), worked out: the factor's
	// level is twice the exponent's ten-times value
	return (float)((x - 0.5f) * 48);
}


float
fmax(float a, float b)
{
	return a > b ? a : b;
}


float
fmin(float a, float b)
{
	return a < b ? a : b;
}


float
inverse(float x)
{
	return std::fabs(x - 1.0f);
}


float
clip(float x)
{
	return x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
}


float
dumbCompress(float x, float threshold, float ceiling)
{
	if (x == 0.0f)
		return 0.0f;
	float magnitude = std::fabs(x);
	if (magnitude > threshold) {
		magnitude = threshold + (magnitude - threshold)
			* (ceiling - threshold) / (1.0f - threshold);
	}
	return x < 0.0f ? -magnitude : magnitude;
}


float
removeDC(float x, int, float enable)
{
	if (enable <= 0.0f)
		return x;
	float y = x + 0.9999f * sPreviousOut - sPreviousIn;
	sPreviousIn = x;
	sPreviousOut = y;
	return y;
}

} // namespace vedur
