// The scope's face toward the player: its descriptor and the visual
// operations of an instance; and its About alert when the file is started
// as a program.
#include <Message.h>

#include <AboutProgram.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include "MiniscopeWindow.h"

namespace {

#define MINISCOPE_CREDIT "miniscope by the Vornix developers.\n"


// Quit() needs the window locked, deletes it and ends its thread, so no Unlock() follows and the
// cookie is dead afterwards. It also goes past QuitRequested(), which refuses.
void
destroyminiscopeplugin(void* /*ops*/, void* cookie)
{
	MiniscopeWindow* window = static_cast<MiniscopeWindow*>(cookie);
	if (window->Lock())
		window->Quit();
}


int32
Miniscope_filter(void* cookie, int16* buffer, int32 frames,
	filter_info* /*info*/)
{
	MiniscopeWindow* window = static_cast<MiniscopeWindow*>(cookie);
	// Render() relies on this lock. The player gets -1 both when it cannot be had and once the
	// user has closed the window.
	if (!window->Lock())
		return -1;
	int32 result = window->Render(buffer, frames);
	window->Unlock();
	return result;
}


void
GetConfig(void* cookie, BMessage* settings)
{
	MiniscopeWindow* window = static_cast<MiniscopeWindow*>(cookie);
	// The lock is tried last, so an early return never leaves it held.
	if (settings == NULL || !window->Lock())
		return;
	// Old fields go first: a second "frame" would be appended, and FindRect() reads the first.
	settings->MakeEmpty();
	settings->AddRect("frame", window->Frame());
	window->Unlock();
}


void
SetConfig(void* cookie, BMessage* settings)
{
	MiniscopeWindow* window = static_cast<MiniscopeWindow*>(cookie);
	BRect frame;
	if (settings == NULL || settings->FindRect("frame", &frame) != B_OK
		|| !window->Lock()) {
		return;
	}
	// Only the corner is used, as the size is fixed: a stored (300, 250, 310, 260) gives a window
	// at (300, 250, 555, 505).
	window->MoveTo(frame.LeftTop());
	window->Unlock();
}



visual_plugin_ops miniscopeOps = {
	PLUGIN_VISUAL_MAGIC,
	PLUGIN_VISUAL_VERSION,
	NULL,
	Miniscope_filter,
	NULL,
	SetConfig,
	GetConfig
};


void*
getminiscopeplugin(void** cookie, const char* /*path*/,
	const char* /*header*/, uint32 /*size*/, plugin_info* info,
	TunevarBufferedReader* /*reader*/)
{
	// Tested before the window is made, since its constructor already shows it and only the cookie
	// leads back to it for destruction.
	if (cookie == NULL)
		return NULL;
	MiniscopeWindow* window = new MiniscopeWindow;
	if (info != NULL && info->controller != NULL)
		info->controller->AddWindow(window, 3);
	*cookie = window;
	return &miniscopeOps;
}



plugin_descriptor plugin = {
	PLUGIN_DESCRIPTOR_MAGIC,
	PLUGIN_DESCRIPTOR_VERSION,
	"tu-miniscope",
	1,
	PLUGIN_IS_VISUAL,
	"miniscope",
	MINISCOPE_CREDIT "\n",
	NULL,
	NULL,
	getminiscopeplugin,
	destroyminiscopeplugin
};


// The NULL entry ends the list; the array is static, so the caller must not free it.
plugin_descriptor* plugs[] = {
	&plugin,
	NULL
};

}	// namespace


// C linkage and default visibility keep the symbol findable by its plain name when the file is
// loaded as an add-on.
extern "C" __attribute__((visibility("default"))) plugin_descriptor**
get_plugin_list()
{
	return plugs;
}


int
main()
{
	return RunAboutProgram("application/x-velkan-miniscopeplugin",
		"About miniscope",
		"miniscope plugin for Tunevar.\n" MINISCOPE_CREDIT);
}
