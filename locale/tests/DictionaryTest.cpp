// Texts by key from the dictionary files of a temporary root.
#include "LocaleTestSupport.h"

#include <Directory.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

using namespace tonguestest;

namespace {

std::string
SystemFile(const char* name)
{
	return std::string(kSystemDictionaries) + "/" + name;
}


std::string
UserFile(const char* name)
{
	return std::string(kUserDictionaries) + "/" + name;
}

}


TEST_F(LocaleTest, NoDictionariesGiveTheKeysBack)
{
	GFLocale locale;
	const char* key = "TITLE";
	// The pointers are compared, not the texts. Without a language there is no dictionary to
	// remember the key in, so the second call gives the caller's pointer back as well.
	EXPECT_EQ(locale.getTextByKey(key), key);
	EXPECT_EQ(locale.getTextByKey(key), key);
	EXPECT_EQ(locale.getPreferredLanguages(), nullptr);

	// Two characters and a NUL, 16 characters and a NUL: the sizes getAvailableLanguage() writes
	// up to. With no language it returns B_ERROR before it touches either buffer.
	char code[3] = "--";
	char name[17] = "untouched";
	EXPECT_EQ(locale.getAvailableLanguage(code, name, 0), B_ERROR);
	EXPECT_STREQ(code, "--");
	EXPECT_STREQ(name, "untouched");
}


TEST_F(LocaleTest, LineGrammar)
{
	// Some literals are split after a hex escape, since a following hex digit such as the e would
	// be taken into the escape. The NUL byte is added as a std::string of length 1 because a
	// literal would end at it.
	std::string content =
		"TITLE \"Main window\"\n"
		"\t\tINDENTED\t\"Main window\"\n"
		"CRLF \"Main window\"\r\n"
		"BARE Main window\n"
		"EMPTY \"\"\n"
		"HALF \"\n"
		"INNER \"a \"b\"\"\n"
		"HASH #x\n"
		"# COMMENT is not a key\n"
		"   # INDENTED_COMMENT neither\n"
		"ALONE\n"
		"SPACED    \n"
		"\n"
		"   \t\n"
		"PADDED \"  inner  \"\n"
		"TRAILING \"quoted\"  \n"
		"OPEN \"open\n"
		"CLOSE close\"\n"
		"SLASH \"C:\\new\"\n"
		"DUP first\n"
		"DUP second\n"
		"TABBED\tvalue\n"
		"GR\xC3\x9c\xC3\x9F" " Gr\xC3\xBC\xC3\x9F" "e\n"
		"NUL ab" + std::string(1, '\0') + "cd\n"
		"AFTER_NUL ok\n"
		"LAST no line feed";
	WriteFile(SystemFile("Grammar.en"), content);

	GFLocale locale;
	ASSERT_STREQ(locale.getPreferredLanguages(), "en");

	// Surrounding quotes go one by one: OPEN loses the first, CLOSE the last, and TRAILING keeps
	// its second because spaces follow it. Inner quotes and spaces stay. Of two DUP lines the
	// later counts, and a key without a value is not stored.
	struct Case {
		const char* key;
		const char* text;	// NULL: nothing stored, the key comes back
	} cases[] = {
		{"TITLE", "Main window"},
		{"INDENTED", "Main window"},
		{"CRLF", "Main window"},
		{"BARE", "Main window"},
		{"EMPTY", ""},
		{"HALF", ""},
		{"INNER", "a \"b\""},
		{"HASH", "#x"},
		{"#", NULL},
		{"COMMENT", NULL},
		{"INDENTED_COMMENT", NULL},
		{"ALONE", NULL},
		{"SPACED", NULL},
		{"PADDED", "  inner  "},
		{"TRAILING", "quoted\"  "},
		{"OPEN", "open"},
		{"CLOSE", "close"},
		{"SLASH", "C:\\new"},
		{"DUP", "second"},
		{"TABBED", "value"},
		{"GR\xC3\x9c\xC3\x9F", "Gr\xC3\xBC\xC3\x9F" "e"},
		{"NUL", "ab"},
		{"AFTER_NUL", "ok"},
		{"LAST", "no line feed"},
	};
	for (const Case& test : cases) {
		// A copy of the key, so that "given back" means this very pointer.
		std::string key = test.key;
		const char* text = locale.getTextByKey(key.c_str());
		if (test.text == NULL)
			EXPECT_EQ(text, key.c_str()) << test.key;
		else {
			// A stored text comes from the store, not from the caller's key; this holds for the
			// empty texts of EMPTY and HALF too.
			EXPECT_NE(text, key.c_str()) << test.key;
			EXPECT_STREQ(text, test.text) << test.key;
		}
	}
}


