// Where the MIME database keeps a type, and reading and writing its
// attributes.
#ifndef _VX_MIME_DATABASE_H
#define _VX_MIME_DATABASE_H

#include <SupportDefs.h>

#include <string>

class BMessage;
class BNode;

namespace BPrivate {

extern const char kMimeDatabasePath[];

std::string LowerCase(const std::string& text);
// The platform path of the type's file (or folder, for a super type).
std::string MimeTypePath(const std::string& type);

// A string attribute; B_ENTRY_NOT_FOUND when absent, B_BAD_VALUE when it
// is longer than maxLength (the terminating NUL not counted).
status_t ReadStringAttribute(const BNode& node, const char* name,
	std::string& value, size_t maxLength);
// Stored with its NUL; NULL removes the attribute.
status_t WriteStringAttribute(BNode& node, const char* name, type_code type,
	const char* value);

status_t ReadMessageAttribute(const BNode& node, const char* name,
	BMessage* message);
// NULL removes the attribute.
status_t WriteMessageAttribute(BNode& node, const char* name,
	const BMessage* message);

}

#endif
