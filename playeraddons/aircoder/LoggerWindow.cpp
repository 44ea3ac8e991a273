// The window's life: building it, and what the server's threads hand it.
#include "LoggerWindow.h"

#include <Arrange.h>
#include <Autolock.h>
#include <MediaRoster.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <MessageRunner.h>
#include <ListView.h>
#include <Messenger.h>
#include <ScrollView.h>
#include <TextView.h>

#include <TunevarController.h>

#include "EncoderWrapper.h"
#include "MBox.h"
#include "StreamAnswers.h"

namespace {

const char* const kInformation = "This plugin requires an external encoder "
	"capable of encoding standard input to standard output. For the listed "
	"encoders the given stream format presets can be used. For other "
	"encoders, you must specify the encoder and any arguments it needs. "
	"Please make sure the encoder-arguments match the selected output "
	"format.";
const char* const kDefaultName = "Radio Tunevar";
const char* const kDefaultGenre = "Mixed Music";
// In microseconds, so one ping a second; its arrival has no effect in MessageReceived().
const bigtime_t kPingInterval = 1000000;
const int32 kDefaultPort = 8000;
const int32 kDefaultLimit = 2;
// The player gets the window with this flag set
const uint32 kPlayerWindowFlags = 3;


// The result may point into "value", so it is good only while that string lives. The callers pass
// a temporary, which lasts until the end of the statement that builds the control.
const char*
OrDefault(const BString& value, const char* fallback)
{
	return value.Length() > 0 ? value.String() : fallback;
}

}	// namespace


LoggerWindow::LoggerWindow(EncoderWrapper* owner, entry_ref* pluginFile)
	:
	MWindow(owner->WindowFrame(), "Aircoder", B_TITLED_WINDOW,
		B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE),
	fEvents(NULL),
	fClients(NULL),
	fMuteBox(NULL),
	fOwner(owner),
	fPing(NULL),
	fCommand(NULL),
	fPortSpin(NULL),
	fLimitSpin(NULL),
	fHalveBox(NULL),
	fMonoBox(NULL),
	fName(NULL),
	fGenre(NULL),
	fURL(NULL),
	fEncoderPopup(NULL),
	fFormatPopup(NULL),
	fTabs(NULL),
	fEncoderCount(0),
	fWatchingMixer(false)
{
	// The order matters: _BuildViews() fills the encoder popup from the names found here, and
	// _MarkPresetsInUse() needs both the expanded commands and the finished popups.
	_FindEncoders(pluginFile);
	_BuildViews();
	_MarkPresetsInUse();

	BMessage ping(kMsgPing);
	fPing = new BMessageRunner(BMessenger(this), &ping, kPingInterval);
	_WatchMixer(true);
}


LoggerWindow::~LoggerWindow()
{
	_WatchMixer(false);
	// From here on the server hands its clients to nobody
	fOwner->WindowDeleted();
	delete fPing;
	// Rows whose clients were not given back before the end
	while (BListItem* row = fClients->RemoveItem((int32)0))
		delete row;
}