TEST_F(LocaleTest, LongLinesAreCutAndReadingGoesOn)
{
	// A line counts up to 510 characters, key and blank included. LONG has 5 + 505 before its tab,
	// so the cut falls right there and the rest would look like a line of its own with the key
	// REST.
	std::string content =
		"FIRST one\n"
		"LONG " + std::string(505, 'x') + "\tREST more" + std::string(80, 'r')
			+ "\n"	// 600 characters
		"AFTER two\n"
		"EXACT " + std::string(504, 'y') + "\n"	// 510: kept whole
		"OVER " + std::string(506, 'z') + "\n"	// 511: one too many
		"NEXT three\n"
		"TAIL " + std::string(700, 'w');		// at the end, no feed
	WriteFile(SystemFile("Long.en"), content);
	// Read after Long.en, whose last line is cut at the end of the file: the next file must not
	// suffer from that.
	WriteFile(SystemFile("Other.en"), "OTHER four\n");

	GFLocale locale;
	EXPECT_EQ(Text(locale, "FIRST"), "one");
	EXPECT_EQ(Text(locale, "LONG"), std::string(505, 'x'));
	EXPECT_EQ(Text(locale, "AFTER"), "two");
	EXPECT_EQ(Text(locale, "EXACT"), std::string(504, 'y'));
	EXPECT_EQ(Text(locale, "OVER"), std::string(505, 'z'));
	EXPECT_EQ(Text(locale, "NEXT"), "three");
	EXPECT_EQ(Text(locale, "TAIL"), std::string(505, 'w'));
	EXPECT_EQ(Text(locale, "OTHER"), "four");
	// The cut-off rest of a line is never read as a line of its own.
	const char* rest = "REST";
	EXPECT_EQ(locale.getTextByKey(rest), rest);
}


TEST_F(LocaleTest, LaterFilesAndFoldersWin)
{
	WriteFile(SystemFile("Base.de"),
		"HELLO Hallo\nSYSTEM_ONLY System\nORDER base\nSAME erste\nSAME zweite\n");
	// More.ode feeds the same language as Base.de; the list below shows German once.
	WriteFile(SystemFile("More.ode"), "ODE aus ode\nORDER more\n");
	// The user's folder is read after the system's, so HELLO changes to Servus while SYSTEM_ONLY,
	// absent here, keeps its text.
	WriteFile(UserFile("Mine.de"), "HELLO Servus\n");

	GFLocale locale;
	EXPECT_EQ(Text(locale, "HELLO"), "Servus");
	EXPECT_EQ(Text(locale, "SYSTEM_ONLY"), "System");
	EXPECT_EQ(Text(locale, "ODE"), "aus ode");
	// Files of one folder are read in its order (by name).
	EXPECT_EQ(Text(locale, "ORDER"), "more");
	EXPECT_EQ(Text(locale, "SAME"), "zweite");
	EXPECT_EQ(Languages(locale), std::vector<std::string>{"de=German"});
}


TEST_F(LocaleTest, OnlyPlainFilesAreDictionaries)
{
	// If links and folders were read, Link.de would turn Hallo into Verlinkt, Link.it would add
	// Italian and Folder.fr French.
	WriteFile(SystemFile("Base.de"), "HELLO Hallo\n");
	WriteFile("/boot/home/elsewhere/Target.de", "HELLO Verlinkt\n");
	WriteFile(SystemFile("Folder.fr/Inside.fr"), "HELLO Bonjour\n");
	BDirectory folder(kSystemDictionaries);
	ASSERT_EQ(folder.CreateSymLink("Link.de",
		"/boot/home/elsewhere/Target.de", NULL), B_OK);
	ASSERT_EQ(folder.CreateSymLink("Link.it",
		"/boot/home/elsewhere/Target.de", NULL), B_OK);

	GFLocale locale;
	EXPECT_EQ(Text(locale, "HELLO"), "Hallo");
	EXPECT_EQ(Languages(locale), std::vector<std::string>{"de=German"});
}


