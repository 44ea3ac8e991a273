/*
 * Reads, renames, lists and sorts the attributes of one file system entry. The constructors
 * resolve the entry and query its volume, leaving the result in status and a set of capability
 * flags; CheckAttrFile turns those into a message and a return code, so it belongs before the
 * other calls. Each operation opens its own BNode on the stored entry and first tests
 * knowsAttributes. ReadAttributes fills two lists that the object owns, while PrintAttributes only
 * prints a table; both refill the shared mimeInfo.
 */
#include "AttrFile.h"

#include "AttrTypes.h"
#include "Attribute.h"

#include <Node.h>
#include <StorageDefs.h>
#include <String.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <MimeType.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace {

// Values come from malloc, so the smart pointer has to release them with free rather than delete.
struct FreeDeleter {
	void operator()(void* data) const { free(data); }
};

typedef std::unique_ptr<void, FreeDeleter> Bytes;


// Room for the value and a zero byte after it, so text can never run past
// its end.
void*
AllocateValue(off_t size)
{
	// SIZE_MAX itself is refused because the extra byte would wrap the request to 0. A size of 5
	// allocates 6 bytes and puts the zero in data[5]; a size of 0 still yields a valid one-byte
	// buffer.
	if (size < 0 || (uint64)size >= (uint64)SIZE_MAX)
		return NULL;
	void* data = malloc((size_t)size + 1);
	if (data != NULL)
		((char*)data)[size] = '\0';
	return data;
}


// The words carry their own newline. NULL tells the caller to print the number of the type
// instead.
const char*
TypeWord(uint32 type)
{
	switch (type) {
		case B_STRING_TYPE: return "string\n";
		case B_MIME_TYPE: return "mime\n";
		case B_INT32_TYPE: return "int32\n";
		case B_INT16_TYPE: return "int16\n";
		case B_TIME_TYPE: return "date\n";
		case B_INT8_TYPE: return "int8\n";
		case B_ANY_TYPE: return "any\n";
		case B_COLOR_8_BIT_TYPE: return "colour 8 bit\n";
		default: return NULL;
	}
}

}	// namespace


AttrFile::AttrFile(char* path)
	:
	status(B_NO_INIT),
	knowsAttributes(false),
	isReadOnly(false),
	knowsMime(false),
	knowsQueries(false),
	volumeName(NULL),
	mimeAttributes(NULL),
	extraAttributes(NULL)
{
	// With false a symbolic link is not followed: the attributes handled are those of the link
	// itself.
	status = entry.SetTo(path, false);
	if (status != B_OK) {
		if (entry.Exists())
			printf("There was a problem reading the file\n");
		else
			status = kAttrFileNotFound;
		return;
	}
	_InitFromEntry();
}


AttrFile::AttrFile(entry_ref ref)
	:
	status(B_NO_INIT),
	knowsAttributes(false),
	isReadOnly(false),
	knowsMime(false),
	knowsQueries(false),
	volumeName(NULL),
	mimeAttributes(NULL),
	extraAttributes(NULL)
{
	status = entry.SetTo(&ref, false);
	if (status == B_OK)
		_InitFromEntry();
}


AttrFile::~AttrFile()
{
	_EmptyLists();
	free(volumeName);
}


void
AttrFile::_InitFromEntry()
{
	// A name in an existing folder makes an entry even when nothing
	// is there.
	entry_ref ref;
	// This check is what turns a name with nothing behind it into kAttrFileNotFound, although
	// SetTo succeeded.
	if (!entry.Exists() || entry.GetRef(&ref) != B_OK) {
		status = kAttrFileNotFound;
		return;
	}
	CollectVolumeInformation(ref.device);
}


