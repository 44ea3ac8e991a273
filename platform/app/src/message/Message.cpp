// Fields of a message: adding, finding, replacing and removing values.
#include <Message.h>

#include <Flattenable.h>
#include <Messenger.h>
#include <String.h>

#include <string.h>

#include <new>

#include "MessageData.h"
#include "MessageFormat.h"
#include "../messaging/Tokens.h"

using BPrivate::MessageData;
using BPrivate::MessageField;


BMessage::BMessage()
	:
	what(0),
	fData(new MessageData)
{
}


BMessage::BMessage(uint32 command)
	:
	what(command),
	fData(new MessageData)
{
}


// The data object is created first because the assignment writes into an existing one.
BMessage::BMessage(const BMessage& other)
	:
	what(other.what),
	fData(new MessageData)
{
	*this = other;
}


// Replaces the contents with a deep copy. Running out of memory is not reported: the message then
// has the new command and delivery details but no fields.
BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this == &other)
		return *this;
	what = other.what;
	try {
		fData->fields = other.fData->fields;
		// Copied fields have values of their own.
		fData->store.reset();
		// The name index still describes the old fields and has to follow the new ones.
		fData->RebuildIndex();
	} catch (const std::bad_alloc&) {
		// Out of memory: the copy is left without fields.
		fData->ClearFields();
	}
	// These are copied even when the fields had to be dropped above.
	fData->currentSpecifier = other.fData->currentSpecifier;
	fData->wasDropped = other.fData->wasDropped;
	fData->dropPoint = other.fData->dropPoint;
	fData->dropOffset = other.fData->dropOffset;
	fData->delivery.CopyFrom(other.fData->delivery);
	return *this;
}


// #pragma mark - Information


status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	// The index counts only fields of the requested type, in stored order. With the fields int32
	// a, string b and int32 c, asking for B_INT32_TYPE at index 1 finds c.
	if (index < 0)
		return B_BAD_INDEX;
	bool typeSeen = false;
	int32 seen = 0;
	for (const MessageField& field : fData->fields) {
		if (typeRequested != B_ANY_TYPE && field.Type() != typeRequested)
			continue;
		typeSeen = true;
		if (seen++ != index)
			continue;
		// This is the field's own name with the const cast away, not a copy; the caller must
		// neither free nor change it.
		if (nameFound != NULL)
			*nameFound = const_cast<char*>(field.Name());
		if (typeFound != NULL)
			*typeFound = field.Type();
		if (countFound != NULL)
			*countFound = field.CountItems();
		return B_OK;
	}
	// B_BAD_TYPE is kept for a specific type that no field has. An index past the end, or any
	// index into an empty message asked with B_ANY_TYPE, gives B_BAD_INDEX.
	return typeSeen || typeRequested == B_ANY_TYPE ? B_BAD_INDEX : B_BAD_TYPE;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	int32* countFound) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = fData->Find(name);
	if (field == NULL) {
		// A missing name sets the count to 0 but leaves typeFound untouched, so the type is
		// meaningful only on B_OK.
		if (countFound != NULL)
			*countFound = 0;
		return B_NAME_NOT_FOUND;
	}
	if (typeFound != NULL)
		*typeFound = field->Type();
	if (countFound != NULL)
		*countFound = field->CountItems();
	return B_OK;
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound,
	bool* fixedSize) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = fData->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (typeFound != NULL)
		*typeFound = field->Type();
	// The flag belongs to the field and was settled when its first value was added. On failure
	// neither output is written.
	if (fixedSize != NULL)
		*fixedSize = field->IsFixedSize();
	return B_OK;
}


// Counts fields, not values: a name holding three values counts once.
int32
BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return (int32)fData->fields.size();
	int32 count = 0;
	for (const MessageField& field : fData->fields) {
		if (field.Type() == type)
			count++;
	}
	return count;
}


bool
BMessage::IsEmpty() const
{
	return fData->fields.empty();
}


// The kits' own commands look like '_ABC'.
bool
BMessage::IsSystem() const
{
	char first = (char)(what >> 24);
	if (first != '_')
		return false;
	// Checks the lower three bytes from high to low. '_AB1' passes at shifts 16 and 8 and fails at
	// 0, as '1' is not a capital letter.
	for (int shift = 16; shift >= 0; shift -= 8) {
		char c = (char)(what >> shift);
		if (c < 'A' || c > 'Z')
			return false;
	}
	return true;
}


