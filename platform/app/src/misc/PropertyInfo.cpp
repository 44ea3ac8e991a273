// Property tables flatten to a form of our own (little-endian):
//   property count, then per property: name, commands, specifiers, usage,
//   extra data, types, compound types; value count, then per value: name,
//   value, kind, usage, extra data.
// Texts are a 4-byte length and the bytes; lists a 4-byte count and their
// 4-byte items; compound types a count of types, each a count of pairs,
// each a name and a type.
#include <PropertyInfo.h>

#include <Message.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <new>
#include <string>
#include <vector>

#include "../message/LittleEndian.h"

using namespace BPrivate;

namespace {

// Sizes of the fixed arrays within a property. A shorter list ends with 0 or a NULL name, but a
// full one has no end mark, so every scan must also stop at these limits.
const int kMaxListItems = 10;
const int kMaxCompoundTypes = 3;
const int kMaxPairs = 5;


int
ListLength(const uint32* list, int max)
{
	int count = 0;
	while (count < max && list[count] != 0)
		count++;
	return count;
}


// An empty list sets no restriction: {0} allows any value, while {5, 7, 0} allows just 5 and 7.
bool
ListAllows(const uint32* list, int max, uint32 value)
{
	int count = ListLength(list, max);
	if (count == 0)
		return true;
	for (int i = 0; i < count; i++) {
		if (list[i] == value)
			return true;
	}
	return false;
}


// A compound type is in use when its first pair has a name, so an empty one ends the list even if
// others follow.
int
CompoundCount(const compound_type* types)
{
	int count = 0;
	while (count < kMaxCompoundTypes && types[count].pairs[0].name != NULL)
		count++;
	return count;
}


int
PairCount(const compound_type& type)
{
	int count = 0;
	while (count < kMaxPairs && type.pairs[count].name != NULL)
		count++;
	return count;
}


// Collects the flattened bytes in a growing buffer. Its methods mirror those of Reader, and the
// two must change together.
class Writer {
public:
	void Word(uint32 value)
	{
		uint8 bytes[4];
		PutLE32(bytes, value);
		fData.insert(fData.end(), bytes, bytes + 4);
	}

	void Text(const char* text)
	{
		// A NULL text is written like an empty one, so it comes back from Unflatten() as "" and
		// not as NULL. The text "ab" takes 6 bytes: the length 2 in four bytes, then the two
		// letters.
		size_t length = text != NULL ? strlen(text) : 0;
		Word((uint32)length);
		fData.insert(fData.end(), text, text + length);
	}

	void List(const uint32* list, int max)
	{
		// The end mark is not written: {5, 7, 0} becomes the three words 2, 5 and 7.
		int count = ListLength(list, max);
		Word(count);
		for (int i = 0; i < count; i++)
			Word(list[i]);
	}

	std::vector<uint8>& Data() { return fData; }

private:
	std::vector<uint8> fData;
};


// Walks through untrusted-length input, checking the remaining size before each read. After a
// method returns false, part of the value may have been consumed, so the caller has to give up on
// the whole buffer.
class Reader {
public:
	Reader(const uint8* data, size_t size) : fData(data), fSize(size) {}

	bool Word(uint32* value)
	{
		if (fSize < 4)
			return false;
		*value = GetLE32(fData);
		fData += 4;
		fSize -= 4;
		return true;
	}

	bool Text(char** text)
	{
		uint32 length;
		// The length is compared with the remaining bytes before memchr() looks at them. A zero
		// byte inside the text is refused because the C string would end there and lose the rest.
		if (!Word(&length) || length > fSize
			|| memchr(fData, '\0', length) != NULL)
			return false;
		*text = strndup((const char*)fData, length);
		// The copy belongs to the caller and must be released with free().
		if (*text == NULL)
			return false;
		fData += length;
		fSize -= length;
		return true;
	}

