#include "PitchScaler.h"

#include <math.h>
#include <string.h>

namespace {

// The bin width: that of a 1024-sample frame at 44.1 kHz
const float kBinWidth = 44100.0f / 1024.0f;


void
MakeBitReverse(int32* table, int32 size)
{
	for (int32 i = 2; i < 2 * size - 2; i += 2) {
		int32 j = 0;
		for (int32 bit = 2; bit < 2 * size; bit <<= 1) {
			if ((i & bit) != 0)
				j++;
			j <<= 1;
		}
		table[i] = j;
	}
}

}	// namespace


PitchScaler::PitchScaler(int32 frameSize)
	:
	fRover(0),
	fFrameSize(frameSize)
{
	memset(fInFIFO, 0, sizeof(fInFIFO));
	memset(fOutFIFO, 0, sizeof(fOutFIFO));
	memset(fFFTworksp, 0, sizeof(fFFTworksp));
	memset(fLastPhase, 0, sizeof(fLastPhase));
	memset(fSumPhase, 0, sizeof(fSumPhase));
	memset(fOutputAccum, 0, sizeof(fOutputAccum));
	memset(fAnaFreq, 0, sizeof(fAnaFreq));
	memset(fAnaMagn, 0, sizeof(fAnaMagn));
	memset(fBitReverse, 0, sizeof(fBitReverse));
	memset(fTwiddleCos, 0, sizeof(fTwiddleCos));
	memset(fTwiddleSin, 0, sizeof(fTwiddleSin));

	// A Hann window over the frame
	for (int32 i = 0; i < 4096; i++)
		fWindow[i] = (float)(0.5 - 0.5 * cos(2.0 * M_PI * i / frameSize));

	// One twiddle step per stage: pi, pi/2, pi/4, ...
	fStages = (float)(log((double)frameSize) / log(2.0));
	for (int32 k = 0; fStages > k && k < 16; k++) {
		int32 le = 2 << (k + 1);
		float angle = (float)(M_PI / (le >> 2));
		fTwiddleCos[k] = (float)cos(angle);
		fTwiddleSin[k] = (float)sin(angle);
	}

	// Where each complex value goes in bit-reversed order (float indices),
	// for the frame and for half a frame
	MakeBitReverse(fBitReverse, frameSize);
	memset(fHalfBitReverse, 0, sizeof(fHalfBitReverse));
	MakeBitReverse(fHalfBitReverse, frameSize / 2);
	fHalfStages = (int32)lround(fStages) - 1;

	for (int32 k = 0; k < 11; k++) {
		int32 count = 1 << k;
		for (int32 m = 0; m < count; m++) {
			fStageCos[count - 1 + m] = (float)cos(M_PI * m / count);
			fStageSin[count - 1 + m] = (float)sin(M_PI * m / count);
		}
	}
	memset(fSpectrum, 0, sizeof(fSpectrum));
	for (int32 k = 0; k < frameSize / 2; k++) {
		fRootCos[k] = (float)cos(2.0 * M_PI * k / frameSize);
		fRootSin[k] = (float)-sin(2.0 * M_PI * k / frameSize);
	}
}


void
PitchScaler::voxFft(float* buffer, int32 N, int32 sign)
{
	_Fft(buffer, N, (int32)lround(fStages), fBitReverse, sign);
}


void
PitchScaler::_Fft(float* buffer, int32 N, int32 stages,
	const int32* bitReverse, int32 sign)
{
	for (int32 i = 2; i < 2 * N - 2; i += 2) {
		int32 j = bitReverse[i];
		if (i < j) {
			float swap = buffer[i];
			buffer[i] = buffer[j];
			buffer[j] = swap;
			swap = buffer[i + 1];
			buffer[i + 1] = buffer[j + 1];
			buffer[j + 1] = swap;
		}
	}

	for (int32 k = 0; k < stages && k < 11; k++) {
		int32 le = 2 << (k + 1);
		int32 half = le >> 1;
		int32 count = 1 << k;
		const float* cosines = fStageCos + count - 1;
		const float* sines = fStageSin + count - 1;
		for (int32 start = 0; start < 2 * N; start += le) {
			float* a = buffer + start;
			float* b = a + half;
			for (int32 m = 0; m < count; m++) {
				float ur = cosines[m];
				float ui = sign * sines[m];
				float tr = b[2 * m] * ur - b[2 * m + 1] * ui;
				float ti = b[2 * m] * ui + b[2 * m + 1] * ur;
				b[2 * m] = a[2 * m] - tr;
				b[2 * m + 1] = a[2 * m + 1] - ti;
				a[2 * m] += tr;
				a[2 * m + 1] += ti;
			}
		}
	}
}


