#include "AttributeText.h"

#include <Node.h>
#include <fs_attr.h>

#include <string.h>

#include <string>

namespace {

// Texts the launcher reads are types, signatures and paths; a value far
// beyond that is not taken into memory.
const off_t kMaxTextSize = 64 * 1024;

}	// namespace


bool
ReadAttributeText(const BNode& node, const char* name, BString* text)
{
	text->SetTo("");
	attr_info info;
	if (node.InitCheck() != B_OK || node.GetAttrInfo(name, &info) != B_OK
		|| info.size < 0 || info.size > kMaxTextSize)
		return false;
	std::string value(info.size, '\0');
	ssize_t got = node.ReadAttr(name, info.type, 0, value.data(),
		value.size());
	if (got < 0)
		return false;
	text->SetTo(value.data(), strnlen(value.data(), got));
	return true;
}