void
AttrFile::CollectVolumeInformation(long device)
{
	// From here on status holds the volume's result, so a failure here also makes CheckAttrFile
	// reject the file. The flags then keep their initial false.
	status = volume.SetTo((dev_t)device);
	if (status != B_OK) {
		printf("Problem finding where drive is\n");
		return;
	}
	knowsAttributes = volume.KnowsAttr();
	isReadOnly = volume.IsReadOnly();
	knowsQueries = volume.KnowsQuery();
	knowsMime = volume.KnowsMime();
	char name[B_FILE_NAME_LENGTH];
	if (volume.GetName(name) != B_OK)
		name[0] = '\0';
	// volumeName starts as NULL, which free accepts, so a repeated call replaces the old name
	// without leaking it.
	free(volumeName);
	volumeName = strdup(name);
}


// On success the return value is the number of bytes read, not B_OK: a 12-byte value returns 12.
// Errors are negative and leave *out untouched. The caller owns the new Attribute.
status_t
AttrFile::GetAttr(const char* name, Attribute** out)
{
	if (!knowsAttributes)
		return kAttrFileNoAttributes;
	// Reading changes nothing, so a read-only volume is read like any other.

	BNode node(&entry);
	status_t result = node.InitCheck();
	if (result != B_OK)
		return result;
	attr_info info;
	result = node.GetAttrInfo(name, &info);
	if (result != B_OK)
		return result;
	Bytes data(AllocateValue(info.size));
	if (data == NULL)
		return B_NO_MEMORY;
	ssize_t count = node.ReadAttr(name, info.type, 0, data.get(), info.size);
	if (count < 0)
		return (status_t)count;

	// Only what was read is the value.
	((char*)data.get())[count] = '\0';
	// The buffer leaves the smart pointer here and is handed to the Attribute; before this point
	// each early return frees it.
	char* bytes = (char*)data.release();
	*out = new Attribute(name, info.type, count, bytes, bytes);
	return (status_t)count;
}


// The rename is a copy under the new name followed by removal of the old one, so the value exists
// under at least one name at each step.
status_t
AttrFile::RenameAttr(const char* oldName, const char* newName)
{
	if (!knowsAttributes)
		return kAttrFileNoAttributes;
	if (isReadOnly)
		return kAttrFileReadOnly;

	BNode node(&entry);
	printf("node init check: %s\n", strerror(node.InitCheck()));
	attr_info info;
	status_t result = node.GetAttrInfo(oldName, &info);
	printf("status of node.GetAttrInfo %s\n", strerror(result));
	if (result != B_OK)
		return result;

	// Copied onto itself and then removed, it would be lost.
	if (strcmp(oldName, newName) == 0)
		return B_OK;

	Bytes data(AllocateValue(info.size));
	if (data == NULL)
		return B_NO_MEMORY;
	ssize_t read = node.ReadAttr(oldName, info.type, 0, data.get(),
		info.size);
	// A short read counts as failure, since copying it and removing the original would cut the
	// value. Nothing has been written yet, so returning is enough.
	if (read != info.size)
		return read < 0 ? (status_t)read : B_IO_ERROR;

	// What the new name holds now, put back should the rename fail.
	attr_info previousInfo;
	bool hadPrevious = node.GetAttrInfo(newName, &previousInfo) == B_OK;
	Bytes previous;
	if (hadPrevious) {
		previous.reset(AllocateValue(previousInfo.size));
		if (previous == NULL)
			return B_NO_MEMORY;
		read = node.ReadAttr(newName, previousInfo.type, 0, previous.get(),
			previousInfo.size);
		if (read != previousInfo.size)
			return read < 0 ? (status_t)read : B_IO_ERROR;
	}

	ssize_t written = node.WriteAttr(newName, info.type, 0, data.get(),
		info.size);
	// A partial write, say 3 of 10 bytes, becomes B_IO_ERROR and leads to the restore below, with
	// the old name still in place.
	result = written == info.size ? B_OK
		: written < 0 ? (status_t)written : B_IO_ERROR;
	if (result == B_OK) {
		result = node.RemoveAttr(oldName);
		// Gone all the same: the value lives on under its new name.
		attr_info left;
		if (result != B_OK && node.GetAttrInfo(oldName, &left) != B_OK)
			result = B_OK;
	}
	if (result != B_OK) {
		// The old name still holds the value: the new one goes back to
		// what it was.
		if (hadPrevious) {
			node.WriteAttr(newName, previousInfo.type, 0, previous.get(),
				previousInfo.size);
		} else
			node.RemoveAttr(newName);
	}
	return result;
}