void
PitchScaler::voxPitchScale(float pitch, int32 count, int32 osamp,
	float /*sampleRate*/, const float* in, float* out)
{
	const int32 N = fFrameSize;
	const int32 half = N / 2;
	const int32 step = N / osamp;
	const int32 latency = N - step;
	const float expected = (float)(2.0 * M_PI * step / N);
	const float toFrequency = (float)(osamp / (2.0 * M_PI));
	const float toPhase = (float)(2.0 * M_PI / osamp);
	const float inverseBinWidth = (float)(1.0 / kBinWidth);
	const float inversePitch = (float)(1.0 / pitch);
	const float kTwoPi = (float)(2.0 * M_PI);
	const float kInverseTwoPi = (float)(0.5 / M_PI);

	if (fRover == 0)
		fRover = latency;

	for (int32 i = 0; i < count; i++) {
		fInFIFO[fRover] = in[i];
		out[i] = fOutFIFO[fRover - latency];
		fRover++;
		if (fRover < N)
			continue;
		fRover = latency;

		// Analysis
		for (int32 k = 0; k < N; k++)
			fFFTworksp[k] = fInFIFO[k] * fWindow[k];
		_RealForward();

		for (int32 k = 0; k <= half; k++) {
			float re = fSpectrum[2 * k];
			float im = fSpectrum[2 * k + 1];
			float magnitude = 2.0f * sqrtf(re * re + im * im);
			float phase = atan2f(im, re);

			// The phase advance beyond what the bin's own frequency gives,
			// brought into -pi .. pi
			float d = phase - fLastPhase[k];
			fLastPhase[k] = phase;
			d -= k * expected;
			long q = (long)(d / M_PI);
			if (q >= 0)
				q += q & 1;
			else
				q -= q & 1;
			d = (float)(d - M_PI * (double)q);

			fAnaFreq[k] = (k + toFrequency * d) * kBinWidth;
			fAnaMagn[k] = magnitude;
		}

		// Synthesis: each bin takes the one the pitch moves into it; bins
		// without a source repeat the last one taken. Raised, several bins
		// fall on one source: only the first of them sounds it, as bins
		// of one frequency and one phase side by side cancel out within
		// the window.
		float magnitude = 0.0f;
		float frequency = 0.0f;
		long lastSource = -1;
		for (int32 k = 0; k <= half; k++) {
			long source = (long)(k * inversePitch);
			if (source <= half && source == lastSource)
				magnitude = 0.0f;
			else if (source <= half && fAnaMagn[source] > 0.0f
				&& (fAnaFreq[source] != 0.0f || k == 0)) {
				magnitude = fAnaMagn[source];
				frequency = fAnaFreq[source] * pitch;
			}
			lastSource = source;
			float phase = fSumPhase[k] + k * expected
				+ (frequency * inverseBinWidth - k) * toPhase;
			// Kept within a turn of zero: a sum growing without end loses
			// its precision and slows the sine and cosine.
			phase -= kTwoPi * floorf(phase * kInverseTwoPi + 0.5f);
			fSumPhase[k] = phase;
			float sine, cosine;
			sincosf(phase, &sine, &cosine);
			fSpectrum[2 * k] = magnitude * cosine;
			fSpectrum[2 * k + 1] = magnitude * sine;
		}
		_RealInverse();

		for (int32 k = 0; k < N; k++) {
			fOutputAccum[k] += 2.0f * fWindow[k] * fFFTworksp[k]
				/ (half * osamp);
		}
		memcpy(fOutFIFO, fOutputAccum, step * sizeof(float));
		memmove(fOutputAccum, fOutputAccum + step, N * sizeof(float));
		memmove(fInFIFO, fInFIFO + step, latency * sizeof(float));
	}
}


// The spectrum (bins 0 .. N/2) of the N real values in fFFTworksp, into
// fSpectrum: the values as N/2 complex ones (even samples real, odd ones
// imaginary) through the half-size transform, then split into the
// transforms of the even and the odd samples and joined.
void
PitchScaler::_RealForward()
{
	const int32 M = fFrameSize / 2;
	float* z = fFFTworksp;
	_Fft(z, M, fHalfStages, fHalfBitReverse, -1);
	for (int32 k = 0; k <= M; k++) {
		int32 a = k % M;
		int32 b = (M - k) % M;
		float zr = z[2 * a], zi = z[2 * a + 1];
		float cr = z[2 * b], ci = -z[2 * b + 1];
		// Even part (zr + cr, zi + ci) / 2, odd part -i (z - conj) / 2
		float er = 0.5f * (zr + cr), ei = 0.5f * (zi + ci);
		float odr = 0.5f * (zi - ci), odi = -0.5f * (zr - cr);
		float wr = k < M ? fRootCos[k] : -1.0f;
		float wi = k < M ? fRootSin[k] : 0.0f;
		fSpectrum[2 * k] = er + wr * odr - wi * odi;
		fSpectrum[2 * k + 1] = ei + wr * odi + wi * odr;
	}
}


// The real part of the inverse transform of the one-sided spectrum in
// fSpectrum (bins N/2 + 1 .. N - 1 empty), unnormalised, into fFFTworksp:
// half the inverse of the spectrum made symmetric, through the half-size
// transform, plus what the imaginary parts of bins 0 and N/2 add.
void
PitchScaler::_RealInverse()
{
	const int32 M = fFrameSize / 2;
	float* z = fFFTworksp;
	const float dc = fSpectrum[0];
	const float nyquist = fSpectrum[2 * M];
	for (int32 k = 0; k < M; k++) {
		float ar = fSpectrum[2 * k], ai = k == 0 ? 0.0f : fSpectrum[2 * k + 1];
		int32 m = M - k;
		float br = fSpectrum[2 * m], bi = m == M ? 0.0f : -fSpectrum[2 * m + 1];
		float er = ar + br, ei = ai + bi;
		float dr = ar - br, di = ai - bi;
		// (a - b) e^(2 pi i k / N)
		float wr = fRootCos[k], wi = -fRootSin[k];
		float odr = dr * wr - di * wi, odi = dr * wi + di * wr;
		z[2 * k] = er - odi;
		z[2 * k + 1] = ei + odr;
	}
	_Fft(z, M, fHalfStages, fHalfBitReverse, 1);
	for (int32 n = 0; n < fFrameSize; n++) {
		float edges = dc + ((n & 1) != 0 ? -nyquist : nyquist);
		z[n] = 0.5f * (z[n] + edges);
	}
}