	bool List(uint32* list, int max)
	{
		uint32 count;
		// A larger count would write past the end of the caller's array.
		if (!Word(&count) || count > (uint32)max)
			return false;
		for (uint32 i = 0; i < count; i++) {
			// A stored 0 would act as the end mark and hide the items after it. The real end mark
			// comes from the array, which the caller has zeroed.
			if (!Word(&list[i]) || list[i] == 0)
				return false;
		}
		return true;
	}

	size_t Remaining() const { return fSize; }

private:
	const uint8*	fData;
	size_t			fSize;
};


// The order of the calls here is the format itself, and Unflatten() reads in the same order.
// FlattenedSize() and Flatten() share this function, so their sizes agree for an unchanged table.
void
Serialize(const property_info* properties, int32 propertyCount,
	const value_info* values, int32 valueCount, Writer& writer)
{
	writer.Word(propertyCount);
	for (int32 i = 0; i < propertyCount; i++) {
		const property_info& property = properties[i];
		writer.Text(property.name);
		writer.List(property.commands, kMaxListItems);
		writer.List(property.specifiers, kMaxListItems);
		writer.Text(property.usage);
		writer.Word(property.extra_data);
		writer.List(property.types, kMaxListItems);
		int compounds = CompoundCount(property.ctypes);
		writer.Word(compounds);
		for (int j = 0; j < compounds; j++) {
			int pairs = PairCount(property.ctypes[j]);
			writer.Word(pairs);
			for (int k = 0; k < pairs; k++) {
				writer.Text(property.ctypes[j].pairs[k].name);
				writer.Word(property.ctypes[j].pairs[k].type);
			}
		}
	}
	writer.Word(valueCount);
	for (int32 i = 0; i < valueCount; i++) {
		writer.Text(values[i].name);
		writer.Word(values[i].value);
		writer.Word(values[i].kind);
		writer.Text(values[i].usage);
		writer.Word(values[i].extra_data);
	}
}


// Texts are released with free() and the array with delete[], so a table handed over for ownership
// must have been made that way. Entries that were not filled in are fine as long as their pointers
// are NULL.
void
FreeProperties(property_info* properties, int32 count)
{
	if (properties == NULL)
		return;
	for (int32 i = 0; i < count; i++) {
		free((char*)properties[i].name);
		free((char*)properties[i].usage);
		// Goes through every place instead of stopping at the first NULL name, so that a partly
		// read property is released in full.
		for (int j = 0; j < kMaxCompoundTypes; j++) {
			for (int k = 0; k < kMaxPairs; k++)
				free((char*)properties[i].ctypes[j].pairs[k].name);
		}
	}
	delete[] properties;
}


void
FreeValues(value_info* values, int32 count)
{
	if (values == NULL)
		return;
	for (int32 i = 0; i < count; i++) {
		free((char*)values[i].name);
		free((char*)values[i].usage);
	}
	delete[] values;
}

}


BPropertyInfo::BPropertyInfo(property_info* properties, value_info* values,
	bool freeOnDelete)
	:
	fProperties(properties),
	fValues(values),
	fPropertyCount(0),
	fValueCount(0),
	fOwnsTables(freeOnDelete)
{
	// Tables end with an entry whose name is NULL; a missing table counts as empty.
	while (fProperties != NULL && fProperties[fPropertyCount].name != NULL)
		fPropertyCount++;
	while (fValues != NULL && fValues[fValueCount].name != NULL)
		fValueCount++;
}


BPropertyInfo::~BPropertyInfo()
{
	_FreeTables();
}


void
BPropertyInfo::_FreeTables()
{
	// Tables that are not owned are merely forgotten. The members are reset either way, so that
	// Unflatten() can put new tables in their place.
	if (fOwnsTables) {
		FreeProperties(fProperties, fPropertyCount);
		FreeValues(fValues, fValueCount);
	}
	fProperties = NULL;
	fValues = NULL;
	fPropertyCount = 0;
	fValueCount = 0;
	fOwnsTables = false;
}