void
LoggerWindow::_BuildViews()
{
	MTextView* information = new MTextView(minimax(0, 0, 10000, 10000));
	information->SetText(kInformation);
	information->MakeSelectable(false);
	information->MakeEditable(false);
	information->SetWordWrap(true);
	MScrollView* informationScroll = new MScrollView(information, false, true,
		B_FANCY_BORDER, minimax(40, 40, 10000, 10000));

	fCommand = new MTextControl("Encoder command:",
		fOwner->Command().String());
	// A new limit reaches the owner as soon as the spinner changes; a new port waits for Restart.
	fPortSpin = new SpinButton("Server port", SPIN_INTEGER, this);
	fLimitSpin = new SpinButton("Max. number of clients", SPIN_INTEGER, this);
	// This box and the mono box send the same message as the mute box, but MessageReceived() acts
	// on the mute box alone. These two are read by _Restart() and set by _ApplyPreset().
	fHalveBox = new MCheckBox("Halve samplerate (only check if encoder "
		"requires 22.05 kHz input signal)", M_CHECKBOX_CHANGED,
		fOwner->HalveRate());
	fMonoBox = new MCheckBox("Make mono (only check if encoder requires mono "
		"input signal)", M_CHECKBOX_CHANGED, fOwner->MakeMono());

	// Both popups send kMsgPreset, and _ApplyPreset() reads the two selections together, doing
	// nothing until each has one.
	fEncoderPopup = new MPopup("Encoder:", new BMessage(kMsgPreset), this,
		(const char*)NULL);
	const char* name;
	for (int32 i = 0; fEncoders.FindString("name", i, &name) == B_OK; i++) {
		// Items go in by the order of the descriptions, because the popup's index is later used as
		// the encoder's number in fEncoderStrings.
		fEncoderPopup->Menu()->Menu()->AddItem(new BMenuItem(name,
			new BMessage(kMsgPreset)));
	}
	fFormatPopup = new MPopup("Stream format:", new BMessage(kMsgPreset), this,
		(const char*)NULL);
	// The table ends at the first entry with a negative bit rate. An item's position must equal
	// its preset's index.
	for (int32 i = 0; encoderpreset[i].bitrate >= 0; i++) {
		fFormatPopup->Menu()->Menu()->AddItem(new BMenuItem(
			PresetMenuText(i).String(), new BMessage(kMsgPreset)));
	}

	// A default shown for an empty setting is not stored in the owner here; Restart sends whatever
	// text the control then holds.
	fName = new MTextControl("Name", OrDefault(fOwner->StationName(),
		kDefaultName), new BMessage(kMsgName));
	fGenre = new MTextControl("Genre", OrDefault(fOwner->Genre(),
		kDefaultGenre), new BMessage(kMsgGenre));
	fURL = new MTextControl("URL", OrDefault(fOwner->URL(), kPlayerWebPage),
		new BMessage(kMsgURL));

	fMuteBox = new MCheckBox("Mute audio on server", M_CHECKBOX_CHANGED,
		fOwner->ismuted());
	MButton* restart = new MButton("Restart", new BMessage(kMsgRestart), NULL,
		minimax(-1, -1, 1000000, 1000000));

	MTextView* events = new MTextView();
	// LogMessage2() drops old lines by the lengths it recorded in fEventLines, so text typed in by
	// the user would make it cut at the wrong place.
	events->MakeEditable(false);
	events->SetViewColor(255, 255, 255);
	events->SetLowColor(255, 255, 255);
	fEvents = events;
	MScrollView* eventsScroll = new MScrollView(events, false, true);
	MListView* clients = new MListView(B_SINGLE_SELECTION_LIST,
		minimax(50, 50, 10000, 10000));
	fClients = clients;
	MScrollView* clientsScroll = new MScrollView(clients, false, true);
	MButton* disconnect = new MButton("Disconnect",
		new BMessage(kMsgDisconnect));

	// The groups take their children as a variable argument list ended by a null pointer. Nothing
	// converts such arguments, so each one has to be cast to MView* by hand, the closing NULL
	// included.
	MView* status = new HGroup(
		static_cast<MView*>(new MBorder(M_LABELED_BORDER, 8, "Events",
			eventsScroll)),
		static_cast<MView*>(new MBorder(M_LABELED_BORDER, 8, "Clients",
			new VGroup(minimax(100, 50, 1000000, 1000000, 0.7f),
				static_cast<MView*>(clientsScroll),
				static_cast<MView*>(disconnect), (MView*)NULL))),
		(MView*)NULL);
	MView* encoder = new VGroup(
		static_cast<MView*>(informationScroll),
		static_cast<MView*>(new MBox((border_style)1, fEncoderPopup,
			new VGroup(static_cast<MView*>(fFormatPopup),
				static_cast<MView*>(fCommand),
				static_cast<MView*>(fHalveBox),
				static_cast<MView*>(fMonoBox), (MView*)NULL))),
		(MView*)NULL);
	MView* station = new VGroup(
		static_cast<MView*>(fPortSpin), static_cast<MView*>(fLimitSpin),
		static_cast<MView*>(fName), static_cast<MView*>(fGenre),
		static_cast<MView*>(fURL), (MView*)NULL);

	fTabs = new TabGroup("Status", status, "Encoder settings", encoder,
		"Station settings", station, (const char*)NULL);
	fTabs->SetExtraSpacing(4);
	MBorder* content = new MBorder(M_RAISED_BORDER, 8, "",
		new VGroup(static_cast<MView*>(fTabs),
			static_cast<MView*>(new HGroup(static_cast<MView*>(restart),
				static_cast<MView*>(fMuteBox),
				static_cast<MView*>(new Space()), (MView*)NULL)),
			(MView*)NULL));
	AddChild(content);

	// A port is at most 65535: nothing above it can be bound
	fPortSpin->SetMinimum(1);
	fPortSpin->SetMaximum(65535);
	// An owner without a port yet (0) shows 8000, while 8080 stays 8080. The limit below falls
	// back to 2 in the same way.
	fPortSpin->SetValue(fOwner->Port() > 0 ? fOwner->Port() : kDefaultPort);
	fLimitSpin->SetMinimum(1);
	fLimitSpin->SetMaximum(500);
	fLimitSpin->SetValue(fOwner->ClientLimit() > 0 ? fOwner->ClientLimit()
		: kDefaultLimit);
	DivideSame(static_cast<MView*>(fPortSpin),
		static_cast<MView*>(fLimitSpin), (MView*)NULL);
	DivideSame(static_cast<MView*>(fName), static_cast<MView*>(fGenre),
		static_cast<MView*>(fURL), (MView*)NULL);
	DivideSame(static_cast<MView*>(fCommand),
		static_cast<MView*>(fFormatPopup), (MView*)NULL);
}