status_t
BMessage::Rename(const char* oldName, const char* newName)
{
	if (oldName == NULL || newName == NULL)
		return B_BAD_VALUE;
	int32 i = fData->IndexOf(oldName);
	if (i < 0)
		return B_NAME_NOT_FOUND;
	// Needed for more than speed: with equal names the field found as existing would be the
	// renamed one itself, and it would be erased below. Coming after the lookup, it still reports
	// a missing name as an error.
	if (strcmp(oldName, newName) == 0)
		return B_OK;
	// A field of the new name gives way, as an Add would have found it.
	int32 existing = fData->IndexOf(newName);
	try {
		// Renamed before the erase, while i is still right. With i at 3 and the existing field at
		// 1, erasing first would move the renamed field to 2.
		fData->fields[i].SetName(newName);
		if (existing >= 0)
			fData->fields.erase(fData->fields.begin() + existing);
		// Both a name and the positions behind the erased field may have changed, so the index is
		// built anew.
		fData->RebuildIndex();
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}


// #pragma mark - Adding


status_t
BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool isFixedSize, int32 numItems)
{
	// A null pointer is accepted only for an empty value.
	if (name == NULL || numBytes < 0 || (data == NULL && numBytes > 0))
		return B_BAD_VALUE;
	// Checked before the field is looked up or made, so a rejected value does not leave an empty
	// field behind.
	if (!BPrivate::IsValidValue(type, data, numBytes))
		return B_BAD_VALUE;

	try {
		MessageField* field = fData->Find(name);
		if (field == NULL) {
			// The type and the fixed-size flag are settled here by the first value; for later
			// values isFixedSize and numItems are ignored.
			field = fData->Add(name, strlen(name), type, isFixedSize);
			// Only a hint: adding finds room of its own when this fails.
			if (numItems > 1)
				field->Reserve(numItems, (size_t)numItems * numBytes);
		} else {
			if (field->Type() != type)
				return B_BAD_TYPE;
			// Values of a fixed-size field must all be as long as the first: a field of 4-byte
			// values refuses one of 8 bytes. Fields of variable size skip this test.
			size_t size = 0;
			if (field->IsFixedSize() && field->ItemAt(0, &size) != NULL
				&& size != (size_t)numBytes)
				return B_BAD_VALUE;
		}
		return field->AddItem(data, numBytes);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}


// Shared by the typed adders whose values have one set size; it marks a new field as fixed-size.
status_t
BMessage::_AddFixed(const char* name, type_code type, const void* data,
	size_t size)
{
	return AddData(name, type, data, size, true);
}


status_t
BMessage::AddRect(const char* name, BRect rect)
{
	// Written as four floats in the order left, top, right, bottom, which FindRect and ReplaceRect
	// rely on too, rather than as the bytes of the object.
	float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return _AddFixed(name, B_RECT_TYPE, values, sizeof(values));
}


status_t
BMessage::AddPoint(const char* name, BPoint point)
{
	float values[2] = {point.x, point.y};
	return _AddFixed(name, B_POINT_TYPE, values, sizeof(values));
}


status_t
BMessage::AddColor(const char* name, rgb_color color)
{
	// One byte per channel in the order red, green, blue, alpha; FindColor reads them back in the
	// same order.
	uint8 values[4] = {color.red, color.green, color.blue, color.alpha};
	return _AddFixed(name, B_RGB_COLOR_TYPE, values, sizeof(values));
}


status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		string = "";
	// The terminating zero is stored with the text, so "abc" takes 4 bytes and a null string,
	// treated as empty, takes 1. FindString hands out the stored bytes directly and depends on
	// that zero.
	return AddData(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}


status_t
BMessage::AddString(const char* name, const BString& string)
{
	return AddString(name, string.String());
}


status_t
BMessage::AddInt8(const char* name, int8 value)
{
	return _AddFixed(name, B_INT8_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddInt16(const char* name, int16 value)
{
	return _AddFixed(name, B_INT16_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddInt32(const char* name, int32 value)
{
	return _AddFixed(name, B_INT32_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddInt64(const char* name, int64 value)
{
	return _AddFixed(name, B_INT64_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddBool(const char* name, bool value)
{
	// Stored as one byte of 0 or 1, whatever size the compiler gives a bool.
	uint8 byte = value ? 1 : 0;
	return _AddFixed(name, B_BOOL_TYPE, &byte, sizeof(byte));
}


status_t
BMessage::AddFloat(const char* name, float value)
{
	return _AddFixed(name, B_FLOAT_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddDouble(const char* name, double value)
{
	return _AddFixed(name, B_DOUBLE_TYPE, &value, sizeof(value));
}


status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	// Stores the address itself, not what it points to; the message takes no ownership and the
	// target must outlive its use.
	return _AddFixed(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}


// Stores a flattened copy, so later changes to the given message do not show up in this one.
status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	// A negative size is an error code and is passed on as the status.
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	try {
		std::vector<char> buffer(size);
		status_t status = message->Flatten(buffer.data(), size);
		if (status != B_OK)
			return status;
		return AddData(name, B_MESSAGE_TYPE, buffer.data(), size, false);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}


// Flattens the object and adds the bytes under the object's own type code. That code must equal
// the type of a field already there, or AddData refuses the value.
status_t
BMessage::AddFlat(const char* name, BFlattenable* object, int32 numItems)
{
	if (object == NULL)
		return B_BAD_VALUE;
	ssize_t size = object->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	try {
		// At least one byte is allocated, so that an object of size 0 still gets a valid buffer
		// pointer; the size passed on remains 0.
		std::vector<char> buffer(size > 0 ? size : 1);
		status_t status = object->Flatten(buffer.data(), size);
		if (status != B_OK)
			return status;
		return AddData(name, object->TypeCode(), buffer.data(), size,
			object->IsFixedSize(), numItems);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}


// #pragma mark - Removing


status_t
BMessage::RemoveData(const char* name, int32 index)
{
	if (name == NULL)
		return B_BAD_VALUE;
	int32 i = fData->IndexOf(name);
	if (i < 0)
		return B_NAME_NOT_FOUND;
	MessageField& field = fData->fields[i];
	// Tested before the count is looked at, so a wrong index on a field with a single value does
	// not remove that field.
	if (index < 0 || index >= field.CountItems())
		return B_BAD_INDEX;
	// The last value takes the whole field with it, so the name is no longer found and can later
	// be added with another type.
	if (field.CountItems() > 1)
		return field.RemoveItem(index);
	try {
		fData->Remove(i);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}


status_t
BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	int32 i = fData->IndexOf(name);
	if (i < 0)
		return B_NAME_NOT_FOUND;
	fData->Remove(i);
	return B_OK;
}


// Removes the fields only; what keeps its value.
status_t
BMessage::MakeEmpty()
{
	fData->ClearFields();
	return B_OK;
}


// #pragma mark - Finding


status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** data, ssize_t* numBytes) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = fData->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	// B_ANY_TYPE accepts the field whatever it holds; the caller then has to know how to read the
	// bytes.
	if (type != B_ANY_TYPE && field->Type() != type)
		return B_BAD_TYPE;
	size_t size = 0;
	const void* item = field->ItemAt(index, &size);
	// The range check is left to ItemAt, whose null result stands for an index without a value.
	if (item == NULL)
		return B_BAD_INDEX;
	// The pointer leads to the value held by the field, so it is good only as long as the message
	// is left unchanged. Either output may be null, which HasData uses to test for a value without
	// fetching it.
	if (data != NULL)
		*data = item;
	if (numBytes != NULL)
		*numBytes = (ssize_t)size;
	return B_OK;
}


status_t
BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}


// Copies one value of an exactly known size out of the message; the typed finders build on it.
status_t
BMessage::_FindFixed(const char* name, type_code type, int32 index,
	void* data, size_t size) const
{
	const void* item;
	ssize_t itemSize;
	status_t status = FindData(name, type, index, &item, &itemSize);
	if (status != B_OK)
		return status;
	// Guards the copy below: a value tagged B_INT32_TYPE but 8 bytes long is refused instead of
	// overrunning a 4-byte variable.
	if ((size_t)itemSize != size)
		return B_BAD_VALUE;
	// Copied bytewise, as the stored value need not be aligned for its type.
	memcpy(data, item, size);
	return B_OK;
}


status_t
BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	// The floats land in a local array first, so rect is untouched on failure. With a null rect
	// the call only tells whether a proper value is there.
	float values[4];
	status_t status = _FindFixed(name, B_RECT_TYPE, index, values,
		sizeof(values));
	if (status == B_OK && rect != NULL)
		rect->Set(values[0], values[1], values[2], values[3]);
	return status;
}


status_t
BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}


status_t
BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	float values[2];
	status_t status = _FindFixed(name, B_POINT_TYPE, index, values,
		sizeof(values));
	if (status == B_OK && point != NULL)
		point->Set(values[0], values[1]);
	return status;
}


status_t
BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}


status_t
BMessage::FindColor(const char* name, int32 index, rgb_color* color) const
{
	uint8 values[4];
	status_t status = _FindFixed(name, B_RGB_COLOR_TYPE, index, values,
		sizeof(values));
	if (status == B_OK && color != NULL)
		color->set_to(values[0], values[1], values[2], values[3]);
	return status;
}


status_t
BMessage::FindColor(const char* name, rgb_color* color) const
{
	return FindColor(name, 0, color);
}


status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	// Hands out a pointer into the message, which the caller must not free and which ends with the
	// field. The BString variant gives the caller a string of its own instead.
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	if (string != NULL)
		*string = (const char*)data;
	return B_OK;
}


status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}


status_t
BMessage::FindString(const char* name, int32 index, BString* string) const
{
	const char* text;
	status_t status = FindString(name, index, &text);
	// On failure the string keeps its former text.
	if (status == B_OK && string != NULL)
		string->SetTo(text);
	return status;
}


status_t
BMessage::FindString(const char* name, BString* string) const
{
	return FindString(name, 0, string);
}


// Defines a finder with an index and a shorter one for index 0. The value is read into a local
// first, so the caller's variable changes only on success, and a null pointer is allowed.
#define FIND_FIXED(Name, Type, TypeCode) \
	status_t \
	BMessage::Find##Name(const char* name, int32 index, Type* value) const \
	{ \
		Type found; \
		status_t status = _FindFixed(name, TypeCode, index, &found, \
			sizeof(found)); \
		if (status == B_OK && value != NULL) \
			*value = found; \
		return status; \
	} \
	\
	status_t \
	BMessage::Find##Name(const char* name, Type* value) const \
	{ \
		return Find##Name(name, 0, value); \
	}

// Each type must be as wide as the values stored under its code, since _FindFixed demands an exact
// match. Bool is handled separately because its stored byte has to be converted.
FIND_FIXED(Int8, int8, B_INT8_TYPE)
FIND_FIXED(Int16, int16, B_INT16_TYPE)
FIND_FIXED(Int32, int32, B_INT32_TYPE)
FIND_FIXED(Int64, int64, B_INT64_TYPE)
FIND_FIXED(Float, float, B_FLOAT_TYPE)
FIND_FIXED(Double, double, B_DOUBLE_TYPE)
FIND_FIXED(Pointer, void*, B_POINTER_TYPE)

#undef FIND_FIXED


status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	uint8 byte;
	status_t status = _FindFixed(name, B_BOOL_TYPE, index, &byte,
		sizeof(byte));
	// Any byte other than 0 reads as true, so a 2 put in through AddData counts as true.
	if (status == B_OK && value != NULL)
		*value = byte != 0;
	return status;
}


status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}


// Rebuilds the nested message from its flattened bytes into the caller's object. Lookup errors
// come first; after that the status is whatever Unflatten returns.
status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// Without a target this confirms only that a value exists, not that it can be unflattened.
	if (message == NULL)
		return B_OK;
	return message->Unflatten((const char*)data, size);
}


