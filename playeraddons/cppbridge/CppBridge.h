// The adapter that hosts filter plug-ins of the player's class-based
// plug-in interface: one ordinary descriptor per factory of the plug-in
// files in the folder "Plugins" beside the player.
#ifndef _CPP_BRIDGE_H
#define _CPP_BRIDGE_H

#include <TunevarPluginClasses.h>
#include <TunevarPlugins.h>

// How many factories the adapter can publish: each takes one set of the
// prepared entry points
const int32 kEntryPoolSize = 64;

// Loads the plug-in files below the folder (a platform path) and makes a
// descriptor for each of their factories, appended to the adapter's list.
void HandleCPlusPlugins(const char* folder);

// The descriptors made so far, in order
int32 CountPluginDescriptors();
plugin_descriptor* PluginDescriptorAt(int32 index);

class CPlusAPIAccessor {
public:
	// Operations of a factory, counted from ID
	enum {
		kID = 0, kType, kName, kAboutText, kAbout, kConfigureView, kCreate
	};
	// Operations of a filter, counted from Filter
	enum {
		kFilter = 0, kFilterFloat, kFileChange, kConfigure, kSetConfig,
		kGetConfig
	};

	// Whether the object's class provides the operation itself (not the
	// base class's default) and its option word does not withdraw it.
	static	bool				FactoryHasFunction(PluginFactory* factory,
									int32 which);
	static	bool				FilterHasFunction(FilterPlugin* filter,
									int32 which);
};

// A new operation table for the filter, with the operations it offers.
filter_plugin_ops* plugintofilterops(FilterPlugin* filter);

#endif
