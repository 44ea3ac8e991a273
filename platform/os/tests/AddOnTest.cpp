// Add-ons: loading through the root, symbols, and the team's images.
#include <image.h>

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kAddOnPath = "/boot/beos/system/lib/libvxtest.so";


void
InstallAddOn(const vxtest::TempRoot& root)
{
	fs::path target = root.HostPath(kAddOnPath);
	fs::create_directories(target.parent_path());
	fs::copy_file(OS_TEST_ADDON, target, fs::copy_options::overwrite_existing);
}


bool
Contains(const image_info& info, const void* address)
{
	const char* text = static_cast<const char*>(info.text);
	return address >= text && address < text + info.text_size;
}

}	// namespace


TEST(AddOnTest, SymbolsAreFoundByExactNameAndType)
{
	vxtest::TempRoot root;
	InstallAddOn(root);

	// "/system" is the boot volume's /boot/beos/system
	image_id image = load_add_on("/system/lib/libvxtest.so");
	ASSERT_GT(image, 0);

	void* symbol = nullptr;
	ASSERT_EQ(get_image_symbol(image, "add_on_twice", B_SYMBOL_TYPE_TEXT,
		&symbol), B_OK);
	EXPECT_EQ(reinterpret_cast<int32 (*)(int32)>(symbol)(21), 42);

	ASSERT_EQ(get_image_symbol(image, "_ZN5addon6ThriceEi", B_SYMBOL_TYPE_ANY,
		&symbol), B_OK);
	EXPECT_EQ(reinterpret_cast<int32 (*)(int32)>(symbol)(5), 15);

	ASSERT_EQ(get_image_symbol(image, "gAddOnValue", B_SYMBOL_TYPE_DATA,
		&symbol), B_OK);
	EXPECT_EQ(*static_cast<int32*>(symbol), 1234);

	// The wrong kind, or a name that is not there, is not found
	EXPECT_NE(get_image_symbol(image, "gAddOnValue", B_SYMBOL_TYPE_TEXT,
		&symbol), B_OK);
	EXPECT_NE(get_image_symbol(image, "add_on_twice", B_SYMBOL_TYPE_DATA,
		&symbol), B_OK);
	EXPECT_EQ(get_image_symbol(image, "add_on_thrice", B_SYMBOL_TYPE_ANY,
		&symbol), B_ENTRY_NOT_FOUND);
	// A symbol of a library the add-on uses is not the add-on's
	EXPECT_EQ(get_image_symbol(image, "malloc", B_SYMBOL_TYPE_ANY, &symbol),
		B_ENTRY_NOT_FOUND);

	ASSERT_EQ(unload_add_on(image), B_OK);
	EXPECT_EQ(get_image_symbol(image, "add_on_twice", B_SYMBOL_TYPE_ANY,
		&symbol), B_BAD_IMAGE_ID);
	EXPECT_EQ(unload_add_on(image), B_BAD_IMAGE_ID);
}


TEST(AddOnTest, WhatCannotLoadIsRefused)
{
	vxtest::TempRoot root;
	fs::path folder = root.HostPath("/boot/home/config/add-ons");
	fs::create_directories(folder);
	std::ofstream(folder / "text.so") << "not an add-on\n";

	EXPECT_EQ(load_add_on("/boot/home/config/add-ons/missing.so"),
		B_ENTRY_NOT_FOUND);
	EXPECT_EQ(load_add_on("/boot/home/config/add-ons/text.so"),
		B_NOT_AN_EXECUTABLE);
	// A bare name is never looked up in the loader's library folders
	EXPECT_LT(load_add_on("libc.so.6"), 0);
	EXPECT_EQ(load_add_on(nullptr), B_BAD_VALUE);
}


TEST(AddOnTest, ImagesOfTheTeamAreListed)
{
	vxtest::TempRoot root;
	InstallAddOn(root);
	image_id addOn = load_add_on(kAddOnPath);
	ASSERT_GT(addOn, 0);
	void* function = nullptr;
	ASSERT_EQ(get_image_symbol(addOn, "add_on_twice", B_SYMBOL_TYPE_TEXT,
		&function), B_OK);

	bool sawApp = false;
	bool sawAddOn = false;
	bool sawOwnCode = false;
	int32 cookie = 0;
	image_info info;
	while (get_next_image_info(0, &cookie, &info) == B_OK) {
		if (cookie == 1) {
			EXPECT_EQ(info.type, B_APP_IMAGE);
			sawApp = true;
		}
		if (info.id == addOn) {
			sawAddOn = true;
			EXPECT_EQ(info.type, B_ADD_ON_IMAGE);
			EXPECT_STREQ(info.name, kAddOnPath);
			EXPECT_TRUE(Contains(info, function));
		}
		// The kit's own code lies in one of the libraries
		if (Contains(info, (const void*)&load_add_on)) {
			sawOwnCode = true;
			EXPECT_EQ(info.type, B_LIBRARY_IMAGE);
			image_info again;
			ASSERT_EQ(get_image_info(info.id, &again), B_OK);
			EXPECT_EQ(again.text, info.text);
		}
	}
	EXPECT_TRUE(sawApp);
	EXPECT_TRUE(sawAddOn);
	EXPECT_TRUE(sawOwnCode);
	EXPECT_EQ(get_next_image_info(-3, &cookie, &info), B_BAD_TEAM_ID);
	EXPECT_EQ(unload_add_on(addOn), B_OK);
}


// A relative path starts at the current folder inside the root, as for
// any file: ".." stops at the root, and a host library is never reached.
TEST(AddOnTest, RelativePathsStartInsideTheRoot)
{
	vxtest::TempRoot root;
	InstallAddOn(root);
	fs::path folder = root.HostPath("/boot/home/lib");
	fs::create_directories(folder);
	fs::copy_file(OS_TEST_ADDON, folder / "libcopy.so");
	char previous[4096];
	ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
	ASSERT_EQ(0, chdir(root.HostPath("/boot/home").c_str()));

	// Climbing out to the library this test was built with.
	std::string climb;
	for (int i = 0; i < 16; i++)
		climb += "../";
	EXPECT_EQ(B_ENTRY_NOT_FOUND, load_add_on((climb + OS_TEST_ADDON).c_str()));
	// ".." at the root stays there: "/system/lib/..." of the root.
	image_id byClimb = load_add_on((climb + "system/lib/libvxtest.so").c_str());
	EXPECT_GT(byClimb, 0);
	image_id below = load_add_on("lib/../lib/libcopy.so");
	EXPECT_GT(below, 0);
	ASSERT_EQ(0, chdir(folder.c_str()));
	image_id bare = load_add_on("libcopy.so");
	EXPECT_GT(bare, 0);
	ASSERT_EQ(0, chdir(previous));

	// Each one is known by its platform path.
	image_info info;
	ASSERT_EQ(B_OK, get_image_info(byClimb, &info));
	EXPECT_STREQ("/boot/beos/system/lib/libvxtest.so", info.name);
	ASSERT_EQ(B_OK, get_image_info(below, &info));
	EXPECT_STREQ("/boot/home/lib/libcopy.so", info.name);
	EXPECT_EQ(B_OK, unload_add_on(byClimb));
	EXPECT_EQ(B_OK, unload_add_on(below));
	EXPECT_EQ(B_OK, unload_add_on(bare));
}
