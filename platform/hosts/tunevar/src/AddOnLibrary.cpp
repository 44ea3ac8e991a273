/*
 * Loads the files of one folder as add-on images, keeps those that export get_plugin_list, and
 * finds their plug-ins by id, name or file extension. Load fills two lists: fAddOns owns the
 * images and the extensions they read, while fPlugins holds the descriptors, each with an index
 * into fAddOns. The descriptors lie in the loaded images, so they and the entries the look-ups
 * return must not be used after Unload. A further Load may also move the entries.
 */
#include "AddOnLibrary.h"

#include <Directory.h>
#include <Path.h>

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <algorithm>

namespace {

bool
ValidDescriptor(const plugin_descriptor* descriptor)
{
	if (descriptor->desc_magic != PLUGIN_DESCRIPTOR_MAGIC
		|| descriptor->desc_version != PLUGIN_DESCRIPTOR_VERSION
		|| descriptor->instantiate == NULL || descriptor->id == NULL) {
		return false;
	}
	// The whole word is compared, so a descriptor must name exactly one kind: input and filter
	// together (1 | 2 = 3) is refused.
	switch (descriptor->flags) {
		case PLUGIN_IS_INPUT:
		case PLUGIN_IS_FILTER:
		case PLUGIN_IS_VISUAL:
		case PLUGIN_IS_INTERFACE:
			return true;
	}
	return false;
}

}	// namespace


AddOnLibrary::AddOnLibrary()
{
}


AddOnLibrary::~AddOnLibrary()
{
	Unload();
}


status_t
AddOnLibrary::Load(const char* folder)
{
	BDirectory directory(folder);
	status_t status = directory.InitCheck();
	if (status != B_OK)
		return status;

	std::vector<std::string> names;
	BEntry entry;
	while (directory.GetNextEntry(&entry, true) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		if (entry.IsFile() && entry.GetName(name) == B_OK)
			names.push_back(name);
	}
	// Folder order is arbitrary; sorting fixes the load order, and with it which plug-in wins when
	// two share an id or an extension.
	std::sort(names.begin(), names.end());

	for (const std::string& name : names) {
		BPath path(folder, name.c_str());
		image_id image = load_add_on(path.Path());
		if (image < 0) {
			fprintf(stderr, "Tunevar: cannot load %s\n", path.Path());
			continue;
		}
		get_plugin_list_func getList;
		if (get_image_symbol(image, "get_plugin_list", B_SYMBOL_TYPE_TEXT,
				(void**)&getList) != B_OK) {
			unload_add_on(image);
			continue;
		}

		AddOn addOn;
		addOn.image = image;
		get_ref_for_path(path.Path(), &addOn.file);
		get_supported_types_func getTypes;
		if (get_image_symbol(image, "get_supported_types", B_SYMBOL_TYPE_TEXT,
				(void**)&getTypes) == B_OK) {
			supported_type* types = getTypes();
			for (int32 i = 0; types != NULL && types[i].mime != NULL; i++) {
				if (types[i].extension1 != NULL && types[i].extension1[0] != '\0')
					addOn.extensions.push_back(types[i].extension1);
				if (types[i].extension2 != NULL && types[i].extension2[0] != '\0')
					addOn.extensions.push_back(types[i].extension2);
			}
		}
		// Taken before the append, so it is the position the add-on gets.
		int32 index = fAddOns.size();
		fAddOns.push_back(addOn);

		// Asked once per load; the list lives as long as the add-on
		plugin_descriptor** list = getList();
		for (int32 i = 0; list != NULL && list[i] != NULL; i++) {
			if (!ValidDescriptor(list[i])) {
				fprintf(stderr, "Tunevar: %s lists a bad plug-in\n",
					path.Path());
				continue;
			}
			fPlugins.push_back(PluginEntry{list[i], fAddOns[index].file,
				index});
		}
	}
	return B_OK;
}


void
AddOnLibrary::Unload()
{
	// The entries go first because their descriptors point into the images unloaded next.
	fPlugins.clear();
	for (AddOn& addOn : fAddOns)
		unload_add_on(addOn.image);
	fAddOns.clear();
}


const PluginEntry*
AddOnLibrary::FindPlugin(const char* id, uint32 kind) const
{
	for (const PluginEntry& plugin : fPlugins) {
		if (plugin.descriptor->flags == kind
			&& (strcmp(plugin.descriptor->id, id) == 0
				|| (plugin.descriptor->name != NULL
					&& strcmp(plugin.descriptor->name, id) == 0))) {
			return &plugin;
		}
	}
	return NULL;
}


const PluginEntry*
AddOnLibrary::InputFor(const char* path) const
{
	const char* dot = strrchr(path, '.');
	// A slash after the last dot means the dot belongs to a folder: "/music.d/song" has no
	// extension.
	if (dot == NULL || strchr(dot, '/') != NULL)
		return NULL;
	const char* extension = dot + 1;
	for (const PluginEntry& plugin : fPlugins) {
		if (plugin.descriptor->flags != PLUGIN_IS_INPUT)
			continue;
		for (const std::string& known : fAddOns[plugin.addOn].extensions) {
			// Add-ons may list an extension with or without its dot, so ".wav" and "wav" both
			// match "song.WAV".
			const char* name = known.c_str();
			if (name[0] == '.')
				name++;
			if (strcasecmp(name, extension) == 0)
				return &plugin;
		}
	}
	return NULL;
}