// The attributes go before fKeptNames, because they were built with pointers into those strings.
// The NULLs let the destructor or another ReadAttributes call this again.
void
AttrFile::_EmptyLists()
{
	BList* lists[] = { mimeAttributes, extraAttributes };
	for (BList* list : lists) {
		if (list == NULL)
			continue;
		for (int32 i = 0; i < list->CountItems(); i++)
			delete (Attribute*)list->ItemAt(i);
		delete list;
	}
	mimeAttributes = NULL;
	extraAttributes = NULL;
	fKeptNames.clear();
}


status_t
AttrFile::ReadAttributes(bool)
{
	if (!knowsAttributes)
		return kAttrFileNoAttributes;

	_EmptyLists();
	mimeAttributes = new BList(20);
	extraAttributes = new BList(20);
	BNode node(&entry);

	BString mimeType;
	node.ReadAttrString("BEOS:TYPE", &mimeType);
	printf("mime type is: %s\n", mimeType.String());
	BMimeType type(mimeType.String());
	// A file without a BEOS:TYPE attribute ends here too, as the empty string is no valid type.
	// Both lists then exist but are empty.
	if (!type.IsValid())
		return kAttrFileNoMimeType;
	mimeInfo.MakeEmpty();
	type.GetAttrInfo(&mimeInfo);
	type_code fieldType;
	int32 declaredCount = 0;
	mimeInfo.GetInfo("attr:name", &fieldType, &declaredCount);
	printf("MIME type has %ld attribute(s)\n", (long)declaredCount);

	char name[B_ATTR_NAME_LENGTH];
	node.RewindAttrs();
	while (node.GetNextAttrName(name) == B_OK) {
		printf("> Attr name: %s - ", name);
		if (strncmp(name, "BEOS:", 5) == 0) {
			printf("common type\n");
			continue;
		}
		Attribute* read = NULL;
		// The status can be ignored: read stays NULL on failure, and the type is then fetched
		// separately so it can still be printed.
		GetAttr(name, &read);
		std::unique_ptr<Attribute> attribute(read);
		attr_info info;
		if (attribute == NULL && node.GetAttrInfo(name, &info) != B_OK) {
			printf("unreadable\n");
			continue;
		}
		uint32 attributeType = attribute != NULL ? attribute->type : info.type;

		bool declared = false;
		const char* declaredName;
		// The name and type at the same index describe one declared attribute. Both must match; a
		// matching name with another type leaves the attribute among the extras.
		for (int32 index = 0; mimeInfo.FindString("attr:name", index,
				&declaredName) == B_OK; index++) {
			if (strcmp(declaredName, name) != 0)
				continue;
			int32 declaredType = 0;
			mimeInfo.FindInt32("attr:type", index, &declaredType);
			printf("attr_info: %ld and mime info: %ld\n",
				(long)(int32)attributeType, (long)declaredType);
			if ((uint32)declaredType == attributeType) {
				printf("mime type\n");
				declared = true;
			} else
				printf("almost mime type\n");
		}
		printf("%s a mime type - ", declared ? "is" : "not");
		const char* word = TypeWord(attributeType);
		if (word != NULL)
			printf("%s", word);
		else
			printf("unknown: %ld\n", (long)(int32)attributeType);

		// Only string, int32 and time values are kept. Others, such as a MIME string, are printed
		// and then dropped with the temporary Attribute.
		if (attribute == NULL || (attributeType != B_STRING_TYPE
				&& attributeType != B_INT32_TYPE
				&& attributeType != B_TIME_TYPE))
			continue;
		// The attribute's name must outlive the loop's buffer.
		fKeptNames.push_back(BString(name));
		Attribute* kept = new Attribute(fKeptNames.back().String(),
			attributeType,
			attribute->size, (const char*)attribute->data, attribute->data);
		// The buffer now belongs to kept, so the temporary Attribute must let go of it before it
		// is deleted.
		attribute->data = NULL;
		attribute.reset();
		char* value = kept->getString();
		printf("attribute data: '%s'\n", value);
		free(value);
		printf("nice name: '%s'\n", kept->getName(mimeInfo));
		if (declared)
			mimeAttributes->AddItem(kept);
		else {
			printf("extra type\n");
			extraAttributes->AddItem(kept);
		}
	}
	printf("\n");
	printf("file has %ld mime attributes\n",
		(long)mimeAttributes->CountItems());
	printf("file has %ld extra attributes\n",
		(long)extraAttributes->CountItems());
	return B_OK;
}


