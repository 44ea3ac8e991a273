// The language table, the loaded languages in their order, the preferred
// language and "Locale settings".
#include "LocaleTestSupport.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>

#include <ctype.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "LanguageTable.h"

using namespace tonguestest;

namespace {

void
AddDictionaries(const std::vector<std::string>& names)
{
	// The text of HELLO is the file's own name, so a test can tell from it which dictionary is in
	// use.
	for (const std::string& name : names)
		WriteFile(std::string(kSystemDictionaries) + "/" + name,
			"HELLO " + name + "\n");
}

}


TEST(LanguageTableTest, CodesAndNames)
{
	ASSERT_EQ(kLanguageInfoCount, 139);
	std::set<std::string> codes;
	size_t longest = 0;
	for (int32 i = 0; i < kLanguageInfoCount; i++) {
		const char* code = pLanguageInfo[i].code;
		EXPECT_EQ(strlen(code), 2u) << code;
		EXPECT_TRUE(islower(code[0]) && islower(code[1])) << code;
		EXPECT_TRUE(codes.insert(code).second) << code;
		longest = std::max(longest, strlen(pLanguageInfo[i].name));
	}
	// Equal, not just within: getAvailableLanguage() cuts names at this length, and the callers'
	// buffers of 17 bytes rest on it.
	EXPECT_EQ(longest, (size_t)kMaxLanguageNameLength);
}


TEST_F(LocaleTest, LoadedLanguagesWithTheirNames)
{
	// xt is not in the language table and is listed with an empty name. "Latvian, Lettish" has all
	// 16 characters a name may have.
	AddDictionaries({"a.de", "a.lv", "a.om", "a.zu", "a.bn", "a.xt", "a.sh"});
	GFLocale locale;
	std::vector<std::string> languages = Languages(locale);
	std::set<std::string> listed(languages.begin(), languages.end());
	EXPECT_EQ(listed, (std::set<std::string>{"de=German",
		"lv=Latvian, Lettish", "om=(Afan) Oromo", "zu=Zulu",
		"bn=Bengali; Bangla", "xt=", "sh=Serbo-Croatian"}));
	EXPECT_EQ(languages.size(), listed.size());
}


// Walking order: ascending bucket ("de" and "AS" share bucket 22 of 193,
// "it" is in 62, "nl" in 79, "xt" in 137), the newest entry of a bucket
// first.
TEST(LocaleOrderTest, LanguagesAreListedInTheTablesOrder)
{
	// The hash of "de" is 5 * 100 + 101 = 601 and of "AS" 5 * 65 + 83 = 408; both leave 22 modulo
	// 193. Files are read by name, so AS is older than de in the first case and newer in the
	// second.
	struct Case {
		std::vector<std::string> files;
		std::vector<std::string> expected;
	} cases[] = {
		{{"Strings.nl", "Strings.AS", "Strings.xt", "Strings.de", "Strings.it"},
			{"de=German", "AS=", "it=Italian", "nl=Dutch", "xt="}},
		{{"a.de", "b.AS"}, {"AS=", "de=German"}},
	};
	for (const Case& test : cases) {
		// A new root for each case, made before the files, keeps the dictionaries of the cases
		// apart.
		vxtest::TempRoot root;
		AddDictionaries(test.files);
		GFLocale locale;
		EXPECT_EQ(Languages(locale), test.expected);

		char code[3];
		char name[17];
		// A negative index takes no step and gives the first language.
		ASSERT_EQ(locale.getAvailableLanguage(code, name, -3), B_OK);
		EXPECT_EQ(std::string(code) + "=" + name, test.expected.front());
		memcpy(code, "--", 3);
		memcpy(name, "untouched", 10);
		EXPECT_EQ(locale.getAvailableLanguage(code, name,
			(int32)test.expected.size()), B_ERROR);
		EXPECT_STREQ(code, "--");
		EXPECT_STREQ(name, "untouched");
	}
}


// More languages than buckets: the table grows to the next prime (389) and
// still lists each language once, by bucket.
TEST_F(LocaleTest, ManyLanguages)
{
	GFLocale locale;
	std::set<std::string> codes;
	// There are 26 codes for a first character, so 300 are reached within ';', the twelfth from
	// '0'. Starting at '0' keeps '/' out, which would split the path.
	for (char first = '0'; first <= 'z' && codes.size() < 300; first++) {
		for (char second = 'a'; second <= 'z' && codes.size() < 300;
				second++) {
			std::string code = {first, second};
			codes.insert(code);
			// The language becomes known although there is no such file to read.
			locale.loadDictionary("/boot/home/missing/x." + code);
		}
	}

	std::vector<std::string> listed;
	size_t lastBucket = 0;
	char code[3];
	char name[17];
	for (int32 i = 0; locale.getAvailableLanguage(code, name, i) == B_OK;
			i++) {
		listed.push_back(code);
		size_t bucket = GFPrivate::StringMapHash(code) % 389;
		// Not less, rather than greater: several codes may share a bucket.
		EXPECT_GE(bucket, lastBucket) << code;
		lastBucket = bucket;
	}
	EXPECT_EQ(listed.size(), codes.size());
	EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), codes);
}


