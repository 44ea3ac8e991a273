/*
 * Finds string resources by id, in the running program's shared resources or in those of a file,
 * which the object then owns. The constructors settle fInitStatus, and lookups give NULL unless it
 * is B_OK.
 */
#include <ResourceStrings.h>

#include <Entry.h>
#include <File.h>
#include <Resources.h>
#include <String.h>
#include <TypeConstants.h>

#include <private/AppResources.h>

#include <string.h>

#include <new>


BResourceStrings::BResourceStrings()
	:
	fResources(BPrivate::ApplicationResources()),
	fOwnsResources(false),
	fInitStatus(fResources->InitCheck())
{
}


BResourceStrings::BResourceStrings(const entry_ref& ref)
	:
	fResources(NULL),
	fOwnsResources(true),
	fInitStatus(B_NO_INIT)
{
	BFile file(&ref, B_READ_ONLY);
	fInitStatus = file.InitCheck();
	if (fInitStatus != B_OK)
		return;
	fResources = new(std::nothrow) BResources;
	if (fResources == NULL) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	// Reads the whole resource section into memory, so the local file may close after this.
	fInitStatus = fResources->SetTo(&file);
}


BResourceStrings::~BResourceStrings()
{
	if (fOwnsResources)
		delete fResources;
}


status_t
BResourceStrings::InitCheck()
{
	return fInitStatus;
}


// The caller owns the new string; NULL means not found or no memory.
BString*
BResourceStrings::NewString(int32 id)
{
	const char* text = FindString(id);
	if (text == NULL)
		return NULL;
	return new(std::nothrow) BString(text);
}


const char*
BResourceStrings::FindString(int32 id)
{
	if (fInitStatus != B_OK || fResources == NULL)
		return NULL;
	size_t size = 0;
	const char* data = (const char*)fResources->LoadResource(B_STRING_TYPE,
		id, &size);
	if (data == NULL)
		return NULL;
	if (size > 0 && memchr(data, 0, size) != NULL)
		return data;
	// Stored without its NUL: keep a terminated copy.
	auto found = fTerminated.find(id);
	// Made once per id; later calls return the same copy.
	if (found == fTerminated.end())
		found = fTerminated.emplace(id, std::string(data, size)).first;
	return found->second.c_str();
}