// Returns the first entry that fits, or -1. A name may have several entries: if entry 0 allows
// just B_GET_PROPERTY and entry 1 just B_COUNT_PROPERTIES, a count message with index 0 gets 1.
// With index 1 the commands are not looked at, and the result is 0.
int32
BPropertyInfo::FindMatch(BMessage* message, int32 index, BMessage* specifier,
	int32 form, const char* property, void* data) const
{
	(void)specifier;
	if (property == NULL)
		return -1;
	for (int32 i = 0; i < fPropertyCount; i++) {
		const property_info& info = fProperties[i];
		// Names match without regard to case. A mismatch in name, form or command moves on to the
		// next entry.
		if (strcasecmp(info.name, property) != 0)
			continue;
		if (!ListAllows(info.specifiers, kMaxListItems, (uint32)form))
			continue;
		// The command concerns the last property only.
		if (index == 0 && message != NULL
			&& !ListAllows(info.commands, kMaxListItems, message->what))
			continue;
		// "data" must point to a uint32; it is left alone when nothing matches.
		if (data != NULL)
			*(uint32*)data = info.extra_data;
		return i;
	}
	return -1;
}


bool
BPropertyInfo::IsFixedSize() const
{
	return false;
}


type_code
BPropertyInfo::TypeCode() const
{
	return B_PROPERTY_INFO_TYPE;
}


ssize_t
BPropertyInfo::FlattenedSize() const
{
	// Serializes the tables in full just to count the bytes, so this costs about as much as
	// flattening.
	Writer writer;
	Serialize(fProperties, fPropertyCount, fValues, fValueCount, writer);
	return (ssize_t)writer.Data().size();
}


status_t
BPropertyInfo::Flatten(void* buffer, ssize_t size) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	Writer writer;
	try {
		Serialize(fProperties, fPropertyCount, fValues, fValueCount, writer);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	// Checked before copying, so a buffer that is too small is left unchanged.
	if (size < (ssize_t)writer.Data().size())
		return B_BAD_VALUE;
	memcpy(buffer, writer.Data().data(), writer.Data().size());
	return B_OK;
}


bool
BPropertyInfo::AllowsTypeCode(type_code code) const
{
	return code == B_PROPERTY_INFO_TYPE;
}


