// For the add-ons' tests: an add-on file put where the player finds its
// add-ons in a test root and loaded as the player loads it, on the
// headless display.
#ifndef _PLAYER_ADD_ON_IMAGE_H
#define _PLAYER_ADD_ON_IMAGE_H

#include <Entry.h>
#include <TempRoot.h>
#include <image.h>
#include <private/TestDisplay.h>

#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class PlayerAddOnImage {
public:
	// The built file copied to the player's add-on folder as "name".
	PlayerAddOnImage(vxtest::TempRoot& root, const char* builtFile,
		const char* name)
	{
		std::string path = std::string("/boot/home/config/add-ons/Tunevar/")
			+ name;
		std::filesystem::path file = root.HostPath(path.c_str());
		std::filesystem::create_directories(file.parent_path());
		std::filesystem::copy_file(builtFile, file);
		fImage = load_add_on(path.c_str());
		plugin_descriptor** (*list)() = NULL;
		if (fImage < 0 || get_image_symbol(fImage, "get_plugin_list",
				B_SYMBOL_TYPE_TEXT, (void**)&list) != B_OK) {
			return;
		}
		fPlugins = list();
		get_ref_for_path(path.c_str(), &fRef);
	}

	~PlayerAddOnImage()
	{
		if (fImage >= 0)
			unload_add_on(fImage);
	}

	// The first descriptor, NULL when the add-on did not load
	plugin_descriptor* Plugin() const
		{ return fPlugins != NULL ? fPlugins[0] : NULL; }
	plugin_descriptor** Plugins() const { return fPlugins; }
	entry_ref* Ref() { return &fRef; }

private:
	image_id fImage = -1;
	plugin_descriptor** fPlugins = NULL;
	entry_ref fRef;
};


class HeadlessPlayerDisplay : public testing::Environment {
public:
	void SetUp() override
	{
		BPrivate::TestDisplay::UseHeadless(1024, 768, 4);
	}
};

#endif
