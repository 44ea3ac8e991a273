/*
 * Turns a stretch of stereo audio into band magnitudes: the samples are mixed to one channel and
 * windowed, transformed in place, and the lower half of the result is scaled to 16 bits.
 */
#include "Spectrum.h"

#include <math.h>

#include <complex>

void
ComputeSpectrum(const int16* frames, int32 mode, uint16* bands)
{
	std::complex<double> data[kSpectrumFrames];
	for (int32 i = 0; i < kSpectrumFrames; i++) {
		double left = frames[2 * i];
		double right = frames[2 * i + 1];
		double value = mode == 1 ? left : mode == 2 ? right : (left + right) / 2;
		// A Hann window keeps a tone from smearing over the bands
		double window = 0.5 - 0.5 * cos(2 * M_PI * i / (kSpectrumFrames - 1));
		data[i] = value / 32768.0 * window;
	}

	// Iterative radix-2 FFT
	for (int32 i = 1, j = 0; i < kSpectrumFrames; i++) {
		// j counts upwards with its bits reversed: i of 1, 2, 3 gives 256, 128, 384. Swapping only
		// when i < j exchanges a pair once, not back again.
		int32 bit = kSpectrumFrames >> 1;
		for (; j & bit; bit >>= 1)
			j ^= bit;
		j ^= bit;
		if (i < j)
			std::swap(data[i], data[j]);
	}
	for (int32 length = 2; length <= kSpectrumFrames; length <<= 1) {
		std::complex<double> step = std::polar(1.0, -2 * M_PI / length);
		for (int32 start = 0; start < kSpectrumFrames; start += length) {
			std::complex<double> twiddle = 1;
			for (int32 k = 0; k < length / 2; k++) {
				std::complex<double> even = data[start + k];
				std::complex<double> odd = data[start + k + length / 2] * twiddle;
				data[start + k] = even + odd;
				data[start + k + length / 2] = even - odd;
				twiddle *= step;
			}
		}
	}

	// A full-scale sine gives N/4 through the Hann window
	const double scale = 65535.0 / (kSpectrumFrames / 4.0);
	// Real input makes the upper bins mirror the lower ones, so half is enough. A constant
	// full-scale input sums to about 255 in band 0, twice a sine's peak, hence the clamp.
	for (int32 i = 0; i < kSpectrumBands; i++) {
		double magnitude = std::abs(data[i]) * scale;
		bands[i] = magnitude >= 65535 ? 65535 : (uint16)magnitude;
	}
}
