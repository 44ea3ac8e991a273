// Reading the fields of a request from another program, which may lack
// them or carry them with another type.
#ifndef _P_REQUEST_FIELDS_H
#define _P_REQUEST_FIELDS_H

#include <Message.h>


// The first string of the field, or "" when there is none of that type.
// The text belongs to the message and lasts until it changes.
static inline const char*
RequestString(const BMessage* msg, const char* field)
{
	const char* value = NULL;
	if (msg->FindString(field, &value) != B_OK || value == NULL)
		return "";
	return value;
}


// The first bool of the field, or false when there is none of that type.
static inline bool
RequestFlag(const BMessage* msg, const char* field)
{
	bool value = false;
	if (msg->FindBool(field, &value) != B_OK)
		return false;
	return value;
}

#endif