status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}


status_t
BMessage::FindFlat(const char* name, int32 index, BFlattenable* object) const
{
	if (name == NULL || object == NULL)
		return B_BAD_VALUE;
	const MessageField* field = fData->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	// The object decides which types it can read, so the field's type need not equal its TypeCode.
	if (!object->AllowsTypeCode(field->Type()))
		return B_BAD_TYPE;
	size_t size;
	const void* data = field->ItemAt(index, &size);
	if (data == NULL)
		return B_BAD_INDEX;
	// The field's real type is passed along, so an object that accepts several can tell which one
	// it was given.
	return object->Unflatten(field->Type(), data, size);
}


status_t
BMessage::FindFlat(const char* name, BFlattenable* object) const
{
	return FindFlat(name, 0, object);
}


// #pragma mark - Replacing


status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index,
	const void* data, ssize_t numBytes)
{
	if (name == NULL || numBytes < 0 || (data == NULL && numBytes > 0))
		return B_BAD_VALUE;
	// Replacing does not create anything: the name and the value at that index must already exist.
	MessageField* field = fData->Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	// With B_ANY_TYPE the field keeps its type and only the bytes change.
	if (type != B_ANY_TYPE && field->Type() != type)
		return B_BAD_TYPE;
	size_t size;
	if (field->ItemAt(index, &size) == NULL)
		return B_BAD_INDEX;
	// Compared with the value being replaced. A string field is of variable size when made by
	// AddString, so there "ab" may become "abcdef".
	if (field->IsFixedSize() && size != (size_t)numBytes)
		return B_BAD_VALUE;
	// Uses the field's type rather than the argument, which may be B_ANY_TYPE and would say
	// nothing about what the bytes must look like.
	if (!BPrivate::IsValidValue(field->Type(), data, numBytes))
		return B_BAD_VALUE;
	try {
		return field->ReplaceItem(index, data, numBytes);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}


status_t
BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}


