// A text attribute read whole, for the launcher's lookups.
#ifndef _WQL_ATTRIBUTE_TEXT_H
#define _WQL_ATTRIBUTE_TEXT_H

#include <String.h>

class BNode;

// Reads the whole attribute (any type) into storage of its own size and
// takes it as text up to its first NUL byte or its end. False when the
// node has no such attribute or it cannot be read; text is then empty.
bool ReadAttributeText(const BNode& node, const char* name, BString* text);

#endif
