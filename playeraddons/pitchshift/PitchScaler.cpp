#include "PitchScaler.h"

#include <math.h>
#include <string.h>

#include <algorithm>

namespace {

// The bin width: that of a 1024-sample frame at 44.1 kHz
const float kBinWidth = 44100.0f / 1024.0f;

// A frame is brought to at most this many times its raw level, so that
// a frame whose sound the pitch moves out of range is not blown up
const double kMostFrameGain = 2.0;
// How fast the output's level follows the input's, per hop of a frame
// (about a tenth of a second at 44.1 kHz), and how far it may lift or
// lower the output (overlapping frames of moved tones lose some dB)
const double kLevelFollow = 1.0 / 16;
const double kMostLevelGain = 4.0;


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
	fInputLevel(0),
	fOutputLevel(0),
	fRover(0),
	fFrameSize(frameSize)
{
	memset(fInFIFO, 0, sizeof(fInFIFO));
	memset(fOutFIFO, 0, sizeof(fOutFIFO));
	memset(fFFTworksp, 0, sizeof(fFFTworksp));
	memset(fLastPhase, 0, sizeof(fLastPhase));
	memset(fSumPhase, 0, sizeof(fSumPhase));
	memset(fSynthMagn, 0, sizeof(fSynthMagn));
	memset(fSynthFreq, 0, sizeof(fSynthFreq));
	memset(fSynthPhase, 0, sizeof(fSynthPhase));
	memset(fPeakOf, 0, sizeof(fPeakOf));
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

		// Analysis; and the energy of the frame as overlap-adding it
		// unchanged would put it in the output (windowed twice)
		double inputEnergy = 0;
		for (int32 k = 0; k < N; k++) {
			fFFTworksp[k] = fInFIFO[k] * fWindow[k];
			float twice = fFFTworksp[k] * fWindow[k];
			inputEnergy += (double)twice * twice;
		}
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
		// without a source repeat the last one taken. A tone's bins side by
		// side alternate in phase (the window is centred in the frame): a
		// bin keeps the phase its source has as if it were the bin's own,
		// so that bins sharing or skipping sources do not cancel out.
		float magnitude = 0.0f;
		float frequency = 0.0f;
		float sourcePhase = 0.0f;
		for (int32 k = 0; k <= half; k++) {
			long source = (long)(k * inversePitch);
			if (source <= half && fAnaMagn[source] > 0.0f
				&& (fAnaFreq[source] != 0.0f || k == 0)) {
				magnitude = fAnaMagn[source];
				frequency = fAnaFreq[source];
				sourcePhase = fLastPhase[source]
					+ (float)M_PI * (float)((source - k) & 1);
			}
			fSynthMagn[k] = magnitude;
			fSynthFreq[k] = frequency;
			fSynthPhase[k] = sourcePhase;
		}

		// Each bin belongs to the peak it climbs to. A peak's bin moves
		// its phase on by what the new pitch adds to the source's own
		// advance; the bins around it take that offset, so that a tone's
		// bins stay in step with each other (unchanged pitch adds nothing:
		// the input's own spectrum).
		// A bin climbs to a larger left neighbour first, else to a larger
		// right one: those climbing left take their left neighbour's peak
		// (found already), those climbing right their right neighbour's,
		// found going back.
		for (int32 k = 0; k <= half; k++) {
			if (k > 0 && fSynthMagn[k - 1] > fSynthMagn[k])
				fPeakOf[k] = fPeakOf[k - 1];
			else if (k < half && fSynthMagn[k + 1] > fSynthMagn[k])
				fPeakOf[k] = -1;
			else
				fPeakOf[k] = k;
		}
		for (int32 k = half; k >= 0; k--) {
			if (fPeakOf[k] < 0)
				fPeakOf[k] = fPeakOf[k + 1];
		}
		for (int32 k = 0; k <= half; k++) {
			if (fPeakOf[k] != k)
				continue;
			float offset = fSumPhase[k] + (pitch - 1.0f) * fSynthFreq[k]
				* inverseBinWidth * toPhase;
			// Kept within a turn of zero: a sum growing without end loses
			// its precision and slows the sine and cosine.
			offset -= kTwoPi * floorf(offset * kInverseTwoPi + 0.5f);
			fSumPhase[k] = offset;
		}
		for (int32 k = 0; k <= half; k++) {
			fSumPhase[k] = fSumPhase[fPeakOf[k]];
			float sine, cosine;
			sincosf(fSynthPhase[k] + fSumPhase[k], &sine, &cosine);
			fSpectrum[2 * k] = fSynthMagn[k] * cosine;
			fSpectrum[2 * k + 1] = fSynthMagn[k] * sine;
		}
		_RealInverse();

		// The transform of a frame's own spectrum gives N times the
		// windowed frame; windowed again, the overlapping frames add up to
		// the windows' squares: 3/8 of a window per hop of a Hann window.
		// Moved bins do not give the frame's energy back (bins of one tone
		// add up in another phase): the frame is brought to the energy of
		// the unchanged one, so that unchanged pitch is the input itself.
		const float scale = 1.0f / N;
		double outputEnergy = 0;
		for (int32 k = 0; k < N; k++) {
			fFFTworksp[k] *= fWindow[k] * scale;
			outputEnergy += (double)fFFTworksp[k] * fFFTworksp[k];
		}
		double frameGain = 1.0;
		if (outputEnergy > 0) {
			frameGain = std::min(sqrt(inputEnergy / outputEnergy),
				kMostFrameGain);
		}
		const float overlapGain = (float)(frameGain / (0.375 * osamp));
		for (int32 k = 0; k < N; k++)
			fOutputAccum[k] += fFFTworksp[k] * overlapGain;

		// Frames of a moved pitch overlap less in phase than those of the
		// input: the output's level follows that of the input it comes
		// from (the hop the frame starts with, complete now)
		double inputHop = 0;
		double outputHop = 0;
		for (int32 k = 0; k < step; k++) {
			inputHop += (double)fInFIFO[k] * fInFIFO[k];
			outputHop += (double)fOutputAccum[k] * fOutputAccum[k];
		}
		fInputLevel += kLevelFollow * (inputHop - fInputLevel);
		fOutputLevel += kLevelFollow * (outputHop - fOutputLevel);
		if (fOutputLevel > 0 && fInputLevel > 0) {
			float levelGain = (float)std::clamp(
				sqrt(fInputLevel / fOutputLevel), 1 / kMostLevelGain,
				kMostLevelGain);
			for (int32 k = 0; k < step; k++)
				fOutputAccum[k] *= levelGain;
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