status_t
AttrFile::PrintAttributes()
{
	if (!knowsAttributes)
		return kAttrFileNoAttributes;

	BNode node(&entry);
	BString mimeType;
	node.ReadAttrString("BEOS:TYPE", &mimeType);
	// Unlike ReadAttributes, a missing or invalid type does not stop the listing.
	if (!BMimeType::IsValid(mimeType.String()))
		mimeType = "unknown";
	mimeInfo.MakeEmpty();
	BMimeType(mimeType.String()).GetAttrInfo(&mimeInfo);

	printf("  Type         Size                 Name                   "
		"Origin  \n");
	printf("----------  ---------   -------------------------------  "
		"---------\n");

	char name[B_ATTR_NAME_LENGTH];
	node.RewindAttrs();
	while (node.GetNextAttrName(name) == B_OK) {
		attr_info info;
		if (node.GetAttrInfo(name, &info) != B_OK)
			continue;

		const char* origin = "foreign";
		const char* declaredName;
		for (int32 index = 0; mimeInfo.FindString("attr:name", index,
				&declaredName) == B_OK; index++) {
			int32 declaredType;
			if (strcmp(declaredName, name) == 0
				&& mimeInfo.FindInt32("attr:type", index, &declaredType)
					== B_OK
				&& (uint32)declaredType == info.type) {
				origin = "MIME";
			}
		}
		// The prefix tests come last and override the declared origin: a BEOS: attribute shows as
		// BeOS even if the MIME type declares it.
		if (strncmp(name, "BEOS:", 5) == 0)
			origin = "BeOS";
		if (strncmp(name, "_trk/", 5) == 0)
			origin = "Tracker";

		char* typeName = getType((long)info.type);
		printf("%10.10s  ", typeName);
		free(typeName);
		printf("% 9ld   ", (long)(int32)info.size);
		// The precision cuts as well as pads, so a 40-character name shows its first 31 characters
		// and the columns stay aligned.
		printf("%31.31s  ", name);
		printf("%9s\n", origin);
	}
	return B_OK;
}


// Returns 0 when the file can be used, -1 when it could not be opened and -2 when its volume lacks
// attributes, MIME or queries. Status is tested first because the flags mean nothing until the
// volume has been read.
int
CheckAttrFile(const AttrFile& file)
{
	if (file.status != B_OK) {
		if (file.status == kAttrFileNotFound)
			printf("File was not found\n");
		else
			printf("Unknown file error\n");
		return -1;
	}
	if (!file.knowsAttributes || !file.knowsMime || !file.knowsQueries) {
		printf("%s is not a BeOS volume. Attribute support is undefined:\n",
			file.volumeName != NULL ? file.volumeName : "");
		return -2;
	}
	return 0;
}
