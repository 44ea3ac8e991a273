// The add-ons of the player's add-on folder and the plug-ins they list.
#ifndef _TUNEVAR_ADD_ON_LIBRARY_H
#define _TUNEVAR_ADD_ON_LIBRARY_H

#include <Entry.h>
#include <image.h>

#include <TunevarPlugins.h>

#include <string>
#include <vector>

struct PluginEntry {
	plugin_descriptor*	descriptor;
	entry_ref			file;		// the add-on's file
	int32				addOn;		// index into the add-ons
};

class AddOnLibrary {
public:
								AddOnLibrary();
								~AddOnLibrary();

			// Loads every add-on of the folder (a platform path) in name
			// order; add-ons that are not the player's are left unloaded.
			status_t			Load(const char* folder);
			void				Unload();

			const std::vector<PluginEntry>& Plugins() const { return fPlugins; }
			const PluginEntry*	FindPlugin(const char* id, uint32 kind) const;

			// The input plug-in whose add-on lists the file's extension.
			const PluginEntry*	InputFor(const char* path) const;

private:
	struct AddOn {
		image_id			image;
		entry_ref			file;
		std::vector<std::string> extensions;
	};

			std::vector<AddOn>	fAddOns;
			std::vector<PluginEntry> fPlugins;
};

#endif
