// The two-track mixer: the player's first two playlists as two decks, each
// with play, stop, a short nudge back or forward and a fine pitch, and a
// crossfader between them. Files dropped on a half of the window go to
// that deck. The player does all the audio work.
#ifndef _TUMIXER_MIXER_UI_H
#define _TUMIXER_MIXER_UI_H

#include <MWindow.h>

#include <TunevarController.h>

class BMessageRunner;
class MSlider;

// The interface's id among the player's add-ons
#define PLUGINID "tu-mixer"

class MixerWindow : public MWindow {
public:
								MixerWindow(TunevarController* controller);
	virtual						~MixerWindow();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();
	virtual	void				Show();

	// For tests
			MSlider*			PitchSlider(int32 deck) const
									{ return deck == 1 ? fPitch1Slider
										: fPitch2Slider; }
			MSlider*			MixSlider() const { return fMixSlider; }
	// The first control with that label, deck 1's before deck 2's
			BView*				ControlOf(const char* label) const;

private:
			void				_Command(BMessage* message);
			void				_Nudge(int32 deck, float factor);
			void				_Drop(BMessage* message);
			PlaylistPtr&		_Track(int32 deck)
									{ return deck == 1 ? fTrack1 : fTrack2; }
			float				_Pitch(int32 deck) const
									{ return deck == 1 ? fPitch1 : fPitch2; }

			float				fPitch1;
			float				fPitch2;
			PlaylistPtr			fTrack1;
			PlaylistPtr			fTrack2;
			TunevarController*	fController;

			MSlider*			fPitch1Slider;
			MSlider*			fPitch2Slider;
			MSlider*			fMixSlider;
			// The end of each deck's running nudge
			BMessageRunner*		fNudgeEnd[2];
};

#endif
