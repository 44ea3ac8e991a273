// The exported functions over the program's one store. The store lives as
// long as the process, so each test here needs a process of its own (as
// CTest runs them).
#include "LocaleTestSupport.h"

using namespace tonguestest;

namespace {

bool
FreshProcess()
{
	return GFLocale::sInstance == NULL;
}

}


TEST_F(LocaleTest, ExportedFunctionsWithoutDictionaries)
{
	if (!FreshProcess())
		GTEST_SKIP() << "the store of this process was made by another test";

	const char* key = "TITLE";
	EXPECT_EQ(get_local_string(key), key);
	ASSERT_NE(GFLocale::sInstance, nullptr);
	GFLocale* store = GFLocale::sInstance;

	EXPECT_EQ(get_preferred_language(), nullptr);
	char name[17] = "untouched";
	char code[3] = "--";
	EXPECT_EQ(get_available_language(0, name, code), B_ERROR);
	EXPECT_STREQ(name, "untouched");
	EXPECT_STREQ(code, "--");
	EXPECT_EQ(GFLocale::sInstance, store);
}


TEST_F(LocaleTest, ExportedFunctionsFollowTheStore)
{
	if (!FreshProcess())
		GTEST_SKIP() << "the store of this process was made by another test";

	WriteFile(std::string(kSystemDictionaries) + "/Main.de",
		"TITLE \"Hauptfenster\"\n");
	WriteFile(std::string(kSystemDictionaries) + "/Main.fr",
		"TITLE \"Fenêtre principale\"\n");
	WriteSettings({"fr"});

	const char* language = get_preferred_language();
	EXPECT_STREQ(language, "fr");
	EXPECT_STREQ(get_local_string("TITLE"), "Fenêtre principale");

	char name[17];
	char code[3];
	ASSERT_EQ(get_available_language(1, name, code), B_OK);
	EXPECT_STREQ(code, "fr");
	EXPECT_STREQ(name, "French");

	// No application runs in the root: the broadcast reaches nobody.
	EXPECT_EQ(set_preferred_language(-1, "de"), B_OK);
	EXPECT_STREQ(get_preferred_language(), "de");
	EXPECT_STREQ(get_local_string("TITLE"), "Hauptfenster");
	// The code points into the store, which stays.
	EXPECT_STREQ(language, "fr");
	std::vector<std::string> stored;
	ASSERT_TRUE(ReadSettings(&stored));
	EXPECT_EQ(stored, std::vector<std::string>{"de"});
}
