// The player's class-based plug-in interface: a plug-in file exports
// "GetPluginFactories", which appends PluginFactory objects to a list; a
// factory creates the plug-in objects (filters derive from FilterPlugin).
// Each base class gives every operation a default that does nothing; the
// player uses only the operations a class provides itself, less those its
// option word withdraws.
#ifndef _TUNEVAR_PLUGIN_CLASSES_H
#define _TUNEVAR_PLUGIN_CLASSES_H

#include <SupportDefs.h>

class BList;
class BMessage;
class BView;
struct filter_info;
struct plugin_info;

// Option bits of a factory
enum {
	FACTORY_WITHDRAWS_CONFIGURE_VIEW	= 1,
	FACTORY_WITHDRAWS_ABOUT				= 2
};

// Option bits of a filter
enum {
	FILTER_WITHDRAWS_CONFIGURE			= 1
};

class Plugin {
public:
								Plugin(uint32 options = 0);
	virtual						~Plugin();

			uint32				Options() const { return fOptions; }

private:
			uint32				fOptions;
};


class PluginFactory {
public:
								PluginFactory(uint32 options = 0);
	virtual						~PluginFactory();

	virtual	const char*			ID();
	// A plugin_descriptor kind (PLUGIN_IS_FILTER, ...)
	virtual	uint32				Type();
	virtual	const char*			Name();
	virtual	const char*			AboutText();
	virtual	void				About();
	virtual	BView*				ConfigureView(BMessage* settings);
	// A new plug-in object for the file (filters: path "" and no header),
	// or NULL.
	virtual	Plugin*				Create(const char* path, const char* header,
									uint32 size, plugin_info* info);

			uint32				Options() const { return fOptions; }

private:
			uint32				fOptions;
};


class FilterPlugin : public Plugin {
public:
								FilterPlugin(uint32 options = 0);
	virtual						~FilterPlugin();

	// As the player's filter operations: 0, or -1 when done
	virtual	int32				Filter(int16* buffer, int32 frames,
									filter_info* info);
	virtual	int32				FilterFloat(float** input, float** output,
									int32 frames, filter_info* info);
	virtual	void				FileChange(const char* name, const char* path);
	virtual	BView*				Configure();
	virtual	void				SetConfig(BMessage* settings);
	virtual	void				GetConfig(BMessage* settings);
};


// What a plug-in file exports as "GetPluginFactories": 0 when it appended
// its factories (which live as long as the file stays loaded).
extern "C" {
typedef int32 (*get_plugin_factories_func)(BList* factories);
}

#endif