// Passes no fixed-size flag, unlike _AddFixed, because the existing field already has its own.
status_t
BMessage::_ReplaceFixed(const char* name, type_code type, int32 index,
	const void* data, size_t size)
{
	return ReplaceData(name, type, index, data, size);
}


status_t
BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	// Must keep the layout that AddRect writes: left, top, right, bottom.
	float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return _ReplaceFixed(name, B_RECT_TYPE, index, values, sizeof(values));
}


status_t
BMessage::ReplaceRect(const char* name, BRect rect)
{
	return ReplaceRect(name, 0, rect);
}


status_t
BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	float values[2] = {point.x, point.y};
	return _ReplaceFixed(name, B_POINT_TYPE, index, values, sizeof(values));
}


status_t
BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}


status_t
BMessage::ReplaceColor(const char* name, int32 index, rgb_color color)
{
	uint8 values[4] = {color.red, color.green, color.blue, color.alpha};
	return _ReplaceFixed(name, B_RGB_COLOR_TYPE, index, values,
		sizeof(values));
}


status_t
BMessage::ReplaceColor(const char* name, rgb_color color)
{
	return ReplaceColor(name, 0, color);
}


status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	// Null becomes an empty string, as in AddString, so the old value is replaced by a single zero
	// byte and not removed.
	if (string == NULL)
		string = "";
	return ReplaceData(name, B_STRING_TYPE, index, string,
		strlen(string) + 1);
}


