// One channel's pitch change: a short-time Fourier transform phase
// vocoder. Frames of N samples overlap by the oversampling factor; each
// bin's true frequency is measured from its phase advance, moved to the
// bin the new pitch puts it in and resynthesised with its source's phase,
// moved on by what the new pitch adds (the same for all bins of a peak);
// the output keeps the input's level.
#ifndef _PITCH_SCALER_H
#define _PITCH_SCALER_H

#include <SupportDefs.h>

class PitchScaler {
public:
	// The largest frame size: the phase arrays hold N/2 + 1 bins.
	static	const int32			kMaxFrameSize = 2048;

	// frameSize: a power of two of at most kMaxFrameSize.
								PitchScaler(int32 frameSize);

	// Scales count samples of in into out (which may be in): each input
	// sample is read before the output sample of the same index is
	// written. The output lags the input by N - N / osamp samples.
	// sampleRate is not used: the bins are those of 44.1 kHz.
			void				voxPitchScale(float pitch, int32 count,
									int32 osamp, float sampleRate,
									const float* in, float* out);

	// In-place complex FFT of N interleaved values, unnormalised: sign -1
	// forward, +1 inverse.
			void				voxFft(float* buffer, int32 N, int32 sign);

			int32				FrameSize() const { return fFrameSize; }

private:
			void				_Fft(float* buffer, int32 n, int32 stages,
									const int32* bitReverse, int32 sign);
			void				_RealForward();
			void				_RealInverse();

			float				fInFIFO[4096];
			float				fOutFIFO[4096];
			float				fFFTworksp[8192];
			float				fLastPhase[2048];
			// Of each bin: what the new pitch has added to its source's
			// phase so far
			float				fSumPhase[2048];
			float				fOutputAccum[8192];
			float				fAnaFreq[4096];
			float				fAnaMagn[4096];
			float				fWindow[4096];
			int32				fBitReverse[8192];
			// The tables of the half-size transform that real frames use.
			int32				fHalfBitReverse[4096];
			int32				fHalfStages;
			// A frame's spectrum, bins 0 .. N/2, as (re, im) pairs; and the
			// unit roots of a frame, e^(-2 pi i k / N) for k < N/2.
			float				fSpectrum[2 * 2048 + 2];
			float				fRootCos[1024];
			float				fRootSin[1024];
			float				fTwiddleCos[16];
			float				fTwiddleSin[16];
			// Every butterfly's twiddle, stage by stage (stage k's 2^k
			// values from index 2^k - 1), read in order by the transform.
			float				fStageCos[2048];
			float				fStageSin[2048];
			// A frame's synthesis: each bin's magnitude, its source's true
			// frequency and phase, and the bin of the peak it belongs to
			float				fSynthMagn[2049];
			float				fSynthFreq[2049];
			float				fSynthPhase[2049];
			int32				fPeakOf[2049];
			float				fStages;
			// The energy of the latest hops of the input and of the
			// output, each followed over about a tenth of a second
			double				fInputLevel;
			double				fOutputLevel;
			int32				fRover;
			int32				fFrameSize;
};

#endif
