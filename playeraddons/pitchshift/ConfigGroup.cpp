/*
 * Connects the pitch controls to a PitchRecord in both directions. The constructor sets the
 * controls from the record, and MessageReceived() writes each later change back into it. Slider
 * values and pitch factors are converted by a pair of functions on a logarithmic scale, so equal
 * slider distances are equal musical intervals. The record is borrowed, not freed here, and must
 * outlive the view.
 */
#include "ConfigGroup.h"

#include <Control.h>
#include <MCheckBox.h>
#include <MSlider.h>
#include <Message.h>

#include <math.h>

#include "PitchShift.h"

namespace {

const int32 kSemitoneSteps = 1000;

// The ratio of one semitone down
float
SemitoneDown()
{
	return (float)pow(0.5, 1.0 / 12.0);
}

}	// namespace


int32
SliderValueForPitch(float pitch)
{
	// The pitch must be above zero for the logarithm. A factor of 0.5 is 12 semitones down and
	// gives 0, 1 gives 12000, and 2 is -12 and gives 24000.
	double semitones = log(pitch) / log(SemitoneDown());
	// Rounded: the float ratio leaves the octave ends a hair off
	return (int32)lround((12.0 - semitones) * kSemitoneSteps);
}


float
PitchForSliderValue(int32 value)
{
	float pitch = (float)pow(SemitoneDown(), (float)(12.0 - value * 0.001));
	// Float rounding can carry the ends slightly past an octave, and a value from a message may
	// lie outside the slider's range.
	if (pitch > kMaximumPitch)
		pitch = kMaximumPitch;
	if (pitch < kMinimumPitch)
		pitch = kMinimumPitch;
	return pitch;
}


struct ConfigGroup::Controls {
	MSlider* slider;
	MCheckBox* semitones;
	MCheckBox* lock;
	MCheckBox* mix;

	// The target is a group whose base class is not yet constructed: its pointer may be handed on
	// here, but not used.
	Controls(PitchRecord* record, BHandler* target)
	{
		bool semitonesOnly = record->semitonesOnly.load();
		slider = new MSlider("Pitch", 0, 24 * kSemitoneSteps,
			semitonesOnly ? kSemitoneSteps : 1, new BMessage(kMsgPitchChanged),
			target, B_BLOCK_THUMB);
		slider->SetLimitLabels("Bassoro", "Chipmunk");
		slider->SetHashMarks(B_HASH_MARKS_TOP);
		// 13 marks make 12 gaps over 24 semitones, one mark every two semitones.
		slider->SetHashMarkCount(13);
		slider->SetStyle(B_TRIANGLE_THUMB);
		slider->SetValue(SliderValueForPitch(record->pitch.load()));
		semitones = new MCheckBox("semitones only",
			new BMessage(kMsgSemitonesOnly), target, semitonesOnly);
		lock = new MCheckBox("lock pitch", new BMessage(kMsgLockPitch), target,
			record->lockPitch.load());
		mix = new MCheckBox("mix with source", new BMessage(kMsgMixWithSource),
			target, record->mixWithSource.load());
	}
};


// The base class takes the controls as arguments, so they must exist before it is built. The
// temporary struct lasts until the delegated constructor is done, and only its pointers are
// copied.
ConfigGroup::ConfigGroup(PitchRecord* record)
	:
	ConfigGroup(record, Controls(record, this))
{
}


ConfigGroup::ConfigGroup(PitchRecord* record, const Controls& controls)
	:
	VGroup(controls.slider, controls.semitones, controls.lock, controls.mix,
		NULL),
	fRecord(record),
	fSlider(controls.slider),
	fSemitones(controls.semitones)
{
}


ConfigGroup::~ConfigGroup()
{
}


void
ConfigGroup::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgPitchChanged:
		{
			int32 value;
			// A message without a value leaves the pitch as it was.
			if (message->FindInt32("be:value", &value) == B_OK)
				fRecord->pitch.store(PitchForSliderValue(value));
			break;
		}
		case kMsgSemitonesOnly:
		case kMsgLockPitch:
		case kMsgMixWithSource:
		{
			BControl* control = NULL;
			// The three check boxes share this branch: the state is read from the sending control
			// itself, and the message code picks the field.
			if (message->FindPointer("source", (void**)&control) != B_OK
				|| control == NULL) {
				break;
			}
			bool on = control->Value() != 0;
			if (message->what == kMsgSemitonesOnly) {
				// A step of 1000 is one semitone, the same choice as at construction.
				fSlider->SetGranularity(on ? kSemitoneSteps : 1);
				fRecord->semitonesOnly.store(on);
			} else if (message->what == kMsgLockPitch)
				fRecord->lockPitch.store(on);
			else
				fRecord->mixWithSource.store(on);
			break;
		}
		default:
			VGroup::MessageReceived(message);
	}
}
