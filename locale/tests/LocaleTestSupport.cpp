/*
 * Prepares and inspects the files that locale tests run against, and turns what a GFLocale returns
 * into strings that can be compared. WriteSettings and ReadSettings share one flattened message,
 * so a non-empty list written by the first comes back from the second in the same order.
 * WithoutFileOverride changes the calling thread's capabilities for its own lifetime, so it has to
 * be destroyed on the thread that made it.
 */
#include "LocaleTestSupport.h"

#include <Directory.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tonguestest {

const char* const kSystemDictionaries = "/boot/beos/etc/Language/Dictionaries";
const char* const kUserDictionaries
	= "/boot/home/config/settings/Language/Dictionaries";
const char* const kSettingsFile = "/boot/home/config/settings/Locale settings";


void
WriteFile(const std::string& platformPath, const std::string& content)
{
	BPath path(platformPath.c_str());
	BPath parent;
	// A failed ASSERT leaves only this helper, so a test that calls it goes on unless it checks
	// for the failure itself.
	ASSERT_EQ(path.GetParent(&parent), B_OK) << platformPath;
	ASSERT_EQ(create_directory(parent.Path(), 0755), B_OK) << platformPath;
	BFile file(platformPath.c_str(), B_WRITE_ONLY | B_CREATE_FILE
		| B_ERASE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK) << platformPath;
	ASSERT_EQ(file.Write(content.data(), content.size()),
		(ssize_t)content.size());
}


void
WriteSettings(const std::vector<std::string>& languages)
{
	BMessage settings;
	for (const std::string& language : languages)
		settings.AddString("languages", language.c_str());
	BFile file(kSettingsFile, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	ASSERT_EQ(settings.Flatten(&file), B_OK);
}


bool
ReadSettings(std::vector<std::string>* languages)
{
	languages->clear();
	BFile file(kSettingsFile, B_READ_ONLY);
	BMessage settings;
	if (file.InitCheck() != B_OK || settings.Unflatten(&file) != B_OK)
		return false;
	type_code type;
	int32 count;
	// A message written from an empty list has no such field, so it gives false here and not an
	// empty list.
	if (settings.GetInfo("languages", &type, &count) != B_OK
		|| type != B_STRING_TYPE)
		return false;
	const char* language;
	for (int32 i = 0; settings.FindString("languages", i, &language) == B_OK;
			i++)
		languages->push_back(language);
	return true;
}


std::string
Text(GFLocale& locale, const char* key)
{
	const char* text = locale.getTextByKey(key);
	return text != NULL ? text : "(null)";
}


std::vector<std::string>
Languages(GFLocale& locale)
{
	std::vector<std::string> languages;
	char code[3];
	char name[17];
	for (int32 i = 0; locale.getAvailableLanguage(code, name, i) == B_OK; i++)
		languages.push_back(std::string(code) + "=" + name);
	return languages;
}



namespace {

// Both capability numbers, 1 and 2, are below 32, so the mask (0x6) applies only to the first of
// the two data elements.
const uint32 kOverrides = (1u << CAP_DAC_OVERRIDE)
	| (1u << CAP_DAC_READ_SEARCH);


bool
ThreadCapabilities(__user_cap_data_struct data[2])
{
	__user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
	return syscall(SYS_capget, &header, data) == 0;
}


bool
SetThreadCapabilities(__user_cap_data_struct data[2])
{
	__user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
	return syscall(SYS_capset, &header, data) == 0;
}

}


WithoutFileOverride::WithoutFileOverride()
	:
	fDropped(false)
{
	__user_cap_data_struct data[2];
	if (!ThreadCapabilities(data))
		return;
	fEffective[0] = data[0].effective;
	fEffective[1] = data[1].effective;
	// The permitted set stays as it is, which is what lets the destructor raise these bits again.
	data[0].effective &= ~kOverrides;
	fDropped = SetThreadCapabilities(data);
}


WithoutFileOverride::~WithoutFileOverride()
{
	__user_cap_data_struct data[2];
	if (!fDropped || !ThreadCapabilities(data))
		return;
	data[0].effective = fEffective[0];
	data[1].effective = fEffective[1];
	SetThreadCapabilities(data);
}

}
