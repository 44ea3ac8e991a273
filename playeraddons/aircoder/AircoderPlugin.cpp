// The add-on's face toward the player: its descriptor, the filter
// operations of an instance and the settings the player keeps for it; and
// its About alert when the file is started as a program.
#include <AboutProgram.h>
#include <Alert.h>
#include <Entry.h>
#include <MUtils.h>
#include <Message.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include "ClientHandle.h"
#include "EncoderWrapper.h"
#include "LoggerWindow.h"
#include "PluginSettings.h"

namespace {

// Older players lack what the plug-in uses of them
const int32 kOldestPlayerVersion = 299007;
const char* const kCredit = "Aircoder by the Vornix developers.\n";


void
aboutplugin()
{
	BString text("Aircoder plugin.\n");
	text << kCredit;
	BAlert* alert = new BAlert("About Aircoder plugin", text.String(), "OK",
		NULL, NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->SetFeel(B_NORMAL_WINDOW_FEEL);
	alert->Go(NULL);
}


void*
getplugin(void** cookie, const char* /*path*/, const char* /*header*/,
	uint32 /*size*/, plugin_info* info, TunevarBufferedReader* /*reader*/);
void destroyplugin(void* ops, void* cookie);


void
FileChange(void* cookie, const char* name, const char* path)
{
	static_cast<EncoderWrapper*>(cookie)->DoFileChange(name, path);
}


int32
filter(void* cookie, int16* buffer, int32 frames, filter_info* /*info*/)
{
	EncoderWrapper* wrapper = static_cast<EncoderWrapper*>(cookie);
	// Its user closed the window: the player ends the instance
	if (wrapper->IsWindowClosed())
		return -1;
	wrapper->EnqueueData(buffer, frames);
	return 0;
}


BView*
configure(void* cookie)
{
	static_cast<EncoderWrapper*>(cookie)->ActivateWindow();
	return NULL;
}


void
setconfig(void* cookie, BMessage* settings)
{
	BMessage empty;
	if (settings == NULL)
		settings = &empty;
	makedefaultconfig(settings);
	static_cast<EncoderWrapper*>(cookie)->SetConfig(settings);
}


void
getconfig(void* cookie, BMessage* settings)
{
	if (settings != NULL)
		static_cast<EncoderWrapper*>(cookie)->GetConfig(settings);
}


filter_plugin_ops ops = {
	PLUGIN_FILTER_MAGIC,
	PLUGIN_FILTER_VERSION,
	FileChange,
	filter,
	configure,
	setconfig,
	getconfig,
	NULL
};


plugin_descriptor plugin = {
	PLUGIN_DESCRIPTOR_MAGIC,
	PLUGIN_DESCRIPTOR_VERSION,
	"tu-netencoder",
	1,
	PLUGIN_IS_FILTER,
	"Aircoder",
	"Aircoder by the Vornix developers.\n\n"
		"Encodes output and streams to the net.\n",
	aboutplugin,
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
	if (cookie == NULL || info == NULL || info->controller == NULL
		|| info->ref == NULL
		|| info->controller->Version() <= kOldestPlayerVersion) {
		return NULL;
	}
	shutdownfunc = (int (*)(int, int))MUtils::Function("shutdown", "socket");
	*cookie = new EncoderWrapper(*info->ref, info->controller,
		MakeLoggerWindow);
	return &ops;
}


void
destroyplugin(void* /*ops*/, void* cookie)
{
	delete static_cast<EncoderWrapper*>(cookie);
}

}	// namespace


extern "C" __attribute__((visibility("default"))) plugin_descriptor**
get_plugin_list()
{
	return plugs;
}


int
main()
{
	BString text("Aircoder plugin for Tunevar.\n");
	text << kCredit;
	return RunAboutProgram("application/x-velkan-aircoderplugin",
		"About Aircoder plugin", text.String());
}
