#include "MixerUI.h"

#include <Arrange.h>
#include <Autolock.h>
#include <Control.h>
#include <Entry.h>
#include <Message.h>
#include <MessageRunner.h>
#include <OS.h>

#include <string.h>

#include <algorithm>

namespace {

enum {
	kDeck1Play = 'aaaa',
	kDeck1Stop = 'aaab',
	kDeck1Back = 'aaac',
	kDeck1Forward = 'aaad',
	kDeck1Pitch = 'aaae',
	kDeck2Play = 'aaaf',
	kDeck2Stop = 'aaag',
	kDeck2Back = 'aaah',
	kDeck2Forward = 'aaai',
	kDeck2Pitch = 'aaaj',
	kMix = 'vol ',
	// A nudge has run its time: the deck's pitch comes back
	kNudgeEnd = 'tmNe'
};

// How long a nudge plays a deck held or at double speed
const bigtime_t kNudgeTime = 25000;


MView*
DeckPanel(const char* label, uint32 play, uint32 stop, uint32 back,
	uint32 forward, uint32 pitch, BHandler* target, MSlider** slider)
{
	*slider = new MSlider("pitch", 950, 1050, 1, new BMessage(pitch), target);
	return new MBorder(M_LABELED_BORDER, 8, label,
		new VGroup(
			new HGroup(
				new MStop(target, new BMessage(stop)),
				new MPlayFW(target, new BMessage(play)),
				NULL),
			new HGroup(
				new MButton("<", new BMessage(back), target,
					minimax(25, 25, 25, 25, 1.0)),
				new MButton(">", new BMessage(forward), target,
					minimax(25, 25, 25, 25, 1.0)),
				NULL),
			*slider,
			NULL));
}

}	// namespace


MixerWindow::MixerWindow(TunevarController* controller)
	:
	MWindow(BRect(100, 100, 300, 250), "Mixer", B_TITLED_WINDOW,
		B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE),
	fPitch1(1.0f),
	fPitch2(1.0f),
	fController(controller),
	fPitch1Slider(NULL),
	fPitch2Slider(NULL),
	fMixSlider(NULL),
	fNudgeEnd{NULL, NULL}
{
	fMixSlider = new MSlider("mix", 0, 1000, 1, new BMessage(kMix), this);
	MView* root = new MBorder(M_RAISED_BORDER, 8, "",
		new VGroup(
			new HGroup(
				DeckPanel("Track 1", kDeck1Play, kDeck1Stop, kDeck1Back,
					kDeck1Forward, kDeck1Pitch, this, &fPitch1Slider),
				DeckPanel("Track 2", kDeck2Play, kDeck2Stop, kDeck2Back,
					kDeck2Forward, kDeck2Pitch, this, &fPitch2Slider),
				NULL),
			fMixSlider,
			NULL));
	BView* rootView = dynamic_cast<BView*>(root);
	AddChild(rootView);
	// Files dropped on any control reach the window through the views'
	// chain of handlers, whose top ends here
	rootView->SetNextHandler(this);

	// The first messages set pitch 1.0 and full volume on both decks
	fPitch1Slider->SetValue(1000);
	fPitch2Slider->SetValue(1000);
	fMixSlider->SetValue(500);
	fPitch1Slider->Invoke();
	fPitch2Slider->Invoke();
	fMixSlider->Invoke();
}


MixerWindow::~MixerWindow()
{
	delete fNudgeEnd[0];
	delete fNudgeEnd[1];
	// Empty playlists the mixer made go back
	if (fController == NULL || !fController->Lock())
		return;
	for (PlaylistPtr* track : {&fTrack1, &fTrack2}) {
		if (track->Get() != NULL && (*track)->IsValid()
			&& (*track)->CountItems() == 0) {
			fController->ClosePlaylist(*track);
		}
	}
	fController->Unlock();
}


void
MixerWindow::Show()
{
	if (fController != NULL && fController->Lock()) {
		while (true) {
			PlaylistPtr extra = fController->PlaylistAt(2);
			if (extra.Get() == NULL || !extra->IsValid())
				break;
			fController->ClosePlaylist(extra);
		}
		while (true) {
			PlaylistPtr second = fController->PlaylistAt(1);
			if (second.Get() != NULL && second->IsValid())
				break;
			fController->AddPlaylist();
		}
		fTrack1 = fController->PlaylistAt(0);
		fTrack2 = fController->PlaylistAt(1);
		fController->Unlock();
	}
	MWindow::Show();
}


bool
MixerWindow::QuitRequested()
{
	// The player ends the interface and quits this window through the
	// add-on's destroy, which locks the window: that is done from a
	// thread of its own, once this one has let the window go
	if (fController != NULL) {
		TunevarController* controller = fController;
		thread_id thread = spawn_thread([](void* data) -> int32 {
				static_cast<TunevarController*>(data)->RemoveInterface(
					PLUGINID);
				return 0;
			}, "tumixer remove", B_NORMAL_PRIORITY, controller);
		if (thread >= 0)
			resume_thread(thread);
	}
	return false;
}