TEST_F(LocaleTest, UnreadableFilesStillMakeTheirLanguageKnown)
{
	WriteFile(SystemFile("Base.de"), "HELLO Hallo\n");
	WriteFile(SystemFile("Menu.fr"), "HELLO Bonjour\n");
	ASSERT_EQ(chmod(fRoot.HostPath(SystemFile("Menu.fr")).c_str(), 0), 0);

	// Root too is held to the file's permissions while the store reads.
	WithoutFileOverride unprivileged;
	ASSERT_TRUE(unprivileged.Dropped());
	GFLocale locale;
	// Reading fails here, but the language is created all the same, with no texts in it.
	locale.loadDictionary("/boot/home/missing/Menu.it");

	EXPECT_EQ(Languages(locale), (std::vector<std::string>{"de=German",
		"fr=French", "it=Italian"}));
	EXPECT_EQ(locale.setPreferredLanguages("fr", false), B_OK);
	const char* key = "HELLO";
	EXPECT_EQ(locale.getTextByKey(key), key);
	EXPECT_EQ(locale.setPreferredLanguages("it", false), B_OK);
	// The key was remembered for French alone. For Italian this is the first look-up, so the
	// caller's pointer comes back again.
	EXPECT_EQ(locale.getTextByKey(key), key);
}


TEST_F(LocaleTest, MissingKeysAreRememberedAsTheirOwnText)
{
	WriteFile(SystemFile("Base.en"), "HELLO Hello\n");
	GFLocale locale;

	// An array of its own, so that the key can be changed below and differs in address from the
	// literal.
	char key[] = "UNKNOWN";
	const char* first = locale.getTextByKey(key);
	EXPECT_EQ(first, key);
	const char* second = locale.getTextByKey(key);
	EXPECT_NE(second, key);
	EXPECT_STREQ(second, "UNKNOWN");
	EXPECT_EQ(locale.getTextByKey("UNKNOWN"), second);
	// The caller's buffer is not what the store keeps.
	key[0] = 'X';
	EXPECT_STREQ(second, "UNKNOWN");
	EXPECT_EQ(locale.getTextByKey(NULL), nullptr);
}


TEST_F(LocaleTest, TextsStayWhereTheyAreWhileTheDictionaryGrows)
{
	std::string content;
	for (int i = 0; i < 1000; i++)
		content.append("K").append(std::to_string(i)).append(" V")
			.append(std::to_string(i)).append("\n");
	WriteFile(SystemFile("Many.en"), content);

	GFLocale locale;
	for (int i = 0; i < 1000; i++) {
		std::string key = std::string("K").append(std::to_string(i));
		ASSERT_EQ(Text(locale, key.c_str()),
			std::string("V").append(std::to_string(i)));
	}

	// Callers hold on to the returned pointers, so growing the table for 3000 more keys may move
	// no text that was handed out.
	const char* kept = locale.getTextByKey("K7");
	std::vector<std::string> missing;
	for (int i = 0; i < 3000; i++)
		missing.push_back(std::string("M").append(std::to_string(i)));
	for (const std::string& key : missing)
		locale.getTextByKey(key.c_str());
	EXPECT_STREQ(kept, "V7");
	EXPECT_EQ(locale.getTextByKey("K7"), kept);
	for (const std::string& key : missing)
		ASSERT_EQ(Text(locale, key.c_str()), key);
}


// Window threads look texts up while the application thread changes the
// language; look-ups of missing keys grow the tables meanwhile.
TEST_F(LocaleTest, LookUpsFromManyThreads)
{
	WriteFile(SystemFile("Base.de"), "HELLO Hallo\n");
	WriteFile(SystemFile("Base.fr"), "HELLO Bonjour\n");
	GFLocale locale;

	std::atomic<bool> stop(false);
	std::atomic<int> wrong(0);
	std::vector<std::thread> readers;
	for (int t = 0; t < 4; t++) {
		readers.emplace_back([&, t] {
			for (int i = 0; i < 3000; i++) {
				// Either language is right at any moment; an empty text or the key itself would
				// not be.
				std::string text = Text(locale, "HELLO");
				if (text != "Hallo" && text != "Bonjour")
					wrong++;
				// Names such as T2-17 are unique to a thread and a round, so the look-ups keep
				// adding new keys to whichever language is current.
				std::string key = std::string("T").append(std::to_string(t))
					.append("-").append(std::to_string(i));
				if (Text(locale, key.c_str()) != key)
					wrong++;
			}
		});
	}
	std::thread switcher([&] {
		for (int i = 0; !stop; i++)
			locale.setPreferredLanguages(i % 2 == 0 ? "fr" : "de", false);
	});
	for (std::thread& reader : readers)
		reader.join();
	// Set after the readers are done, so the language keeps changing as long as they read.
	stop = true;
	switcher.join();
	EXPECT_EQ(wrong, 0);
}
