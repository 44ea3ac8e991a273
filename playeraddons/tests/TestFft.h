// For the add-ons' tests: the spectrum of a stretch of samples, for
// telling which tones sound.
#ifndef _PLAYERADDONS_TEST_FFT_H
#define _PLAYERADDONS_TEST_FFT_H

#include <math.h>

#include <complex>
#include <vector>

namespace testaudio {

// The complex spectrum of size samples (a power of two) from start on,
// through a Hann window, by a radix-2 FFT; empty when the samples end
// before.
inline std::vector<std::complex<double>>
WindowedSpectrum(const std::vector<float>& samples, size_t start, size_t size)
{
	if (samples.size() < start + size)
		return {};
	std::vector<std::complex<double>> data(size);
	for (size_t i = 0; i < size; i++) {
		double window = 0.5 - 0.5 * cos(2 * M_PI * i / size);
		data[i] = samples[start + i] * window;
	}
	for (size_t i = 1, j = 0; i < size; i++) {
		size_t bit = size >> 1;
		for (; (j & bit) != 0; bit >>= 1)
			j ^= bit;
		j ^= bit;
		if (i < j)
			std::swap(data[i], data[j]);
	}
	for (size_t length = 2; length <= size; length <<= 1) {
		std::complex<double> step = std::polar(1.0, -2 * M_PI / length);
		for (size_t i = 0; i < size; i += length) {
			std::complex<double> w = 1;
			for (size_t k = 0; k < length / 2; k++) {
				std::complex<double> a = data[i + k];
				std::complex<double> b = data[i + k + length / 2] * w;
				data[i + k] = a + b;
				data[i + k + length / 2] = a - b;
				w *= step;
			}
		}
	}
	return data;
}


// The amplitude of the tone of that frequency in size samples from start
// on, through a Hann window (so that other tones far enough away do not
// count); -1 when the samples end before.
inline double
ToneAmplitude(const std::vector<float>& samples, size_t start, size_t size,
	double frequency, double rate)
{
	if (samples.size() < start + size || size == 0)
		return -1;
	std::complex<double> sum = 0;
	double weights = 0;
	for (size_t i = 0; i < size; i++) {
		double window = 0.5 - 0.5 * cos(2 * M_PI * i / size);
		sum += samples[start + i] * window
			* std::polar(1.0, -2 * M_PI * frequency * i / rate);
		weights += window;
	}
	return 2 * std::abs(sum) / weights;
}

}

#endif
