// Scripting specifiers: a stack of messages in the field "specifiers", the
// current one being the last that has not been popped.
#include <Message.h>

#include "MessageData.h"

using namespace BPrivate;

static const char* const kSpecifiersField = "specifiers";


// Like the overloads for index, range and name, this builds a specifier on the stack and leaves
// storing it and making it current to AddSpecifier(const BMessage*).
status_t
BMessage::AddSpecifier(const char* property)
{
	if (property == NULL)
		return B_BAD_VALUE;
	BMessage specifier(B_DIRECT_SPECIFIER);
	specifier.AddString("property", property);
	return AddSpecifier(&specifier);
}


status_t
BMessage::AddSpecifier(const char* property, int32 index)
{
	if (property == NULL)
		return B_BAD_VALUE;
	BMessage specifier(B_INDEX_SPECIFIER);
	specifier.AddString("property", property);
	specifier.AddInt32("index", index);
	return AddSpecifier(&specifier);
}


status_t
BMessage::AddSpecifier(const char* property, int32 index, int32 range)
{
	// Only the range is checked for its sign; a negative index is stored as given.
	if (property == NULL || range < 0)
		return B_BAD_VALUE;
	BMessage specifier(B_RANGE_SPECIFIER);
	specifier.AddString("property", property);
	specifier.AddInt32("index", index);
	specifier.AddInt32("range", range);
	return AddSpecifier(&specifier);
}


status_t
BMessage::AddSpecifier(const char* property, const char* name)
{
	if (property == NULL || name == NULL)
		return B_BAD_VALUE;
	BMessage specifier(B_NAME_SPECIFIER);
	specifier.AddString("property", property);
	specifier.AddString("name", name);
	return AddSpecifier(&specifier);
}


// The new specifier goes to the end of the field and becomes current, even when earlier ones were
// popped. With 3 stored and the current index popped down to 0, adding one makes 4 stored and the
// current index 3.
status_t
BMessage::AddSpecifier(const BMessage* specifier)
{
	if (specifier == NULL)
		return B_BAD_VALUE;
	status_t status = AddMessage(kSpecifiersField, specifier);
	if (status != B_OK)
		return status;
	int32 count = 0;
	GetInfo(kSpecifiersField, NULL, &count);
	fData->currentSpecifier = count - 1;
	return B_OK;
}


// Can also move forward again to a specifier that was popped, because popping leaves the field as
// it is.
status_t
BMessage::SetCurrentSpecifier(int32 index)
{
	int32 count = 0;
	type_code type;
	if (GetInfo(kSpecifiersField, &type, &count) != B_OK
		|| type != B_MESSAGE_TYPE)
		return B_BAD_SCRIPT_SYNTAX;
	if (index < 0 || index >= count)
		return B_BAD_INDEX;
	fData->currentSpecifier = index;
	return B_OK;
}


status_t
BMessage::GetCurrentSpecifier(int32* index, BMessage* specifier, int32* form,
	const char** property) const
{
	int32 current = fData->currentSpecifier;
	// Written before the check, so the caller sees the negative index even when the call fails.
	if (index != NULL)
		*index = current;
	if (current < 0)
		return B_BAD_SCRIPT_SYNTAX;
	// A caller who wants just the index is spared the copying of the specifier.
	if (specifier == NULL && form == NULL && property == NULL)
		return B_OK;

	// The property text must outlive this call: without a message of the
	// caller's it lives in this message's cache of the specifier.
	BMessage* into = specifier;
	if (into == NULL) {
		if (!fData->specifierCache)
			fData->specifierCache.reset(new(std::nothrow) BMessage);
		// Later calls without a specifier of the caller's refill this same cache, so a property
		// text that must last longer has to be copied.
		into = fData->specifierCache.get();
		if (into == NULL)
			return B_NO_MEMORY;
	}
	status_t status = FindMessage(kSpecifiersField, current, into);
	if (status != B_OK)
		return B_BAD_SCRIPT_SYNTAX;
	if (form != NULL)
		*form = (int32)into->what;
	// A specifier without a property is no error; the caller gets NULL and B_OK.
	if (property != NULL && into->FindString("property", property) != B_OK)
		*property = NULL;
	return B_OK;
}


bool
BMessage::HasSpecifiers() const
{
	return fData->currentSpecifier >= 0 && HasMessage(kSpecifiersField);
}


status_t
BMessage::PopSpecifier()
{
	if (fData->currentSpecifier < 0)
		return B_BAD_VALUE;
	// Only the index moves. Popping at index 0 gives -1, after which HasSpecifiers() is false and
	// another pop returns B_BAD_VALUE.
	fData->currentSpecifier--;
	return B_OK;
}
