#include "PitchScaler.h"

#include <math.h>
#include <string.h>

namespace {

// The bin width: that of a 1024-sample frame at 44.1 kHz
const float kBinWidth = 44100.0f / 1024.0f;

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

	// Where each complex value goes in bit-reversed order (float indices)
	for (int32 i = 2; i < 2 * frameSize - 2; i += 2) {
		int32 j = 0;
		for (int32 bit = 2; bit < 2 * frameSize; bit <<= 1) {
			if ((i & bit) != 0)
				j++;
			j <<= 1;
		}
		fBitReverse[i] = j;
	}
}


void
PitchScaler::voxFft(float* buffer, int32 N, int32 sign)
{
	for (int32 i = 2; i < 2 * N - 2; i += 2) {
		int32 j = fBitReverse[i];
		if (i < j) {
			float swap = buffer[i];
			buffer[i] = buffer[j];
			buffer[j] = swap;
			swap = buffer[i + 1];
			buffer[i + 1] = buffer[j + 1];
			buffer[j + 1] = swap;
		}
	}

	for (int32 k = 0; fStages > k && k < 16; k++) {
		int32 le = 2 << (k + 1);
		int32 half = le >> 1;
		float ur = 1.0f;
		float ui = 0.0f;
		float wr = fTwiddleCos[k];
		float wi = sign * fTwiddleSin[k];
		for (int32 j = 0; j < half; j += 2) {
			for (int32 i = j; i < 2 * N; i += le) {
				float* a = buffer + i;
				float* b = buffer + i + half;
				float tr = b[0] * ur - b[1] * ui;
				float ti = b[0] * ui + b[1] * ur;
				b[0] = a[0] - tr;
				b[1] = a[1] - ti;
				a[0] += tr;
				a[1] += ti;
			}
			float next = ur * wr - ui * wi;
			ui = ur * wi + ui * wr;
			ur = next;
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
		for (int32 k = 0; k < N; k++) {
			fFFTworksp[2 * k] = fInFIFO[k] * fWindow[k];
			fFFTworksp[2 * k + 1] = 0.0f;
		}
		voxFft(fFFTworksp, N, -1);

		for (int32 k = 0; k <= half; k++) {
			float re = fFFTworksp[2 * k];
			float im = fFFTworksp[2 * k + 1];
			float magnitude = (float)(2.0 * sqrt((double)re * re
				+ (double)im * im));
			float phase = (float)atan2((double)im, (double)re);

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
			fSumPhase[k] = phase;
			fFFTworksp[2 * k] = (float)(magnitude * cos(phase));
			fFFTworksp[2 * k + 1] = (float)(magnitude * sin(phase));
		}
		for (int32 k = N + 2; k < 2 * N; k++)
			fFFTworksp[k] = 0.0f;
		voxFft(fFFTworksp, N, 1);

		for (int32 k = 0; k < N; k++) {
			fOutputAccum[k] += 2.0f * fWindow[k] * fFFTworksp[2 * k]
				/ (half * osamp);
		}
		memcpy(fOutFIFO, fOutputAccum, step * sizeof(float));
		memmove(fOutputAccum, fOutputAccum + step, N * sizeof(float));
		memmove(fInFIFO, fInFIFO + step, latency * sizeof(float));
	}
}
