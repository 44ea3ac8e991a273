#include <GFLocale.h>

#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Path.h>
#include <Roster.h>

#include <GFLFilter.h>

#include "DictionaryReader.h"
#include "LanguageTable.h"
#include "LocaleShared.h"

using GFPrivate::LocaleLock;

GFLocale* GFLocale::sInstance = NULL;

static const char* const kDictionaryFolder = "Language";
static const char* const kDictionarySubfolder = "Dictionaries";


// "Language/Dictionaries" in a folder of the platform, if it opens.
static bool
OpenPlatformDictionaries(directory_which which, BDirectory& folder)
{
	BPath path;
	if (find_directory(which, &path, false) != B_OK
		|| path.Append(kDictionaryFolder) != B_OK
		|| path.Append(kDictionarySubfolder) != B_OK)
		return false;
	return folder.SetTo(path.Path()) == B_OK;
}


// "Language/Dictionaries" beside the running program's executable.
static bool
OpenApplicationDictionaries(BDirectory& folder)
{
	if (be_app == NULL)
		return false;
	app_info info;
	if (be_app->GetAppInfo(&info) != B_OK)
		return false;
	BPath path(&info.ref);
	BPath parent;
	if (path.InitCheck() != B_OK || path.GetParent(&parent) != B_OK
		|| parent.Append(kDictionaryFolder) != B_OK
		|| parent.Append(kDictionarySubfolder) != B_OK)
		return false;
	return folder.SetTo(parent.Path()) == B_OK;
}


GFLocale::GFLocale()
	:
	fCurrent(NULL)
{
	_Build();
	_InstallFilter();
}


GFLocale::GFLocale(bool installFilter)
	:
	fCurrent(NULL)
{
	_Build();
	if (installFilter)
		_InstallFilter();
}


GFLocale::~GFLocale()
{
}


void
GFLocale::loadDictionaries(const BDirectory& dir)
{
	BDirectory folder(dir);
	if (folder.InitCheck() != B_OK || folder.Rewind() != B_OK)
		return;

	std::lock_guard<std::recursive_mutex> locker(LocaleLock());
	BEntry entry;
	while (folder.GetNextEntry(&entry, false) == B_OK) {
		// Links, even to files, and folders are not dictionaries.
		if (!entry.IsFile())
			continue;
		BPath path;
		if (entry.GetPath(&path) != B_OK)
			continue;
		loadDictionary(path.Path());
	}
}


void
GFLocale::loadDictionary(const std::string& path)
{
	if (path.size() < 2)
		return;

	std::lock_guard<std::recursive_mutex> locker(LocaleLock());
	// The language is known even when its file cannot be read.
	Dictionary& dictionary
		= fDictionaries.FindOrAdd(path.substr(path.size() - 2).c_str())->value;

	BFile file(path.c_str(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return;

	GFPrivate::DictionaryReader reader(&file);
	std::string line;
	std::string key;
	std::string text;
	while (reader.NextLine(line)) {
		if (GFPrivate::ParseDictionaryLine(line, key, text))
			dictionary.Put(key.c_str(), text);
	}
}


const char*
GFLocale::getTextByKey(const char* key)
{
	if (key == NULL)
		return NULL;

	std::lock_guard<std::recursive_mutex> locker(LocaleLock());
	if (fCurrent == NULL)
		return key;
	Dictionary& dictionary = fCurrent->value;
	Dictionary::Entry* entry = dictionary.Find(key);
	if (entry != NULL)
		return entry->value.c_str();
	// Remembered as its own text: the next look-up finds the copy.
	dictionary.Put(key, key);
	return key;
}


void
GFLocale::_Build()
{
	std::lock_guard<std::recursive_mutex> locker(LocaleLock());

	FillLanguageNames();

	BDirectory folder;
	if (OpenPlatformDictionaries(B_BEOS_ETC_DIRECTORY, folder))
		loadDictionaries(folder);
	if (OpenPlatformDictionaries(B_USER_SETTINGS_DIRECTORY, folder))
		loadDictionaries(folder);
	if (OpenApplicationDictionaries(folder))
		loadDictionaries(folder);

	_ReadPreferredLanguages();
	_ChooseCurrentLanguage();
}


// Takes the application's lock: never called with the library's lock held,
// since the application thread takes the two the other way round when a
// handler calls the library.
void
GFLocale::_InstallFilter()
{
	if (be_app == NULL || !be_app->Lock())
		return;
	be_app->AddCommonFilter(new GFLFilter);
	be_app->Unlock();
}
