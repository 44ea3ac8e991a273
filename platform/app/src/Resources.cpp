/*
 * Loads a program's resources into memory and looks them up by id, name, index or data pointer.
 * ResourceData::Load() reads the resource section, lets ParseResourceBlob() check and list it, and
 * hands the result to the BResources only when all went well; lookups after that do not touch the
 * file. Data and name pointers given out lead into that ResourceData, so they last until Unset(),
 * which SetTo() and the destructor call too. Resources are only read here, not written.
 */
#include <Resources.h>

#include <File.h>

#include <private/AppResources.h>

#include "ResourceFormat.h"
#include "ResourceSection.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <vector>

namespace BPrivate {

// The entries' data pointers lead into blob, so blob must not change once it is parsed, and a copy
// of the object would point into the original.
class ResourceData {
public:
	std::vector<uint8>			blob;
	std::vector<ResourceEntry>	entries;

	const ResourceEntry* Find(type_code type, int32 id) const
	{
		for (const ResourceEntry& entry : entries) {
			if (entry.type == type && entry.id == id)
				return &entry;
		}
		return nullptr;
	}

	// Names match exactly, case included; an empty name finds the first unnamed resource of the
	// type.
	const ResourceEntry* Find(type_code type, const char* name) const
	{
		if (name == nullptr)
			return nullptr;
		for (const ResourceEntry& entry : entries) {
			if (entry.type == type && entry.name == name)
				return &entry;
		}
		return nullptr;
	}

	// Builds the new data apart, so a failure leaves resources as it was; callers clear it or set
	// its status themselves.
	static status_t Load(BResources& resources, const ReadAtFunction& readAt,
		off_t size)
	{
		ResourceData* data = new(std::nothrow) ResourceData;
		if (data == nullptr)
			return B_NO_MEMORY;
		status_t status = ReadResourceSection(readAt, size, data->blob);
		// A program without resources gives an empty blob, which is no error but too short for the
		// parser to accept.
		if (status == B_OK && !data->blob.empty()
			&& !ParseResourceBlob(data->blob.data(), data->blob.size(),
				data->entries))
			status = B_BAD_VALUE;
		if (status != B_OK) {
			delete data;
			return status;
		}
		// Must come before the two assignments, since it deletes fData and resets the status.
		resources.Unset();
		resources.fData = data;
		resources.fInitStatus = B_OK;
		return B_OK;
	}
};


status_t
LoadProgramResources(const char* hostPath, BResources& resources)
{
	if (hostPath == nullptr)
		return B_BAD_VALUE;
	int fd = open(hostPath, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return B_ENTRY_NOT_FOUND;
	struct stat st;
	status_t status = B_IO_ERROR;
	if (fstat(fd, &st) == 0) {
		status = ResourceData::Load(resources,
			[fd](off_t offset, void* buffer, size_t count) -> ssize_t {
				ssize_t got = pread(fd, buffer, count, offset);
				return got < 0 ? (ssize_t)B_IO_ERROR : got;
			}, st.st_size);
	}
	close(fd);
	// Load() keeps the old contents when it fails, and they would belong to an earlier file.
	if (status != B_OK)
		resources.Unset();
	return status;
}


BResources*
ApplicationResources()
{
	// Made once, even when several threads ask first at the same time, and never deleted, so it
	// outlasts static destructors. When loading fails the object is still returned, with the
	// status B_NO_INIT.
	static BResources* sResources = [] {
		BResources* resources = new BResources;
		LoadProgramResources("/proc/self/exe", *resources);
		return resources;
	}();
	return sResources;
}

}

using BPrivate::ResourceEntry;


BResources::BResources()
	:
	fData(NULL),
	fInitStatus(B_NO_INIT)
{
}


BResources::BResources(const BFile* file, bool clobber)
	:
	fData(NULL),
	fInitStatus(B_NO_INIT)
{
	SetTo(file, clobber);
}


BResources::~BResources()
{
	Unset();
}


status_t
BResources::SetTo(const BFile* file, bool clobber)
{
	// Clears first, so that after a failure no resources of an earlier file remain.
	Unset();
	if (file == NULL || file->InitCheck() != B_OK)
		return fInitStatus = B_BAD_VALUE;
	if (clobber)
		return fInitStatus = B_NOT_ALLOWED;
	// Reading at an offset leaves the file's position alone.
	BFile* source = const_cast<BFile*>(file);
	off_t size = 0;
	status_t status = source->GetSize(&size);
	if (status != B_OK)
		return fInitStatus = status;
	status = BPrivate::ResourceData::Load(*this,
		[source](off_t offset, void* buffer, size_t count) {
			return source->ReadAt(offset, buffer, count);
		}, size);
	// Load() sets the status only on success; without this it would stay B_NO_INIT.
	if (status != B_OK)
		fInitStatus = status;
	return status;
}


void
BResources::Unset()
{
	delete fData;
	fData = NULL;
	fInitStatus = B_NO_INIT;
}


status_t
BResources::InitCheck() const
{
	return fInitStatus;
}


// Gives NULL when nothing matches, with *outSize left alone. The data still belongs to this
// object.
const void*
BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
	const ResourceEntry* entry = fData != NULL ? fData->Find(type, id) : NULL;
	if (entry == NULL)
		return NULL;
	if (outSize != NULL)
		*outSize = entry->size;
	return entry->data;
}


