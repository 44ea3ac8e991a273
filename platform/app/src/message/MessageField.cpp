#include "MessageField.h"

#include <string.h>

namespace BPrivate {

const uint64 MessageField::kEmpty = 0;

static const size_t kItemAlignment = 8;
// Offsets are kept in 32 bits; no field grows beyond this.
static const size_t kMaxFieldData = 0x7fffffff;


MessageField::MessageField(const char* name, size_t length, type_code type,
	bool fixedSize)
	:
	fName(name, length),
	fType(type),
	fFixedSize(fixedSize),
	fLent(false),
	fDataSize(0),
	fLentData(NULL),
	fLentItems(NULL),
	fLentCount(0),
	fDataOffset(0),
	fItemsOffset(0)
{
}


MessageField::MessageField(const MessageField& other)
	:
	fName(other.fName),
	fType(other.fType),
	fFixedSize(other.fFixedSize),
	fLent(false),
	fDataSize(other.fDataSize),
	fData(other.fData),
	fItems(other.fItems),
	fLentData(NULL),
	fLentItems(NULL),
	fLentCount(0),
	fDataOffset(0),
	fItemsOffset(0)
{
	// The store the values are borrowed from is not the copy's.
	if (other.fLent) {
		fItems.assign(other.fLentItems, other.fLentItems + other.fLentCount);
		if (other.fLentCount > 0) {
			const Item& last = fItems.back();
			fData.assign(other.fLentData,
				other.fLentData + last.offset + last.size);
		}
	}
}


MessageField&
MessageField::operator=(const MessageField& other)
{
	if (this != &other) {
		MessageField copy(other);
		*this = std::move(copy);
	}
	return *this;
}


void
MessageField::LendAt(size_t dataOffset, size_t itemsOffset, uint32 count,
	size_t dataSize)
{
	fData.clear();
	fItems.clear();
	fLent = true;
	fLentData = NULL;
	fLentItems = NULL;
	fLentCount = count;
	fDataOffset = dataOffset;
	fItemsOffset = itemsOffset;
	fDataSize = dataSize;
}


void
MessageField::_Own()
{
	if (!fLent)
		return;
	fItems.assign(fLentItems, fLentItems + fLentCount);
	if (fLentCount > 0) {
		const Item& last = fItems.back();
		fData.assign(fLentData, fLentData + last.offset + last.size);
	}
	fLent = false;
	fLentData = NULL;
	fLentItems = NULL;
	fLentCount = 0;
}


status_t
MessageField::AddItem(const void* data, size_t size)
{
	// Borrowed values stay where they are: a value of this field that is
	// added again is read from there.
	_Own();
	size_t offset = AlignUp(fData.size());
	if (size > kMaxFieldData || offset > kMaxFieldData - size)
		return B_NO_MEMORY;
	const uint8* bytes = (const uint8*)data;
	if (size > 0 && bytes >= fData.data()
		&& bytes < fData.data() + fData.size()) {
		// A value of this very field: copy it before the buffer moves.
		std::vector<uint8> copy(bytes, bytes + size);
		return AddItem(copy.data(), size);
	}
	fData.resize(offset + size);
	if (size > 0)
		memcpy(fData.data() + offset, data, size);
	fItems.push_back(Item{(uint32)offset, (uint32)size});
	fDataSize += size;
	return B_OK;
}


status_t
MessageField::ReplaceItem(int32 index, const void* data, size_t size)
{
	if (index < 0 || index >= CountItems())
		return B_BAD_INDEX;
	const Item& item = _Items()[index];
	if (item.size == size) {
		if (size > 0)
			memmove(_Bytes() + item.offset, data, size);
		return B_OK;
	}
	_Own();
	if (size > kMaxFieldData || fData.size() + size > kMaxFieldData)
		return B_NO_MEMORY;
	_Rebuild(index, data, size);
	return B_OK;
}


void
MessageField::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return;
	_Own();
	_Rebuild(index, NULL, 0);
	fItems.erase(fItems.begin() + index);
}


void
MessageField::Reserve(size_t count, size_t size)
{
	_Own();
	fItems.reserve(fItems.size() + count);
	fData.reserve(fData.size() + size + count * (kItemAlignment - 1));
}


// Lays the values out again, with the value at "skip" replaced (or left
// out when replacement is NULL; the caller then drops its item).
void
MessageField::_Rebuild(int32 skip, const void* replacement,
	size_t replacementSize)
{
	std::vector<uint8> data;
	data.reserve(fData.size() + replacementSize);
	size_t total = 0;
	for (int32 i = 0; i < CountItems(); i++) {
		Item& item = fItems[i];
		const uint8* source = fData.data() + item.offset;
		size_t size = item.size;
		if (i == skip) {
			if (replacement == NULL) {
				item.offset = 0;
				item.size = 0;
				continue;
			}
			source = (const uint8*)replacement;
			size = replacementSize;
		}
		size_t offset = AlignUp(data.size());
		data.resize(offset + size);
		if (size > 0)
			memcpy(data.data() + offset, source, size);
		item.offset = (uint32)offset;
		item.size = (uint32)size;
		total += size;
	}
	fData.swap(data);
	fDataSize = total;
}

}
