// The effect's arithmetic on parameter values and samples.
#ifndef _VEDUR_GAIN_MATH_H
#define _VEDUR_GAIN_MATH_H

namespace vedur {

// The gain parameter (0..1) spans -12..+12 on the display, applied as
// ten to the tenth of it.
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