// Builds new tables from the bytes and swaps them in once everything has been read, so a failure
// leaves the current tables as they were.
status_t
BPropertyInfo::Unflatten(type_code code, const void* buffer, ssize_t size)
{
	if (code != B_PROPERTY_INFO_TYPE || buffer == NULL || size < 0)
		return B_BAD_TYPE;
	Reader reader((const uint8*)buffer, size);

	// Every property takes at least 28 bytes and every value 20: counts
	// beyond what the bytes can hold are refused before anything is made.
	uint32 propertyCount;
	// The 28 bytes are seven words: two text lengths, three list counts, the extra data and the
	// compound count. With 56 bytes left, a count of 3 is refused.
	if (!reader.Word(&propertyCount) || propertyCount > reader.Remaining() / 28)
		return B_BAD_VALUE;
	// The extra entry is the end mark with a NULL name. The parentheses zero the array, which ends
	// short lists and lets FreeProperties() run over entries not yet read.
	property_info* properties
		= new(std::nothrow) property_info[propertyCount + 1]();
	if (properties == NULL)
		return B_NO_MEMORY;
	value_info* values = NULL;
	uint32 valueCount = 0;
	bool good = true;
	uint32 made = 0;
	for (; good && made < propertyCount; made++) {
		property_info& property = properties[made];
		char* name = NULL;
		char* usage = NULL;
		uint32 compounds = 0;
		good = reader.Text(&name);
		// Stored even if reading failed, so that the cleanup finds whatever was allocated. Once
		// "good" is false, the chained reads below are skipped.
		property.name = name;
		good = good && reader.List(property.commands, kMaxListItems)
			&& reader.List(property.specifiers, kMaxListItems)
			&& reader.Text(&usage);
		property.usage = usage;
		good = good && reader.Word(&property.extra_data)
			&& reader.List(property.types, kMaxListItems)
			&& reader.Word(&compounds) && compounds <= kMaxCompoundTypes;
		for (uint32 j = 0; good && j < compounds; j++) {
			uint32 pairs;
			// A compound type without pairs is refused, since CompoundCount() would take it for
			// the end of the list.
			good = reader.Word(&pairs) && pairs >= 1 && pairs <= kMaxPairs;
			for (uint32 k = 0; good && k < pairs; k++) {
				char* pairName = NULL;
				good = reader.Text(&pairName);
				properties[made].ctypes[j].pairs[k].name = pairName;
				good = good && reader.Word(&property.ctypes[j].pairs[k].type);
			}
		}
	}
	// A value takes at least five words, which gives the 20. On refusal "values" is still NULL,
	// and FreeValues() then ignores the count.
	if (good && (!reader.Word(&valueCount)
			|| valueCount > reader.Remaining() / 20))
		good = false;
	if (good) {
		values = new(std::nothrow) value_info[valueCount + 1]();
		good = values != NULL;
	}
	for (uint32 i = 0; good && i < valueCount; i++) {
		char* name = NULL;
		char* usage = NULL;
		uint32 kind = 0;
		good = reader.Text(&name);
		values[i].name = name;
		// The kind is range-checked as a plain number before it is turned into the enum.
		good = good && reader.Word(&values[i].value) && reader.Word(&kind)
			&& kind <= B_TYPE_CODE_KIND && reader.Text(&usage);
		values[i].usage = usage;
		values[i].kind = (value_kind)kind;
		good = good && reader.Word(&values[i].extra_data);
	}
	// Left-over bytes mean that the data does not have this format.
	if (good && reader.Remaining() != 0)
		good = false;
	if (!good) {
		FreeProperties(properties, propertyCount);
		FreeValues(values, valueCount);
		return B_BAD_VALUE;
	}

	// Pointers obtained earlier from Properties() or Values() become invalid here if the old
	// tables were owned.
	_FreeTables();
	fProperties = properties;
	fValues = values;
	fPropertyCount = propertyCount;
	fValueCount = valueCount;
	fOwnsTables = true;
	return B_OK;
}


const property_info*
BPropertyInfo::Properties() const
{
	return fProperties;
}


const value_info*
BPropertyInfo::Values() const
{
	return fValues;
}


int32
BPropertyInfo::CountProperties() const
{
	return fPropertyCount;
}


int32
BPropertyInfo::CountValues() const
{
	return fValueCount;
}


static void
PrintCodes(const char* label, const uint32* list)
{
	printf("    %s:", label);
	for (int i = 0; i < kMaxListItems && list[i] != 0; i++) {
		uint32 code = list[i];
		// A code with a non-zero top byte is shown as four characters, a smaller one as a number:
		// 0x41424344 prints as 'ABCD' and 5 as 5.
		if (code > 0xffffff)
			printf(" '%c%c%c%c'", (char)(code >> 24), (char)(code >> 16),
				(char)(code >> 8), (char)code);
		else
			printf(" %u", (unsigned)code);
	}
	printf("\n");
}


void
BPropertyInfo::PrintToStream() const
{
	for (int32 i = 0; i < fPropertyCount; i++) {
		const property_info& property = fProperties[i];
		printf("property \"%s\"\n", property.name);
		PrintCodes("commands", property.commands);
		PrintCodes("specifiers", property.specifiers);
		PrintCodes("types", property.types);
		// The usage may be NULL in a table given to the constructor. After Unflatten() a missing
		// usage is an empty text, so its line is printed with nothing after the label.
		if (property.usage != NULL)
			printf("    usage: %s\n", property.usage);
	}
	for (int32 i = 0; i < fValueCount; i++) {
		printf("value \"%s\" = %u (%s)\n", fValues[i].name,
			(unsigned)fValues[i].value,
			fValues[i].kind == B_COMMAND_KIND ? "command" : "type code");
	}
	fflush(stdout);
}
