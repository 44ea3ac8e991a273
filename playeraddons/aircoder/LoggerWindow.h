// The plug-in's own window: the event log, the connected clients, the
// encoder and station settings and the Restart that applies them to the
// running server. One per instance; it lives as long as the instance.
#ifndef _AIRCODER_LOGGER_WINDOW_H
#define _AIRCODER_LOGGER_WINDOW_H

#include <Entry.h>
#include <MWindow.h>
#include <Message.h>

#include <deque>
#include <vector>

#include "EncoderPresets.h"
#include "ServerWindow.h"

class BListView;
class BMessageRunner;
class BStringItem;
class BTextView;
class EncoderWrapper;
class MCheckBox;
class MPopup;
class MTextControl;
class SpinButton;
class TabGroup;

// What the window does
enum {
	kMsgLog = 'log!',
	kMsgAddClient = 'addc',
	kMsgRemoveClient = 'delc',
	kMsgDisconnect = 'butt',
	kMsgRestart = 'strt',
	kMsgPreset = 'pset',
	kMsgName = 'name',
	kMsgGenre = 'genr',
	kMsgURL = 'url ',
	kMsgPing = 'ping'
};

// The folder beside the plug-in that holds the encoder descriptions
extern const char* const kDescriptionFolder;

class LoggerWindow : public MWindow, public ServerWindow {
public:
								LoggerWindow(EncoderWrapper* owner,
									entry_ref* pluginFile);
	virtual						~LoggerWindow();

	virtual	void				MessageReceived(BMessage* message);
	// Keeps the window: the frame is noted and the instance told that its
	// user is done with it, so that the player ends it.
	virtual	bool				QuitRequested();

	// ServerWindow: from any thread, never waiting for this one
	virtual	void				LogMessage(const char* text);
	virtual	void				AddClient(ClientHandle* client);
	virtual	void				ClientLeft(ClientHandle* client,
									bool stopped);
	virtual	void				ActivateWindow();
	virtual	bool				GetFrame(BRect* frame);
	virtual	void				Close();

	// On the window's thread: a time-stamped line at the end of the log.
			void				LogMessage2(const char* text);

			// Adds the description of an encoder file, if it has one.
			status_t			ParseEncoderConfig(entry_ref* file);
			// The records of every description and preset, encoder by
			// encoder.
			void				MakeEncoderStrings();

			int32				CountEncoders() const
									{ return fEncoderCount; }
			const EncoderString* EncoderStringAt(int32 index) const;

			// Views, for the player's tests of the window
			BTextView*			EventsView() const { return fEvents; }
			BListView*			ClientsView() const { return fClients; }
			MTextControl*		CommandControl() const { return fCommand; }
			SpinButton*			PortSpin() const { return fPortSpin; }
			SpinButton*			LimitSpin() const { return fLimitSpin; }
			MCheckBox*			HalveBox() const { return fHalveBox; }
			MCheckBox*			MonoBox() const { return fMonoBox; }
			MCheckBox*			MuteBox() const { return fMuteBox; }
			MTextControl*		NameControl() const { return fName; }
			MTextControl*		GenreControl() const { return fGenre; }
			MTextControl*		URLControl() const { return fURL; }
			MPopup*				EncoderPopup() const { return fEncoderPopup; }
			MPopup*				FormatPopup() const { return fFormatPopup; }
			TabGroup*			Tabs() const { return fTabs; }

private:
			void				_FindEncoders(entry_ref* pluginFile);
			void				_BuildViews();
			void				_MarkPresetsInUse();
			void				_WatchMixer(bool watch);

			void				_AddClientRow(ClientHandle* client);
			void				_RemoveClient(ClientHandle* client,
									bool stopped);
			void				_Disconnect();
			void				_Restart();
			void				_ApplyPreset();

			BTextView*			fEvents;
			// The length of each line in fEvents, oldest first
			std::deque<int32>	fEventLines;
			BListView*			fClients;
			MCheckBox*			fMuteBox;
			EncoderWrapper*		fOwner;
			BMessageRunner*		fPing;
			MTextControl*		fCommand;
			SpinButton*			fPortSpin;
			SpinButton*			fLimitSpin;
			MCheckBox*			fHalveBox;
			MCheckBox*			fMonoBox;
			MTextControl*		fName;
			MTextControl*		fGenre;
			MTextControl*		fURL;
			MPopup*				fEncoderPopup;
			MPopup*				fFormatPopup;
			TabGroup*			fTabs;
			BMessage			fEncoders;
			std::vector<EncoderString> fEncoderStrings;
			int32				fEncoderCount;
			bool				fWatchingMixer;
};

// Makes the window of an instance, shows it and hands it to the player.
ServerWindow* MakeLoggerWindow(EncoderWrapper* owner, entry_ref* pluginFile,
	TunevarController* controller);

#endif
