// The add-on's face toward the player: its descriptor and the operations
// of an instance. The add-on keeps no settings from one run to the next.
#include <TunevarPlugins.h>

#include "ConfigGroup.h"
#include "PitchShift.h"

namespace {

void*
Instantiate(void** cookie, const char* /*path*/, const char* /*header*/,
	uint32 /*size*/, plugin_info* /*info*/, TunevarBufferedReader* /*reader*/);
void Destroy(void* ops, void* cookie);


BView*
Loudness_configure(void* cookie)
{
	return new ConfigGroup(static_cast<PitchRecord*>(cookie));
}


filter_plugin_ops Loudness_ops = {
	PLUGIN_FILTER_MAGIC,
	PLUGIN_FILTER_VERSION,
	NULL,
	NULL,
	Loudness_configure,
	NULL,
	NULL,
	Loudness_filter
};


plugin_descriptor sDescriptor = {
	PLUGIN_DESCRIPTOR_MAGIC,
	PLUGIN_DESCRIPTOR_VERSION,
	"tu-voxpitcher",
	1,
	PLUGIN_IS_FILTER,
	"Pitch Change",
	PITCHSHIFT_CREDIT "\n"
		"This plugin requires at least a P-III 500. Don't even *think* about "
		"activating it with anything less.",
	NULL,
	NULL,
	Instantiate,
	Destroy
};


plugin_descriptor* sPlugins[] = {
	&sDescriptor,
	NULL
};


void*
Instantiate(void** cookie, const char* /*path*/, const char* /*header*/,
	uint32 /*size*/, plugin_info* /*info*/, TunevarBufferedReader* /*reader*/)
{
	if (cookie == NULL)
		return NULL;
	*cookie = new PitchRecord;
	return &Loudness_ops;
}


void
Destroy(void* /*ops*/, void* cookie)
{
	delete static_cast<PitchRecord*>(cookie);
}

}	// namespace


extern "C" __attribute__((visibility("default"))) plugin_descriptor**
get_plugin_list()
{
	return sPlugins;
}
