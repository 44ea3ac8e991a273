// The MIDI decoder's face toward the player: its descriptor, the input
// operations of an instance and the settings view.
#include "SynthrenderPlugin.h"

#include <Alert.h>
#include <String.h>
#include <MPopup.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <PopUpMenu.h>

#include <TunevarPlugins.h>

#include <string.h>

#include "DirWalker.h"
#include "Synthrender.h"

// Connects the player to Synthrender objects through tables of C-style functions. The player gets
// the descriptor from get_plugin_list(); getplugin() makes a renderer when the header starts with
// MThd and hands it back as the cookie. The input operations cast that cookie back and work on
// index 0 of the renderer until destroyplugin() deletes it. The bank takes another path:
// ConfigView writes it to the settings message as "synthref", and midi_open() reads it from there.
const char* const kBankFolder = "/boot/beos/etc/synth";

namespace {

const char* const kCredit = "Synthrender by the Vornix developers.";


int32
midi_open(void* cookie, const char* path, const char* /*header*/,
	uint32 /*size*/, BMessage* settings, TunevarBufferedReader* /*reader*/)
{
	Synthrender* renderer = static_cast<Synthrender*>(cookie);
	BPath bank;
	entry_ref ref;
	// No settings, no ref in them or a ref that gives no path all lead to the default bank, so a
	// stored empty ref does no harm.
	if (settings == NULL || settings->FindRef("synthref", &ref) != B_OK
		|| bank.SetTo(&ref) != B_OK) {
		bank.SetTo(kDefaultBank);
	}
	return renderer->SetTo(path, bank.Path()) == 0 ? 0 : -1;
}


int32
info(void* cookie, file_info* info)
{
	Synthrender* renderer = static_cast<Synthrender*>(cookie);
	// Also leaves the name an empty string, as nothing below sets it.
	memset(info, 0, sizeof(file_info));
	strcpy(info->typedesc, "MIDI");
	strcpy(info->mimetype, "audio/x-midi");
	info->samplerate = 44100.0f;
	// 44100 frames a second * 2 channels * 16 bits = 1411200 bits a second.
	info->bitrate = 1411200.0f;
	info->channels = 2;
	info->granularity = 1;
	info->frames = (int32)renderer->CountFrames(0);
	info->samplesize = 2;
	info->byteorder = 1;
	info->sampleformat = 1;
	info->flags = 0;
	info->reserved = 2;
	return 0;
}


int32
readdata(void* cookie, char* buffer, uint32 size)
{
	Synthrender* renderer = static_cast<Synthrender*>(cookie);
	// The frames the player's buffer holds, not more
	int64 count = size / 4;
	// count goes in as the room in frames and comes back as the frames delivered. At 4 bytes a
	// stereo frame, 1000 bytes make room for 250 frames, 6 bytes for one and 3 for none. A failed
	// read counts as 0 frames.
	if (renderer->ReadFrames(0, buffer, &count, NULL) != 0)
		return 0;
	return (int32)count;
}


int32
seek(void* cookie, uint32 frame)
{
	Synthrender* renderer = static_cast<Synthrender*>(cookie);
	int64 time = 0;
	int64 position = frame;
	// The second 0 seeks by frame; with 1 the time would decide.
	renderer->SeekTo(0, 0, &time, &position, 0);
	return 0;
}


int32
position(void* cookie)
{
	return (int32)static_cast<Synthrender*>(cookie)->CurrentFrame(0);
}


input_plugin_ops inputOps = {
	PLUGIN_INPUT_MAGIC,
	PLUGIN_INPUT_VERSION,
	midi_open,
	NULL,
	info,
	readdata,
	{NULL, NULL, NULL, NULL},
	seek,
	position,
	NULL
};


void*
getplugin(void** cookie, const char* /*path*/, const char* header,
	uint32 size, plugin_info* /*info*/, TunevarBufferedReader* /*reader*/)
{
	// The size is checked first, so memcmp() never reads past a short header.
	if (cookie == NULL || header == NULL || size < 4
		|| memcmp(header, "MThd", 4) != 0) {
		return NULL;
	}
	Synthrender* renderer = new Synthrender;
	if (renderer->InitCheck() != 0) {
		delete renderer;
		return NULL;
	}
	*cookie = renderer;
	return &inputOps;
}


void
destroyplugin(void* /*ops*/, void* cookie)
{
	delete static_cast<Synthrender*>(cookie);
}


void
aboutplugin()
{
	BString text("Synthrender.\n");
	text << kCredit << "\n\n";
	BAlert* alert = new BAlert("About Synthrender", text.String(), "OK", NULL,
		NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	// With a NULL invoker Go() returns at once, and the alert deletes itself when closed.
	alert->Go(NULL);
}


BView*
configure(BMessage* settings)
{
	if (settings == NULL)
		return NULL;
	return new ConfigView(settings);
}


plugin_descriptor plugin = {
	PLUGIN_DESCRIPTOR_MAGIC,
	PLUGIN_DESCRIPTOR_VERSION,
	"tu-synthrender",
	1,
	PLUGIN_IS_INPUT,
	"Synthrender",
	"Synthrender by the Vornix developers.\n\n",
	aboutplugin,
	configure,
	getplugin,
	destroyplugin
};


plugin_descriptor* plugs[] = {
	&plugin,
	NULL
};


supported_type types[] = {
	{"audio/x-midi", "MIDI file", "MIDI file", "mid", "midi"},
	{NULL, NULL, NULL, NULL, NULL}
};

}	// namespace


extern "C" __attribute__((visibility("default"))) plugin_descriptor**
get_plugin_list()
{
	return plugs;
}


extern "C" __attribute__((visibility("default"))) supported_type*
get_supported_types()
{
	return types;
}


// #pragma mark - ConfigView


ConfigView::ConfigView(BMessage* settings)
	:
	ConfigView(settings, new MPopup("Synth:", (const char*)NULL))
{
}


// Takes the popup as a parameter so that the base class and fPopup get the same object.
ConfigView::ConfigView(BMessage* settings, MPopup* popup)
	:
	VGroup(popup, (MView*)NULL),
	fSettings(settings),
	fPopup(popup)
{
	if (fSettings->FindRef("synthref", &fBank) != B_OK)
		fBank = entry_ref();
}


ConfigView::~ConfigView()
{
	// Closed without a choice, the bank it started with stays
	_Store();
}


void
ConfigView::AllAttached()
{
	VGroup::AllAttached();
	BMenu* menu = fPopup->Menu()->Menu();
	DirWalker walker(kBankFolder, true, true);
	entry_ref ref;
	while (walker.NextRef(&ref) == B_OK) {
		BMessage* message = new BMessage(kMsgChooseBank);
		message->AddRef("ref", &ref);
		BMenuItem* item = new BMenuItem(ref.name, message);
		menu->AddItem(item);
		if (ref == fBank)
			item->SetMarked(true);
	}
	// Done once attached, since a target needs a looper to receive its messages.
	for (int32 i = 0; i < menu->CountItems(); i++)
		menu->ItemAt(i)->SetTarget(this);
}


void
ConfigView::MessageReceived(BMessage* message)
{
	entry_ref ref;
	if (message->what == kMsgChooseBank
		&& message->FindRef("ref", &ref) == B_OK) {
		fBank = ref;
		_Store();
		return;
	}
	VGroup::MessageReceived(message);
}


void
ConfigView::_Store()
{
	// AddRef() appends, so without this FindRef() would keep finding the older bank. Other fields
	// in the message are lost too.
	fSettings->MakeEmpty();
	fSettings->AddRef("synthref", &fBank);
}
