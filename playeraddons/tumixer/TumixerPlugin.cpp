// The mixer's face toward the player: its descriptor and the interface
// operations of an instance; and, when the file is started as a program,
// the request that makes the player open the mixer.
#include <Application.h>
#include <Message.h>
#include <Roster.h>

#include <stdio.h>
#include <string.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include "MixerUI.h"

namespace {

const char* const kSignature = "application/x-vnd.velkan-tumixer";
const char* const kPlayerSignature = "application/x-vnd.velkan-tunevar";
// The player's message that opens an interface add-on: string "interface",
// its id
const uint32 kMsgOpenInterface = '!int';


void*
getplugin(void** cookie, const char* path, const char* header, uint32 size,
	plugin_info* info, TunevarBufferedReader* reader);
void destroyplugin(void* ops, void* cookie);


void
show(void* cookie)
{
	MixerWindow* window = static_cast<MixerWindow*>(cookie);
	window->Show();
}


void
hide(void* cookie)
{
	MixerWindow* window = static_cast<MixerWindow*>(cookie);
	if (window->Lock()) {
		if (!window->IsHidden())
			window->Hide();
		window->Unlock();
	}
}


void
setconfig(void* cookie, BMessage* settings)
{
	MixerWindow* window = static_cast<MixerWindow*>(cookie);
	BRect frame;
	if (settings == NULL || settings->FindRect("frame", &frame) != B_OK
		|| !window->Lock()) {
		return;
	}
	window->MoveTo(frame.LeftTop());
	window->ResizeTo(frame.Width(), frame.Height());
	window->Unlock();
}


void
getconfig(void* cookie, BMessage* settings)
{
	MixerWindow* window = static_cast<MixerWindow*>(cookie);
	if (settings == NULL || !window->Lock())
		return;
	settings->MakeEmpty();
	settings->AddRect("frame", window->Frame());
	window->Unlock();
}


interface_plugin_ops ops = {
	PLUGIN_INTERFACE_MAGIC,
	PLUGIN_INTERFACE_VERSION,
	show,
	hide,
	setconfig,
	getconfig
};


plugin_descriptor plugin = {
	PLUGIN_DESCRIPTOR_MAGIC,
	PLUGIN_DESCRIPTOR_VERSION,
	PLUGINID,
	1,
	PLUGIN_IS_INTERFACE,
	"Mixer interface",
	"tumixer by the Vornix developers.\n",
	NULL,
	NULL,
	getplugin,
	destroyplugin
};


plugin_descriptor* plugs[] = {
	&plugin,
	NULL
};


void*
getplugin(void** cookie, const char* /*path*/, const char* /*header*/,
	uint32 /*size*/, plugin_info* info, TunevarBufferedReader* /*reader*/)
{
	if (cookie == NULL || info == NULL || info->controller == NULL)
		return NULL;
	MixerWindow* window = new MixerWindow(info->controller);
	info->controller->AddWindow(window, 1);
	*cookie = window;
	return &ops;
}


void
destroyplugin(void* /*ops*/, void* cookie)
{
	MixerWindow* window = static_cast<MixerWindow*>(cookie);
	if (window->Lock())
		window->Quit();
}

}	// namespace


extern "C" __attribute__((visibility("default"))) plugin_descriptor**
get_plugin_list()
{
	return plugs;
}


// Asks the player, started for it when it does not run yet, to open the
// mixer. A player that cannot be started is said and ends the program with
// 1.
int
main()
{
	BApplication application(kSignature);
	BMessage open(kMsgOpenInterface);
	open.AddString("interface", PLUGINID);
	status_t status = be_roster->Launch(kPlayerSignature, &open);
	if (status != B_OK && status != B_ALREADY_RUNNING) {
		fprintf(stderr, "tumixer: cannot start the player: %s\n",
			strerror(status));
		return 1;
	}
	return 0;
}
