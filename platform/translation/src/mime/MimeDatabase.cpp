/*
 * Maps MIME types to paths in the database folder and moves strings and flattened messages between
 * node attributes and memory. The readers ask for the attribute's size first and refuse one beyond
 * their limit before they set aside a buffer. The writers take NULL as a request to remove the
 * attribute, and treat a write that stores fewer bytes than asked as an error.
 */
#include "MimeDatabase.h"

#include <Message.h>
#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <ctype.h>
#include <string.h>

#include <new>
#include <vector>

namespace BPrivate {

const char kMimeDatabasePath[] = "/boot/home/config/settings/beos_mime";

// Flattened messages in the database stay small; a larger one is damage.
static const off_t kMaxMessageSize = 1024 * 1024;


std::string
LowerCase(const std::string& text)
{
	std::string result(text);
	// tolower() is undefined for negative values other than EOF, which a plain char above 0x7f can
	// be.
	for (char& c : result)
		c = (char)tolower((unsigned char)c);
	return result;
}


std::string
MimeTypePath(const std::string& type)
{
	return std::string(kMimeDatabasePath) + "/" + LowerCase(type);
}


status_t
ReadStringAttribute(const BNode& node, const char* name, std::string& value,
	size_t maxLength)
{
	attr_info info;
	status_t status = node.GetAttrInfo(name, &info);
	if (status != B_OK)
		return status;
	// The extra byte is room for the stored NUL.
	if (info.size < 0 || (uint64)info.size > maxLength + 1)
		return B_BAD_VALUE;
	std::vector<char> buffer(info.size + 1, 0);
	ssize_t read = node.ReadAttr(name, info.type, 0, buffer.data(), info.size);
	if (read < 0)
		return (status_t)read;
	// The value ends at the first NUL or at the last byte read, so a string stored without its NUL
	// is read as well.
	value.assign(buffer.data(), strnlen(buffer.data(), read));
	// A string of maxLength + 1 bytes without a NUL passes the size check above and is caught
	// here.
	if (value.size() > maxLength)
		return B_BAD_VALUE;
	return B_OK;
}


status_t
WriteStringAttribute(BNode& node, const char* name, type_code type,
	const char* value)
{
	if (value == NULL) {
		status_t status = node.RemoveAttr(name);
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	size_t length = strlen(value) + 1;
	ssize_t written = node.WriteAttr(name, type, 0, value, length);
	if (written < 0)
		return (status_t)written;
	return written == (ssize_t)length ? B_OK : B_ERROR;
}


status_t
ReadMessageAttribute(const BNode& node, const char* name, BMessage* message)
{
	attr_info info;
	status_t status = node.GetAttrInfo(name, &info);
	if (status != B_OK)
		return status;
	// An empty attribute cannot hold a flattened message, and the upper limit bounds the
	// allocation below.
	if (info.size <= 0 || info.size > kMaxMessageSize)
		return B_BAD_VALUE;
	std::vector<char> buffer(info.size);
	ssize_t read = node.ReadAttr(name, info.type, 0, buffer.data(), info.size);
	if (read < 0)
		return (status_t)read;
	if (read != info.size)
		return B_IO_ERROR;
	return message->Unflatten(buffer.data(), read);
}


status_t
WriteMessageAttribute(BNode& node, const char* name, const BMessage* message)
{
	if (message == NULL) {
		status_t status = node.RemoveAttr(name);
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	ssize_t size = message->FlattenedSize();
	if (size <= 0)
		return size < 0 ? (status_t)size : B_ERROR;
	std::vector<char> buffer(size);
	status_t status = message->Flatten(buffer.data(), size);
	if (status != B_OK)
		return status;
	ssize_t written = node.WriteAttr(name, B_MESSAGE_TYPE, 0, buffer.data(),
		size);
	if (written < 0)
		return (status_t)written;
	return written == size ? B_OK : B_ERROR;
}

}
