// The preferred language: choosing the current one, "Locale settings", the
// loaded languages and the change broadcast.
#include <GFLocale.h>

#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>

#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "LanguageTable.h"
#include "LocaleShared.h"

using namespace GFPrivate;


static status_t
SettingsPath(BPath& path)
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
	if (status != B_OK)
		return status;
	return path.Append(kSettingsFileName);
}


void
GFLocale::_ReadPreferredLanguages()
{
	BPath path;
	if (SettingsPath(path) != B_OK)
		return;
	BFile file(path.Path(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return;
	BMessage settings;
	if (settings.Unflatten(&file) != B_OK)
		return;
	type_code type;
	int32 count;
	if (settings.GetInfo(kLanguagesField, &type, &count) != B_OK
		|| type != B_STRING_TYPE || count < 1)
		return;

	std::lock_guard<std::recursive_mutex> locker(LocaleLock());
	const char* code;
	for (int32 i = 0;
			settings.FindString(kLanguagesField, i, &code) == B_OK; i++)
		fPreferred.push_back(code);
}


void
GFLocale::_ChooseCurrentLanguage()
{
	std::lock_guard<std::recursive_mutex> locker(LocaleLock());
	// Only the first preferred language is tried.
	fCurrent = fPreferred.empty()
		? NULL : fDictionaries.Find(fPreferred.front().c_str());
	if (fCurrent == NULL)
		fCurrent = fDictionaries.First();
}


status_t
GFLocale::setPreferredLanguages(const char* code, bool store)
{
	if (code == NULL)
		return B_BAD_VALUE;

	status_t status;
	{
		std::lock_guard<std::recursive_mutex> locker(LocaleLock());
		fCurrent = fDictionaries.Find(code);
		status = fCurrent != NULL ? B_OK : B_NAME_NOT_FOUND;
		if (!store)
			return status;
		// Without a current language nothing is written, and the earlier
		// choice stays in the file.
		status_t saved = save();
		if (status == B_OK)
			status = saved;
	}

	// Every program follows, even to a language this one has no
	// dictionary for.
	BMessage notice(kLanguageChanged);
	status_t sent = notice.AddString(kLanguageCodeField, code);
	if (sent == B_OK)
		sent = be_roster->Broadcast(&notice);
	return status != B_OK ? status : sent;
}


// The settings are written whole into a new file beside "Locale settings"
// and renamed over it: a program starting meanwhile reads the old message or
// the new one, and a longer old file leaves nothing behind.
static status_t
ReplaceSettings(const BPath& path, const BMessage& settings)
{
	static std::atomic<int32> sCounter(0);
	std::string temporaryPath;
	BFile file;
	status_t status = B_FILE_EXISTS;
	for (int attempt = 0; attempt < 16 && status == B_FILE_EXISTS;
			attempt++) {
		temporaryPath = std::string(path.Path()) + ".saving-"
			+ std::to_string(getpid()) + "-" + std::to_string(sCounter++);
		status = file.SetTo(temporaryPath.c_str(),
			B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	}
	if (status != B_OK)
		return status;

	status = settings.Flatten(&file);
	if (status == B_OK)
		status = file.Sync();
	file.Unset();

	BEntry written(temporaryPath.c_str(), false);
	if (status == B_OK)
		status = written.Rename(path.Path(), true);
	if (status != B_OK)
		written.Remove();
	return status;
}


status_t
GFLocale::save()
{
	BPath path;
	status_t status = SettingsPath(path);
	if (status != B_OK)
		return status;

	BMessage settings;
	{
		std::lock_guard<std::recursive_mutex> locker(LocaleLock());
		// Without a current language the earlier choice stays in the file.
		if (fCurrent == NULL)
			return B_NAME_NOT_FOUND;
		status = settings.AddString(kLanguagesField, fCurrent->key.c_str());
	}
	if (status != B_OK)
		return status;
	return ReplaceSettings(path, settings);
}


const char*
GFLocale::getPreferredLanguages()
{
	std::lock_guard<std::recursive_mutex> locker(LocaleLock());
	return fCurrent != NULL ? fCurrent->key.c_str() : NULL;
}


status_t
GFLocale::getAvailableLanguage(char* code, char* name, int32 index)
{
	std::lock_guard<std::recursive_mutex> locker(LocaleLock());
	DictionaryMap::Entry* entry = fDictionaries.First();
	for (int32 i = 0; i < index && entry != NULL; i++)
		entry = fDictionaries.Next(entry);
	if (entry == NULL)
		return B_ERROR;
	if (code == NULL || name == NULL)
		return B_BAD_VALUE;

	// Codes are two characters and names at most kMaxLanguageNameLength.
	snprintf(code, 3, "%s", entry->key.c_str());
	snprintf(name, kMaxLanguageNameLength + 1, "%s",
		LanguageName(entry->key.c_str()));
	return B_OK;
}