const void*
BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	const ResourceEntry* entry = fData != NULL ? fData->Find(type, name) : NULL;
	if (entry == NULL)
		return NULL;
	if (outSize != NULL)
		*outSize = entry->size;
	return entry->data;
}


bool
BResources::HasResource(type_code type, int32 id)
{
	return fData != NULL && fData->Find(type, id) != NULL;
}


bool
BResources::HasResource(type_code type, const char* name)
{
	return fData != NULL && fData->Find(type, name) != NULL;
}


bool
BResources::GetResourceInfo(int32 byIndex, type_code* typeFound,
	int32* idFound, const char** nameFound, size_t* lengthFound)
{
	if (fData == NULL || byIndex < 0
		|| (size_t)byIndex >= fData->entries.size())
		return false;
	const ResourceEntry& entry = fData->entries[byIndex];
	if (typeFound != NULL)
		*typeFound = entry.type;
	if (idFound != NULL)
		*idFound = entry.id;
	if (nameFound != NULL)
		*nameFound = entry.name.c_str();
	if (lengthFound != NULL)
		*lengthFound = entry.size;
	return true;
}


// andIndex counts within the type: for entries of the types CSTR, PNG, CSTR, index 1 of CSTR is
// the third entry.
bool
BResources::GetResourceInfo(type_code byType, int32 andIndex, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (fData == NULL || andIndex < 0)
		return false;
	int32 index = 0;
	for (const ResourceEntry& entry : fData->entries) {
		if (entry.type != byType)
			continue;
		if (index++ != andIndex)
			continue;
		if (idFound != NULL)
			*idFound = entry.id;
		if (nameFound != NULL)
			*nameFound = entry.name.c_str();
		if (lengthFound != NULL)
			*lengthFound = entry.size;
		return true;
	}
	return false;
}


bool
BResources::GetResourceInfo(type_code byType, int32 andID,
	const char** nameFound, size_t* lengthFound)
{
	const ResourceEntry* entry = fData != NULL ? fData->Find(byType, andID)
		: NULL;
	if (entry == NULL)
		return false;
	if (nameFound != NULL)
		*nameFound = entry->name.c_str();
	if (lengthFound != NULL)
		*lengthFound = entry->size;
	return true;
}


bool
BResources::GetResourceInfo(type_code byType, const char* andName,
	int32* idFound, size_t* lengthFound)
{
	const ResourceEntry* entry = fData != NULL ? fData->Find(byType, andName)
		: NULL;
	if (entry == NULL)
		return false;
	if (idFound != NULL)
		*idFound = entry->id;
	if (lengthFound != NULL)
		*lengthFound = entry->size;
	return true;
}


// Matches only the start of a resource's data, as LoadResource() returns it. An empty resource can
// share its start with the next one; the first in the blob is then found.
bool
BResources::GetResourceInfo(const void* byPointer, type_code* typeFound,
	int32* idFound, size_t* lengthFound, const char** nameFound)
{
	if (fData == NULL || byPointer == NULL)
		return false;
	for (const ResourceEntry& entry : fData->entries) {
		if (entry.data != byPointer)
			continue;
		if (typeFound != NULL)
			*typeFound = entry.type;
		if (idFound != NULL)
			*idFound = entry.id;
		if (lengthFound != NULL)
			*lengthFound = entry.size;
		if (nameFound != NULL)
			*nameFound = entry.name.c_str();
		return true;
	}
	return false;
}
