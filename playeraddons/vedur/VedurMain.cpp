// The entry points a VST 2 host looks for in the library.
#include <new>

#include "Vedur.h"

#define VEDUR_EXPORT extern "C" __attribute__((visibility("default")))

VEDUR_EXPORT AEffect* main_plugin(audioMasterCallback audioMaster);
VEDUR_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster);


AEffect*
main_plugin(audioMasterCallback audioMaster)
{
	// A host that does not answer its version is no VST 2 host
	if (audioMaster == nullptr
		|| audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
		return nullptr;

	Vedur* effect = new(std::nothrow) Vedur(audioMaster);
	if (effect == nullptr)
		return nullptr;
	if (effect->oome) {
		delete effect;
		return nullptr;
	}
	// The host owns it from here and frees it with effClose
	return effect->getAeffect();
}


AEffect*
VSTPluginMain(audioMasterCallback audioMaster)
{
	return main_plugin(audioMaster);
}
