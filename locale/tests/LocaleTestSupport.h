// Fixtures of the locale tests: dictionary files and "Locale settings" in a
// temporary root.
#ifndef _TONGUES_TEST_SUPPORT_H
#define _TONGUES_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <GFLocale.h>
#include <TempRoot.h>

#include <string>
#include <vector>

namespace tonguestest {

extern const char* const kSystemDictionaries;
extern const char* const kUserDictionaries;
extern const char* const kSettingsFile;

// Writes a file at a platform path, making the folders above it.
void WriteFile(const std::string& platformPath, const std::string& content);

// "Locale settings" holding "languages" with these values.
void WriteSettings(const std::vector<std::string>& languages);
// The "languages" values of "Locale settings"; false when it does not read
// as a message whose field holds strings.
bool ReadSettings(std::vector<std::string>* languages);

// The text of a key, copied.
std::string Text(GFLocale& locale, const char* key);

// Every loaded language as "code=name", in order.
std::vector<std::string> Languages(GFLocale& locale);

// While it lives, the calling thread reads and writes files only as their
// permissions allow, even as root: the capabilities that pass over them are
// taken out of the thread's effective set and given back at the end.
class WithoutFileOverride {
public:
	WithoutFileOverride();
	~WithoutFileOverride();

	bool Dropped() const { return fDropped; }

private:
	uint32 fEffective[2];
	bool fDropped;
};

class LocaleTest : public ::testing::Test {
protected:
	vxtest::TempRoot	fRoot;
};

}

#endif
