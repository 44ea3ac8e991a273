// The MIDI decoder's settings view: the patch bank the engine plays with,
// kept as the entry_ref "synthref" of the player's settings message for
// the add-on.
#ifndef _SYNTHRENDER_PLUGIN_H
#define _SYNTHRENDER_PLUGIN_H

#include <Entry.h>
#include <VGroup.h>

class BMessage;
class MPopup;

// Where the engine's patch banks are looked for
extern const char* const kBankFolder;

const uint32 kMsgChooseBank = 'synt';

class ConfigView : public VGroup {
public:
	// Edits settings, which outlives the view.
								ConfigView(BMessage* settings);
	virtual						~ConfigView();

	virtual	void				AllAttached();
	virtual	void				MessageReceived(BMessage* message);

			MPopup*				Popup() const { return fPopup; }
			const entry_ref&	CurrentBank() const { return fBank; }

private:
								ConfigView(BMessage* settings, MPopup* popup);

			void				_Store();

			BMessage*			fSettings;
			entry_ref			fBank;
			MPopup*				fPopup;
};

#endif
