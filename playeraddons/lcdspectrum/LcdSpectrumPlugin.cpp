// The LCD display's face toward the player: its descriptor and the visual
// operations of an instance.
#include <Message.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include <stdio.h>

#include "ConfigView.h"
#include "SpectrumAnalyzer.h"

namespace {

// Posting leaves the title change to the looper's own thread, which holds the lock while it swaps
// the string, so Render() cannot meet a freed title.
void
spectrumfilechange(void* cookie, const char* name, const char* /*path*/)
{
	SpectrumAnalyzer* analyzer = static_cast<SpectrumAnalyzer*>(cookie);
	BMessage message(kMsgFileChanged);
	message.AddString("name", name != NULL ? name : "");
	analyzer->PostMessage(&message);
}


int32
spectrumfilter(void* cookie, int16* buffer, int32 frames, filter_info* info)
{
	SpectrumAnalyzer* analyzer = static_cast<SpectrumAnalyzer*>(cookie);
	// Render() uses the settings, title and port that the looper's message handling changes. A
	// failed lock answers -1, as Render() does once quitting was requested.
	if (!analyzer->Lock())
		return -1;
	int32 result = analyzer->Render(buffer, frames, info);
	analyzer->Unlock();
	return result;
}


BView*
Configure(void* cookie)
{
	SpectrumAnalyzer* analyzer = static_cast<SpectrumAnalyzer*>(cookie);
	printf("Configure\n");
	fflush(stdout);
	if (!analyzer->Lock())
		return NULL;
	// The lock is held for the whole construction, as the controls read several settings.
	ConfigView* view = new ConfigView(analyzer);
	analyzer->Unlock();
	return view;
}


visual_plugin_ops spectrumOps = {
	PLUGIN_VISUAL_MAGIC,
	PLUGIN_VISUAL_VERSION,
	spectrumfilechange,
	spectrumfilter,
	Configure,
	NULL,
	NULL
};


// The operations table is shared by all instances; what differs between them lives in the analyzer
// handed out as the cookie.
void*
getspectrumplugin(void** cookie, const char* /*path*/, const char* /*header*/,
	uint32 /*size*/, plugin_info* info, TunevarBufferedReader* /*reader*/)
{
	if (cookie == NULL || info == NULL || info->controller == NULL)
		return NULL;
	*cookie = new SpectrumAnalyzer(info->controller);
	return &spectrumOps;
}


void
destroyspectrumplugin(void* /*ops*/, void* cookie)
{
	SpectrumAnalyzer* analyzer = static_cast<SpectrumAnalyzer*>(cookie);
	// QuitRequested() refuses, so a posted quit request would not end the looper. Quit() needs the
	// lock and deletes the analyzer, whose destructor stores the settings; hence no Unlock()
	// follows.
	if (analyzer != NULL && analyzer->Lock())
		analyzer->Quit();
}


plugin_descriptor plugin = {
	PLUGIN_DESCRIPTOR_MAGIC,
	PLUGIN_DESCRIPTOR_VERSION,
	"tu-MatrixOrbitalSpectrumAnalyzer",
	1,
	PLUGIN_IS_VISUAL,
	"Matrix Orbital Analyzer",
	"lcdspectrum by the Vornix developers.\n\n"
		"Spectrum analyzer for\nMatrix Orbital displays.",
	NULL,
	NULL,
	getspectrumplugin,
	destroyspectrumplugin
};


// The null entry marks the end of the list.
plugin_descriptor* plugs[] = {
	&plugin,
	NULL
};

}	// namespace


extern "C" __attribute__((visibility("default"))) plugin_descriptor**
get_plugin_list()
{
	return plugs;
}
