// Magnitudes of the spectrum of a stretch of audio.
#ifndef _TUNEVAR_SPECTRUM_H
#define _TUNEVAR_SPECTRUM_H

#include <SupportDefs.h>

const int32 kSpectrumFrames = 512;
const int32 kSpectrumBands = 256;

// kSpectrumBands magnitudes (a full-scale sine peaks near 65535) of
// kSpectrumFrames interleaved stereo frames: mode 1 the left side, 2 the
// right, 3 both mixed.
void ComputeSpectrum(const int16* frames, int32 mode, uint16* bands);

#endif