TEST(StringMapTest, HashOfSignedBytes)
{
	// Bytes count as signed: "a\xFF" gives 5 * 97 - 1 = 484, not 740, and "\xC3\xA4" gives -397,
	// which wraps to 4294966899.
	struct Case {
		const char* key;
		uint32 hash;
	} cases[] = {
		{"", 0},
		{"it", 641},
		{"nl", 658},
		{"\xC3\xA4", (uint32)(5 * -61 + -92)},
		{"a\xFF", (uint32)(5 * 97 - 1)},
	};
	for (const Case& test : cases)
		EXPECT_EQ(GFPrivate::StringMapHash(test.key), test.hash) << test.key;

	// The smallest prime in the list that is not below the count: 97 is too small for 100, and 193
	// for 194.
	EXPECT_EQ(GFPrivate::StringMapBucketCount(100), 193u);
	EXPECT_EQ(GFPrivate::StringMapBucketCount(194), 389u);
	EXPECT_EQ(GFPrivate::StringMapBucketCount(0), 53u);
}


// The first preferred language with a dictionary is current; otherwise the
// first loaded language.
TEST(LocaleSettingsTest, CurrentLanguageFromTheSettings)
{
	struct Case {
		const char* name;
		std::vector<std::string> dictionaries;
		std::string settings;	// raw bytes; empty: no file
		const char* expected;
	};

	// Gives a message as the bytes that lie in the file, so that cases can cut them short or add
	// to them.
	auto flat = [](const BMessage& message) {
		std::string data(message.FlattenedSize(), '\0');
		EXPECT_EQ(message.Flatten(data.data(), data.size()), B_OK);
		return data;
	};
	BMessage frDe;
	frDe.AddString("languages", "fr");
	frDe.AddString("languages", "de");
	BMessage frNl;
	frNl.AddString("languages", "fr");
	frNl.AddString("languages", "nl");
	BMessage number;
	number.AddInt32("languages", 7);
	BMessage other;
	other.AddString("language", "fr");
	// The reader does not look at the message's code, so 'abcd' must not keep fr from being found.
	BMessage fr('abcd');
	fr.AddString("languages", "fr");

	// Just the first stored code is tried: with fr and nl stored, nl is loaded but not chosen. The
	// fallback is the first language by bucket, so de (22) comes before fr (45) and it (62) before
	// nl (79).
	Case cases[] = {
		{"first preferred", {"a.de", "a.fr"}, flat(frDe), "fr"},
		{"only the first is tried", {"a.it", "a.nl"}, flat(frNl), "it"},
		{"no settings", {"a.fr", "a.de"}, "", "de"},
		{"garbage", {"a.fr", "a.de"}, "not a message at all", "de"},
		{"wrong type", {"a.fr", "a.de"}, flat(number), "de"},
		{"no field", {"a.fr", "a.de"}, flat(other), "de"},
		{"cut short", {"a.de", "a.fr"}, flat(frDe).substr(0, 20), "de"},
		{"bytes after it", {"a.de", "a.fr"}, flat(fr) + "trailing junk", "fr"},
		{"no dictionaries", {}, flat(frDe), NULL},
	};
	for (const Case& test : cases) {
		vxtest::TempRoot root;
		AddDictionaries(test.dictionaries);
		if (!test.settings.empty())
			WriteFile(kSettingsFile, test.settings);
		GFLocale locale;
		const char* current = locale.getPreferredLanguages();
		if (test.expected == NULL)
			EXPECT_EQ(current, nullptr) << test.name;
		else {
			EXPECT_STREQ(current, test.expected) << test.name;
			EXPECT_EQ(Text(locale, "HELLO"), std::string("a.") + test.expected)
				<< test.name;
		}
	}
}


TEST_F(LocaleTest, ThePreferredLanguageIsStoredAndReadBack)
{
	AddDictionaries({"a.de", "a.fr", "a.it"});
	// A longer earlier file.
	WriteSettings({"it", "en", "nl", "fr", "de", "pt", "sv"});
	{
		// This store is gone before the next one is made, so the later choice can come from the
		// file alone.
		GFLocale locale;
		EXPECT_STREQ(locale.getPreferredLanguages(), "it");
		EXPECT_EQ(locale.setPreferredLanguages("fr", true), B_OK);
		EXPECT_STREQ(locale.getPreferredLanguages(), "fr");
		EXPECT_EQ(Text(locale, "HELLO"), "a.fr");
	}
	std::vector<std::string> stored;
	ASSERT_TRUE(ReadSettings(&stored));
	// Saving writes the one current code, not the earlier list with fr moved to the front.
	EXPECT_EQ(stored, std::vector<std::string>{"fr"});

	GFLocale again;
	EXPECT_STREQ(again.getPreferredLanguages(), "fr");

	// Made current without storing: the file keeps its choice.
	EXPECT_EQ(again.setPreferredLanguages("de", false), B_OK);
	EXPECT_STREQ(again.getPreferredLanguages(), "de");
	ASSERT_TRUE(ReadSettings(&stored));
	EXPECT_EQ(stored, std::vector<std::string>{"fr"});

	// save() writes the current language.
	EXPECT_EQ(again.save(), B_OK);
	ASSERT_TRUE(ReadSettings(&stored));
	EXPECT_EQ(stored, std::vector<std::string>{"de"});
}