status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}


status_t
BMessage::ReplaceString(const char* name, int32 index, const BString& string)
{
	return ReplaceString(name, index, string.String());
}


status_t
BMessage::ReplaceString(const char* name, const BString& string)
{
	return ReplaceString(name, 0, string.String());
}


// Defines the replacer with an index and the one for index 0. The value is a parameter, so its
// address stays good for the whole call, in which the bytes are taken over.
#define REPLACE_FIXED(Name, Type, TypeCode) \
	status_t \
	BMessage::Replace##Name(const char* name, int32 index, Type value) \
	{ \
		return _ReplaceFixed(name, TypeCode, index, &value, sizeof(value)); \
	} \
	\
	status_t \
	BMessage::Replace##Name(const char* name, Type value) \
	{ \
		return Replace##Name(name, 0, value); \
	}

// The widths must match those of the adders, or ReplaceData refuses the value in a fixed-size
// field. Pointer takes a const void* here, as AddPointer does.
REPLACE_FIXED(Int8, int8, B_INT8_TYPE)
REPLACE_FIXED(Int16, int16, B_INT16_TYPE)
REPLACE_FIXED(Int32, int32, B_INT32_TYPE)
REPLACE_FIXED(Int64, int64, B_INT64_TYPE)
REPLACE_FIXED(Float, float, B_FLOAT_TYPE)
REPLACE_FIXED(Double, double, B_DOUBLE_TYPE)
REPLACE_FIXED(Pointer, const void*, B_POINTER_TYPE)

#undef REPLACE_FIXED


