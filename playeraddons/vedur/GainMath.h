// The effect's arithmetic on parameter values and samples.
#ifndef _VEDUR_GAIN_MATH_H
#define _VEDUR_GAIN_MATH_H

namespace vedur {

// The gain parameter (0..1) is applied as the factor
// 10^(((x - 0.5) * 24) / 10), which hosts' stored settings rely on: from
// -24 dB at 0 through 0 dB at 0.5 to +24 dB at 1. The display gives that
// true level in decibels, 20 * log10 of the factor.
float gain2factor(float x);
float gain2display(float x);

float fmax(float a, float b);
float fmin(float a, float b);
float inverse(float x);
float clip(float x);
float dumbCompress(float x, float threshold, float ceiling);
float removeDC(float x, int n, float enable);

} // namespace vedur

#endif // _VEDUR_GAIN_MATH_H