// The file is replaced whole: nothing of a longer earlier file stays after
// the new message, no temporary file is left, and a program reading it
// while it is saved again and again reads one whole message each time.
TEST_F(LocaleTest, TheSettingsAreReplacedWhole)
{
	AddDictionaries({"a.de", "a.fr"});
	WriteSettings({"it", "en", "nl", "fr", "de", "pt", "sv", "da", "fi"});
	GFLocale locale;
	ASSERT_EQ(locale.setPreferredLanguages("de", false), B_OK);
	ASSERT_EQ(locale.save(), B_OK);

	// Compared byte by byte, because reading the message would not show leftovers: bytes after it
	// are ignored.
	BMessage expected;
	expected.AddString("languages", "de");
	std::vector<char> flattened(expected.FlattenedSize());
	ASSERT_EQ(expected.Flatten(flattened.data(), flattened.size()), B_OK);
	std::string path = fRoot.HostPath(kSettingsFile);
	std::ifstream file(path, std::ios::binary);
	std::vector<char> content((std::istreambuf_iterator<char>(file)),
		std::istreambuf_iterator<char>());
	EXPECT_EQ(content, flattened);

	std::atomic<bool> stop(false);
	std::atomic<int> torn(0);
	std::atomic<int> reads(0);
	std::thread reader([&] {
		// Goes on until the saves are over and at least 100 reads are done, even if the saves
		// finish early.
		while (!stop || reads < 100) {
			std::vector<std::string> stored;
			// The old or the new choice is fine; a missing, unreadable or longer list counts as
			// torn.
			if (!ReadSettings(&stored) || stored.size() != 1
				|| (stored[0] != "de" && stored[0] != "fr"))
				torn++;
			reads++;
		}
	});
	for (int i = 0; i < 300; i++) {
		ASSERT_EQ(locale.setPreferredLanguages(i % 2 == 0 ? "fr" : "de",
			false), B_OK);
		ASSERT_EQ(locale.save(), B_OK);
	}
	stop = true;
	reader.join();
	EXPECT_EQ(torn, 0);

	// A ".saving-" file that was neither renamed nor removed would show up in this list.
	std::vector<std::string> left;
	BDirectory folder("/boot/home/config/settings");
	BEntry entry;
	char name[B_FILE_NAME_LENGTH];
	while (folder.GetNextEntry(&entry) == B_OK
		&& entry.GetName(name) == B_OK)
		left.push_back(name);
	EXPECT_EQ(left, std::vector<std::string>{"Locale settings"});
}


TEST_F(LocaleTest, ALanguageWithoutDictionaryIsReportedAndNotStored)
{
	AddDictionaries({"a.de", "a.fr"});
	WriteSettings({"fr"});
	GFLocale locale;
	ASSERT_STREQ(locale.getPreferredLanguages(), "fr");

	EXPECT_EQ(locale.setPreferredLanguages("zz", true), B_NAME_NOT_FOUND);
	// The failed call still replaces the current language, here fr, with none; the file keeps fr.
	EXPECT_EQ(locale.getPreferredLanguages(), nullptr);
	const char* key = "HELLO";
	EXPECT_EQ(locale.getTextByKey(key), key);
	EXPECT_EQ(locale.save(), B_NAME_NOT_FOUND);
	std::vector<std::string> stored;
	ASSERT_TRUE(ReadSettings(&stored));
	EXPECT_EQ(stored, std::vector<std::string>{"fr"});

	// Refused before anything is changed or sent.
	EXPECT_EQ(locale.setPreferredLanguages(NULL, true), B_BAD_VALUE);
}


TEST_F(LocaleTest, AFailedSaveIsReported)
{
	AddDictionaries({"a.de", "a.fr"});
	GFLocale locale;
	// Without the settings folder (which is not made for the file) nothing
	// can be stored.
	std::string settings = fRoot.HostPath("/boot/home/config/settings");
	// rmdir() takes an empty folder only, so this also shows that nothing has been stored yet.
	ASSERT_EQ(rmdir(settings.c_str()), 0);

	EXPECT_NE(locale.setPreferredLanguages("fr", true), B_OK);
	// The language is changed before the save, and the failure does not take that back.
	EXPECT_STREQ(locale.getPreferredLanguages(), "fr");
	EXPECT_NE(locale.save(), B_OK);
	struct stat st;
	EXPECT_NE(stat(settings.c_str(), &st), 0);
}
