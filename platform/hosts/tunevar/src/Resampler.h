// Brings a source to the player's rate and speed: sample for sample when
// both match, else by linear interpolation.
#ifndef _TUNEVAR_RESAMPLER_H
#define _TUNEVAR_RESAMPLER_H

#include <SupportDefs.h>

#include <vector>

class SoundSource;

class Resampler {
public:
								Resampler(SoundSource* source);

			// Up to count stereo frames at the player's rate, played
			// "speed" times as fast; fewer only at the source's end.
			int32				Produce(int16* frames, int32 count,
									double speed);

private:
			bool				_Fill();

			SoundSource*		fSource;
			std::vector<int16>	fFrames;	// stereo frames not yet passed
			double				fPosition;	// into fFrames
			bool				fEnded;
};

#endif