status_t
BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	// The same one-byte form that AddBool stores; another width would fail the fixed-size test.
	uint8 byte = value ? 1 : 0;
	return _ReplaceFixed(name, B_BOOL_TYPE, index, &byte, sizeof(byte));
}


status_t
BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}


status_t
BMessage::ReplaceMessage(const char* name, int32 index,
	const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	// The message is flattened before the name is looked up, so a flattening error is returned
	// even when there is no such field.
	ssize_t size = message->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	try {
		std::vector<char> buffer(size);
		status_t status = message->Flatten(buffer.data(), size);
		if (status != B_OK)
			return status;
		return ReplaceData(name, B_MESSAGE_TYPE, index, buffer.data(), size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}


status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}


// Stricter than FindFlat: the field's type must equal the object's TypeCode, and AllowsTypeCode is
// not asked.
status_t
BMessage::ReplaceFlat(const char* name, int32 index, BFlattenable* object)
{
	if (object == NULL)
		return B_BAD_VALUE;
	ssize_t size = object->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	try {
		// One spare byte for an object of size 0 keeps the buffer pointer valid, as in AddFlat.
		std::vector<char> buffer(size > 0 ? size : 1);
		status_t status = object->Flatten(buffer.data(), size);
		if (status != B_OK)
			return status;
		return ReplaceData(name, object->TypeCode(), index, buffer.data(),
			size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}


status_t
BMessage::ReplaceFlat(const char* name, BFlattenable* object)
{
	return ReplaceFlat(name, 0, object);
}


// #pragma mark - Testing


bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	// A missing name, another type and a bad index all come out as false; GetInfo or FindData
	// tells them apart.
	return FindData(name, type, index, NULL, NULL) == B_OK;
}


// These testers match the type code exactly, without conversion: an int32 field answers false to
// HasInt64. They do not look at the value's size, so a matching finder may still fail with
// B_BAD_VALUE.
bool BMessage::HasRect(const char* n, int32 i) const
	{ return HasData(n, B_RECT_TYPE, i); }
bool BMessage::HasPoint(const char* n, int32 i) const
	{ return HasData(n, B_POINT_TYPE, i); }
bool BMessage::HasColor(const char* n, int32 i) const
	{ return HasData(n, B_RGB_COLOR_TYPE, i); }
bool BMessage::HasString(const char* n, int32 i) const
	{ return HasData(n, B_STRING_TYPE, i); }
bool BMessage::HasInt8(const char* n, int32 i) const
	{ return HasData(n, B_INT8_TYPE, i); }
bool BMessage::HasInt16(const char* n, int32 i) const
	{ return HasData(n, B_INT16_TYPE, i); }
bool BMessage::HasInt32(const char* n, int32 i) const
	{ return HasData(n, B_INT32_TYPE, i); }
bool BMessage::HasInt64(const char* n, int32 i) const
	{ return HasData(n, B_INT64_TYPE, i); }
bool BMessage::HasBool(const char* n, int32 i) const
	{ return HasData(n, B_BOOL_TYPE, i); }
bool BMessage::HasFloat(const char* n, int32 i) const
	{ return HasData(n, B_FLOAT_TYPE, i); }
bool BMessage::HasDouble(const char* n, int32 i) const
	{ return HasData(n, B_DOUBLE_TYPE, i); }
bool BMessage::HasPointer(const char* n, int32 i) const
	{ return HasData(n, B_POINTER_TYPE, i); }
bool BMessage::HasMessenger(const char* n, int32 i) const
	{ return HasData(n, B_MESSENGER_TYPE, i); }
bool BMessage::HasRef(const char* n, int32 i) const
	{ return HasData(n, B_REF_TYPE, i); }
bool BMessage::HasMessage(const char* n, int32 i) const
	{ return HasData(n, B_MESSAGE_TYPE, i); }


bool
BMessage::HasFlat(const char* name, int32 index,
	const BFlattenable* object) const
{
	// Follows the checks of FindFlat but stops before unflattening, so true means a value of an
	// acceptable type exists, not that the object can be restored from it.
	if (name == NULL || object == NULL)
		return false;
	const MessageField* field = fData->Find(name);
	return field != NULL && object->AllowsTypeCode(field->Type())
		&& field->ItemAt(index, NULL) != NULL;
}


bool
BMessage::HasFlat(const char* name, const BFlattenable* object) const
{
	return HasFlat(name, 0, object);
}
