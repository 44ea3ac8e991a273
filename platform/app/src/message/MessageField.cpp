#include "MessageField.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <utility>

namespace BPrivate {

const uint64 MessageField::kEmpty = 0;

static const size_t kItemAlignment = 8;
// Offsets are kept in 32 bits; no field grows beyond this.
static const size_t kMaxFieldData = 0x7fffffff;
static const size_t kMaxItems = 0x7fffffff / sizeof(MessageField::Item);
static const size_t kFirstDataCapacity = 32;
static const size_t kFirstItemCapacity = 4;


MessageField::MessageField(const char* name, size_t length, type_code type,
	bool fixedSize)
	:
	fName(NULL),
	fData(NULL),
	fItems(NULL),
	fNameLength(0),
	fType(type),
	fCount(0),
	fItemCapacity(0),
	fDataEnd(0),
	fDataCapacity(0),
	fDataSize(0),
	fFlags((fixedSize ? kFixedSize : 0) | kOwnsValues)
{
	_SetName(name, length);
}


MessageField::MessageField(const MessageField& other)
	:
	fName(NULL),
	fData(NULL),
	fItems(NULL),
	fNameLength(0),
	fType(other.fType),
	fCount(0),
	fItemCapacity(0),
	fDataEnd(0),
	fDataCapacity(0),
	fDataSize(0),
	fFlags((other.fFlags & kFixedSize) | kOwnsValues)
{
	_SetName(other.Name(), other.fNameLength);
	// The store the values may be borrowed from is not the copy's.
	if (other.fCount > 0) {
		fItems = (Item*)malloc(other.fCount * sizeof(Item));
		fData = other.fDataEnd > 0 ? (uint8*)malloc(other.fDataEnd) : NULL;
		if (fItems == NULL || (fData == NULL && other.fDataEnd > 0)) {
			_FreeValues();
			_FreeName();
			throw std::bad_alloc();
		}
		memcpy(fItems, other.fItems, other.fCount * sizeof(Item));
		if (other.fDataEnd > 0)
			memcpy(fData, other.fData, other.fDataEnd);
		fCount = fItemCapacity = other.fCount;
		fDataEnd = fDataCapacity = other.fDataEnd;
		fDataSize = other.fDataSize;
	}
}


MessageField::MessageField(MessageField&& other) noexcept
	:
	fData(other.fData),
	fItems(other.fItems),
	fNameLength(other.fNameLength),
	fType(other.fType),
	fCount(other.fCount),
	fItemCapacity(other.fItemCapacity),
	fDataEnd(other.fDataEnd),
	fDataCapacity(other.fDataCapacity),
	fDataSize(other.fDataSize),
	fFlags(other.fFlags)
{
	memcpy(fShortName, other.fShortName, sizeof(fShortName));
	// What the other owned is ours now; it is left an empty field.
	other.fFlags = (other.fFlags & kFixedSize) | kOwnsValues | kInlineName;
	other.fShortName[0] = '\0';
	other.fNameLength = 0;
	other.fData = NULL;
	other.fItems = NULL;
	other.fCount = other.fItemCapacity = 0;
	other.fDataEnd = other.fDataCapacity = other.fDataSize = 0;
}


void
MessageField::_Free()
{
	_FreeValues();
	_FreeName();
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


MessageField&
MessageField::operator=(MessageField&& other) noexcept
{
	if (this != &other) {
		_Free();
		new(this) MessageField(std::move(other));
	}
	return *this;
}


bool
MessageField::_SameName(const char* name, size_t length) const
{
	return memcmp(Name(), name, length) == 0;
}


void
MessageField::SetName(const char* name)
{
	size_t length = strlen(name);
	// The new name may be this field's own (or a part of it): it is read
	// before the old one goes.
	char copy[kShortName];
	if (length < kShortName) {
		memcpy(copy, name, length);
		name = copy;
	}
	char* old = (fFlags & kOwnsName) != 0 ? const_cast<char*>(fName) : NULL;
	uint8 oldFlags = fFlags;
	fFlags &= ~(kOwnsName | kInlineName);
	try {
		_SetName(name, length);
	} catch (const std::bad_alloc&) {
		// The old name was left as it was.
		fFlags = oldFlags;
		throw;
	}
	free(old);
}


// The name of a new field (none was there before).
void
MessageField::_SetName(const char* name, size_t length)
{
	if (length < kShortName) {
		memcpy(fShortName, name, length);
		fShortName[length] = '\0';
		fFlags |= kInlineName;
	} else {
		char* owned = (char*)malloc(length + 1);
		if (owned == NULL)
			throw std::bad_alloc();
		memcpy(owned, name, length);
		owned[length] = '\0';
		fName = owned;
		fFlags |= kOwnsName;
	}
	fNameLength = (uint32)length;
}


void
MessageField::_FreeName()
{
	if ((fFlags & kOwnsName) != 0)
		free(const_cast<char*>(fName));
	fFlags &= ~(kOwnsName | kInlineName);
	fName = NULL;
}


void
MessageField::_FreeValues()
{
	if ((fFlags & kOwnsValues) != 0) {
		free(fData);
		free(fItems);
	}
	fData = NULL;
	fItems = NULL;
}


status_t
MessageField::_Own(size_t count, size_t size)
{
	bool owned = (fFlags & kOwnsValues) != 0;
	if (fCount > kMaxItems || count > kMaxItems - fCount
		|| size > kMaxFieldData)
		return B_NO_MEMORY;
	size_t itemsNeeded = fCount + count;
	size_t dataNeeded = fDataEnd + size + count * (kItemAlignment - 1);
	// Sizes are kept in 32 bits.
	if (dataNeeded > UINT32_MAX)
		return B_NO_MEMORY;
	if (owned && itemsNeeded <= fItemCapacity && dataNeeded <= fDataCapacity)
		return B_OK;

	// Owned buffers grow by half again at least, so that adding value
	// after value copies each only a few times.
	size_t itemCapacity = fItemCapacity;
	if (!owned || itemsNeeded > itemCapacity) {
		itemCapacity = std::max(itemsNeeded, kFirstItemCapacity);
		if (owned) {
			itemCapacity = std::max(itemCapacity,
				std::min<size_t>(fItemCapacity + fItemCapacity / 2, kMaxItems));
		}
	}
	size_t dataCapacity = fDataCapacity;
	if (!owned || dataNeeded > dataCapacity) {
		dataCapacity = std::max(dataNeeded, kFirstDataCapacity);
		if (owned) {
			dataCapacity = std::max(dataCapacity, std::min<size_t>(
				fDataCapacity + fDataCapacity / 2, kMaxFieldData));
		}
	}

	Item* items = fItems;
	if (itemCapacity != fItemCapacity || !owned) {
		items = (Item*)malloc(itemCapacity * sizeof(Item));
		if (items == NULL)
			return B_NO_MEMORY;
		if (fCount > 0)
			memcpy(items, fItems, fCount * sizeof(Item));
	}
	uint8* data = fData;
	if (dataCapacity != fDataCapacity || !owned) {
		data = (uint8*)malloc(dataCapacity);
		if (data == NULL) {
			if (items != fItems)
				free(items);
			return B_NO_MEMORY;
		}
		if (fDataEnd > 0)
			memcpy(data, fData, fDataEnd);
	}
	if (owned) {
		if (items != fItems)
			free(fItems);
		if (data != fData)
			free(fData);
	}
	fItems = items;
	fData = data;
	fItemCapacity = (uint32)itemCapacity;
	fDataCapacity = (uint32)dataCapacity;
	fFlags |= kOwnsValues;
	return B_OK;
}


status_t
MessageField::AddItem(const void* data, size_t size)
{
	const uint8* bytes = (const uint8*)data;
	if (size > 0 && (fFlags & kOwnsValues) != 0 && bytes >= fData
		&& bytes < fData + fDataEnd) {
		// A value of this very field: copied before its buffer moves.
		uint8* copy = (uint8*)malloc(size);
		if (copy == NULL)
			return B_NO_MEMORY;
		memcpy(copy, bytes, size);
		status_t status = AddItem(copy, size);
		free(copy);
		return status;
	}
	size_t offset = AlignUp(fDataEnd);
	if (size > kMaxFieldData || offset > kMaxFieldData - size)
		return B_NO_MEMORY;
	// Borrowed values stay where they are (the store outlives this call):
	// a value of this field that is added again is read from there.
	status_t status = _Own(1, size);
	if (status != B_OK)
		return status;
	if (size > 0)
		memcpy(fData + offset, data, size);
	fItems[fCount++] = Item{(uint32)offset, (uint32)size};
	fDataEnd = (uint32)(offset + size);
	fDataSize += (uint32)size;
	return B_OK;
}


status_t
MessageField::ReplaceItem(int32 index, const void* data, size_t size)
{
	if (index < 0 || (uint32)index >= fCount)
		return B_BAD_INDEX;
	const Item& item = fItems[index];
	if (item.size == size) {
		// In place, borrowed or not.
		if (size > 0)
			memmove(fData + item.offset, data, size);
		return B_OK;
	}
	if (size > kMaxFieldData || fDataEnd + size > kMaxFieldData)
		return B_NO_MEMORY;
	return _Rebuild(index, data, size);
}


status_t
MessageField::RemoveItem(int32 index)
{
	if (index < 0 || (uint32)index >= fCount)
		return B_BAD_INDEX;
	status_t status = _Rebuild(index, NULL, 0);
	if (status != B_OK)
		return status;
	memmove(fItems + index, fItems + index + 1,
		(fCount - index - 1) * sizeof(Item));
	fCount--;
	return B_OK;
}


status_t
MessageField::Reserve(size_t count, size_t size)
{
	return _Own(count, size);
}


// Lays the values out again in a buffer of the field's own, with the value
// at "skip" replaced (or left out when replacement is NULL; the caller then
// drops its item). The replacement may lie in the old buffer.
status_t
MessageField::_Rebuild(int32 skip, const void* replacement,
	size_t replacementSize)
{
	size_t capacity = std::max(fDataEnd + replacementSize
		+ fCount * (kItemAlignment - 1), kFirstDataCapacity);
	uint8* data = (uint8*)malloc(capacity);
	if (data == NULL)
		return B_NO_MEMORY;
	Item* items = fItems;
	if ((fFlags & kOwnsValues) == 0) {
		items = (Item*)malloc(std::max<size_t>(fCount, 1) * sizeof(Item));
		if (items == NULL) {
			free(data);
			return B_NO_MEMORY;
		}
		memcpy(items, fItems, fCount * sizeof(Item));
	}
	size_t end = 0;
	size_t total = 0;
	for (uint32 i = 0; i < fCount; i++) {
		Item& item = items[i];
		const uint8* source = fData + item.offset;
		size_t size = item.size;
		if ((int32)i == skip) {
			if (replacement == NULL) {
				item.offset = 0;
				item.size = 0;
				continue;
			}
			source = (const uint8*)replacement;
			size = replacementSize;
		}
		size_t offset = AlignUp(end);
		if (size > 0)
			memcpy(data + offset, source, size);
		item.offset = (uint32)offset;
		item.size = (uint32)size;
		end = offset + size;
		total += size;
	}
	if ((fFlags & kOwnsValues) != 0)
		free(fData);
	else
		fItemCapacity = std::max<uint32>(fCount, 1);
	fData = data;
	fItems = items;
	fDataEnd = (uint32)end;
	fDataCapacity = (uint32)capacity;
	fDataSize = (uint32)total;
	fFlags |= kOwnsValues;
	return B_OK;
}

}
