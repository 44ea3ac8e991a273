// The settings view of a pitch change instance: the pitch slider (a
// thousand steps a semitone, 12000 unchanged) and three check boxes.
#ifndef _CONFIG_GROUP_H
#define _CONFIG_GROUP_H

#include <VGroup.h>

class MCheckBox;
class MSlider;
struct PitchRecord;

const uint32 kMsgPitchChanged = 'chg!';
const uint32 kMsgSemitonesOnly = 'semi';
const uint32 kMsgLockPitch = 'lok!';
const uint32 kMsgMixWithSource = 'mix!';

// The slider's value for a pitch factor, and the factor for a value
// (within an octave down and up).
int32 SliderValueForPitch(float pitch);
float PitchForSliderValue(int32 value);

class ConfigGroup : public VGroup {
public:
								ConfigGroup(PitchRecord* record);
	virtual						~ConfigGroup();

	virtual	void				MessageReceived(BMessage* message);

			MSlider*			Slider() const { return fSlider; }

private:
	struct Controls;
								ConfigGroup(PitchRecord* record,
									const Controls& controls);

			PitchRecord*		fRecord;
			MSlider*			fSlider;
			MCheckBox*			fSemitones;
};

#endif