// Record i belongs to encoder i / kPresetCount and format i % kPresetCount; with 10 presets,
// record 23 would be encoder 2, format 3. If several records give the same command, the last one
// is marked; if none does, as with a command typed by hand, the popups stay as they are.
void
LoggerWindow::_MarkPresetsInUse()
{
	BString command = fOwner->Command();
	for (int32 i = 0; i < (int32)fEncoderStrings.size(); i++) {
		if (fEncoderStrings[i].valid && fEncoderStrings[i].command == command) {
			fEncoderPopup->SetActive(i / kPresetCount, true);
			fFormatPopup->SetActive(i % kPresetCount, true);
		}
	}
}


void
LoggerWindow::_WatchMixer(bool watch)
{
	if (watch == fWatchingMixer)
		return;
	// Roster() connects to the media server if need be, while CurrentRoster() only returns a
	// connection that exists, so ending the watch does not open one.
	BMediaRoster* roster = watch ? BMediaRoster::Roster()
		: BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return;
	media_node mixer;
	if (roster->GetAudioMixer(&mixer) != B_OK)
		return;
	status_t status = watch
		? roster->StartWatching(BMessenger(this), mixer,
			B_MEDIA_NEW_PARAMETER_VALUE)
		: roster->StopWatching(BMessenger(this), mixer,
			B_MEDIA_NEW_PARAMETER_VALUE);
	// GetAudioMixer() hands out a reference to the node, which has to be given back whether or not
	// the watch succeeded.
	roster->ReleaseNode(mixer);
	// The flag changes only on success, so the destructor does not try to stop a watch that never
	// began.
	if (status == B_OK)
		fWatchingMixer = watch;
}


// Returning false keeps the window open after its close button is used; only Close() ends it.
bool
LoggerWindow::QuitRequested()
{
	fOwner->WindowClosed(Frame());
	return false;
}


// #pragma mark - ServerWindow


void
LoggerWindow::LogMessage(const char* text)
{
	// The message holds its own copy of the text, so the caller's buffer may go once this returns.
	BMessage message(kMsgLog);
	message.AddString("message", text);
	PostMessage(&message);
}


void
LoggerWindow::AddClient(ClientHandle* client)
{
	// The row is made on the window's thread: the caller may hold the
	// owner's lock, which this thread takes too
	BMessage message(kMsgAddClient);
	// Only the pointer travels, so the client must stay alive until the window's thread has read
	// its address and user agent for the row.
	message.AddPointer("handle", client);
	PostMessage(&message);
}


// Messages are handled in the order posted, so a row asked for earlier by AddClient() exists by
// the time this one arrives. With "stopped" set, the row goes without a "Lost client" line in the
// log.
void
LoggerWindow::ClientLeft(ClientHandle* client, bool stopped)
{
	BMessage message(kMsgRemoveClient);
	message.AddPointer("handle", client);
	message.AddBool("stopped", stopped);
	PostMessage(&message);
}


void
LoggerWindow::ActivateWindow()
{
	if (!Lock())
		return;
	Activate();
	fTabs->ActivateTab(1);
	Unlock();
}


// On false the window could not be locked and "frame" is left untouched.
bool
LoggerWindow::GetFrame(BRect* frame)
{
	if (!Lock())
		return false;
	*frame = Frame();
	Unlock();
	return true;
}


// Quit() must be called with the window locked and takes the lock down with it, so no Unlock()
// follows. Called directly, it does not ask QuitRequested(), which would refuse.
void
LoggerWindow::Close()
{
	// Waits until the window's thread is done and the window deleted
	if (Lock())
		Quit();
}


// Show() starts the window's thread, and from then on the window is ended through Close(), not
// with delete. Without a controller the window is shown but not handed to a player.
ServerWindow*
MakeLoggerWindow(EncoderWrapper* owner, entry_ref* pluginFile,
	TunevarController* controller)
{
	LoggerWindow* window = new LoggerWindow(owner, pluginFile);
	window->Show();
	if (controller != NULL)
		controller->AddWindow(window, kPlayerWindowFlags);
	return window;
}