void
MixerWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kDeck1Play:
		case kDeck1Stop:
		case kDeck1Back:
		case kDeck1Forward:
		case kDeck1Pitch:
		case kDeck2Play:
		case kDeck2Stop:
		case kDeck2Back:
		case kDeck2Forward:
		case kDeck2Pitch:
		case kMix:
		case kNudgeEnd:
			_Command(message);
			break;
		case B_SIMPLE_DATA:
			if (message->WasDropped()) {
				_Command(message);
				break;
			}
			MWindow::MessageReceived(message);
			break;
		default:
			MWindow::MessageReceived(message);
			break;
	}
}


void
MixerWindow::_Command(BMessage* message)
{
	int32 value = 0;
	bool hasValue = message->FindInt32("be:value", &value) == B_OK;
	if (message->what != B_SIMPLE_DATA && message->what != kNudgeEnd
		&& !hasValue) {
		return;
	}
	if (fController == NULL || !fController->Lock())
		return;
	for (PlaylistPtr* track : {&fTrack1, &fTrack2}) {
		if (!(*track)->HasControls())
			(*track)->AddControls();
	}
	// A playlist the player has closed cannot be locked (and does
	// nothing)
	bool locked1 = fTrack1->Lock();
	bool locked2 = fTrack2->Lock();

	switch (message->what) {
		case kDeck1Play:
		case kDeck2Play:
		{
			int32 deck = message->what == kDeck1Play ? 1 : 2;
			_Track(deck)->Play();
			_Track(deck)->SetPitch(_Pitch(deck));
			break;
		}
		case kDeck1Stop:
			fTrack1->Pause();
			break;
		case kDeck2Stop:
			fTrack2->Pause();
			break;
		case kDeck1Back:
			_Nudge(1, 0);
			break;
		case kDeck1Forward:
			_Nudge(1, 2 * fPitch1);
			break;
		case kDeck2Back:
			_Nudge(2, 0);
			break;
		case kDeck2Forward:
			_Nudge(2, 2 * fPitch2);
			break;
		case kDeck1Pitch:
			fPitch1 = value / 1000.0f;
			fTrack1->SetPitch(fPitch1);
			break;
		case kDeck2Pitch:
			fPitch2 = value / 1000.0f;
			fTrack2->SetPitch(fPitch2);
			break;
		case kMix:
		{
			float x = value / 500.0f;
			fTrack1->SetVolume(std::min(2 - x, 1.0f));
			fTrack2->SetVolume(std::min(x, 1.0f));
			break;
		}
		case kNudgeEnd:
		{
			int32 deck = 0;
			if (message->FindInt32("deck", &deck) == B_OK
				&& (deck == 1 || deck == 2))
				_Track(deck)->SetPitch(_Pitch(deck));
			break;
		}
		case B_SIMPLE_DATA:
			_Drop(message);
			break;
	}

	if (locked2)
		fTrack2->Unlock();
	if (locked1)
		fTrack1->Unlock();
	fController->Unlock();
}


void
MixerWindow::_Nudge(int32 deck, float factor)
{
	// The deck plays held (or at double speed) for a moment; the message
	// that ends the moment brings its pitch back. Nothing waits here with
	// the player's locks held.
	_Track(deck)->SetPitch(factor);
	BMessage end(kNudgeEnd);
	end.AddInt32("deck", deck);
	delete fNudgeEnd[deck - 1];
	fNudgeEnd[deck - 1] = new BMessageRunner(BMessenger(this), &end,
		kNudgeTime, 1);
}


void
MixerWindow::_Drop(BMessage* message)
{
	entry_ref ref;
	if (message->FindRef("refs", &ref) != B_OK)
		return;
	BPoint where = ConvertFromScreen(message->DropPoint());
	int32 deck = where.x < Bounds().Width() / 2 ? 1 : 2;
	PlaylistPtr& track = _Track(deck);
	track->MakeEmpty();
	track->Add(ref);
	track->PlayFile(0);
}


static BView*
FindControl(BView* parent, const char* label)
{
	for (int32 i = 0; BView* child = parent->ChildAt(i); i++) {
		BControl* control = dynamic_cast<BControl*>(child);
		if (control != NULL && control->Label() != NULL
			&& strcmp(control->Label(), label) == 0) {
			return child;
		}
		if (BView* found = FindControl(child, label))
			return found;
	}
	return NULL;
}


BView*
MixerWindow::ControlOf(const char* label) const
{
	for (int32 i = 0; BView* child = ChildAt(i); i++) {
		if (BView* found = FindControl(child, label))
			return found;
	}
	return NULL;
}
