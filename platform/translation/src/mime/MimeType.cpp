/*
 * Checks MIME type names and keeps what is known about each type as attributes of its node in the
 * database. A super type is a folder there and a full type is a file inside it, at a lower-case
 * path. Getters open the node of an installed type and fail when there is none, while setters
 * install the type first when needed. Setters therefore check their arguments before they open the
 * node, so that a refused call leaves the database as it was. Finding the applications for a type
 * means walking the "application" folder and reading the list of supported types from each file.
 */
#include <MimeType.h>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>
#include <TypeConstants.h>

#include "IconAttributes.h"
#include "MimeDatabase.h"

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <vector>

using namespace BPrivate;

namespace {

const char* const kTypeAttribute = "META:TYPE";
const char* const kShortDescriptionAttribute = "META:S:DESC";
const char* const kPreferredAppAttribute = "META:PREF_APP";
const char* const kAppHintAttribute = "META:PPATH";
const char* const kExtensionsAttribute = "META:EXTENS";
const char* const kAttrInfoAttribute = "META:ATTR_INFO";
const char* const kSupportedTypesAttribute = "META:SUPP_TYPES";

// Descriptions longer than this are cut by the platform's callers anyway.
const size_t kMaxDescriptionLength = B_MIME_TYPE_LENGTH - 1;


bool
IsTypeCharacter(char c)
{
	// Bytes above 0x7f are refused whether char is signed or not: signed ones are negative and
	// fail the first test, unsigned ones fail the second. NUL must be refused here too, since
	// strchr() would find it at the end of its string.
	if (c <= ' ' || c >= 0x7f)
		return false;
	return strchr("()<>@,;:\\\"[]?=/", c) == NULL;
}

}


BMimeType::BMimeType()
	:
	fInitStatus(B_NO_INIT)
{
}


BMimeType::BMimeType(const char* type)
	:
	fInitStatus(B_NO_INIT)
{
	SetTo(type);
}


BMimeType::~BMimeType()
{
}


status_t
BMimeType::SetTo(const char* type)
{
	// The old type is dropped first, so after a failed SetTo() the object holds no type rather
	// than the previous one.
	Unset();
	if (type == NULL)
		return fInitStatus = B_NO_INIT;
	if (!IsValid(type))
		return fInitStatus = B_BAD_VALUE;
	fType = type;
	return fInitStatus = B_OK;
}


void
BMimeType::Unset()
{
	fType.clear();
	fInitStatus = B_NO_INIT;
}


status_t
BMimeType::InitCheck() const
{
	return fInitStatus;
}


const char*
BMimeType::Type() const
{
	return fInitStatus == B_OK ? fType.c_str() : NULL;
}


bool
BMimeType::IsValid() const
{
	return fInitStatus == B_OK;
}


bool
BMimeType::IsValid(const char* type)
{
	if (type == NULL)
		return false;
	size_t length = strlen(type);
	// The longest name is B_MIME_TYPE_LENGTH - 1 characters, which leaves room for the NUL in a
	// buffer of B_MIME_TYPE_LENGTH.
	if (length == 0 || length >= B_MIME_TYPE_LENGTH)
		return false;
	const char* slash = strchr(type, '/');
	// For "text/plain" this is 4. Without a slash the whole name is the super type.
	size_t superLength = slash != NULL ? (size_t)(slash - type) : length;
	// Refuses "/plain" and "text/": neither side of a slash may be empty.
	if (superLength == 0 || (slash != NULL && slash[1] == '\0'))
		return false;
	for (size_t i = 0; i < length; i++) {
		// Only the first slash is let through. A second one, as in "a/b/c", reaches
		// IsTypeCharacter(), which refuses it.
		if (type + i == slash)
			continue;
		if (!IsTypeCharacter(type[i]))
			return false;
	}
	return true;
}


bool
BMimeType::IsSupertypeOnly() const
{
	return fInitStatus == B_OK && fType.find('/') == std::string::npos;
}


status_t
BMimeType::GetSupertype(BMimeType* supertype) const
{
	if (supertype == NULL)
		return B_BAD_VALUE;
	// Cleared before anything can fail, so the caller never finds an old type in it after an
	// error.
	supertype->Unset();
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	size_t slash = fType.find('/');
	// A super type has no super type of its own, so "text" ends here with an error.
	if (slash == std::string::npos)
		return B_BAD_VALUE;
	return supertype->SetTo(fType.substr(0, slash).c_str());
}


bool
BMimeType::Contains(const BMimeType* type) const
{
	if (type == NULL || fInitStatus != B_OK || type->InitCheck() != B_OK)
		return false;
	if (*this == *type)
		return true;
	// "text" contains "text/plain", but "text/plain" does not contain "text", nor does it contain
	// "text/html".
	BMimeType supertype;
	return IsSupertypeOnly() && type->GetSupertype(&supertype) == B_OK
		&& supertype == *this;
}


bool
BMimeType::operator==(const BMimeType& type) const
{
	// Two objects without a type are not equal to each other. Case does not count, just as it does
	// not in the database paths.
	return fInitStatus == B_OK && type.fInitStatus == B_OK
		&& strcasecmp(fType.c_str(), type.fType.c_str()) == 0;
}


bool
BMimeType::operator==(const char* type) const
{
	return fInitStatus == B_OK && type != NULL
		&& strcasecmp(fType.c_str(), type) == 0;
}


bool
BMimeType::IsInstalled() const
{
	if (fInitStatus != B_OK)
		return false;
	// A BEntry can be set to a name that does not exist as long as its folder does, so InitCheck()
	// alone would not prove the type is installed.
	BEntry entry(MimeTypePath(fType).c_str());
	return entry.InitCheck() == B_OK && entry.Exists();
}


status_t
BMimeType::Install()
{
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	if (IsInstalled())
		return B_FILE_EXISTS;

	std::string path = MimeTypePath(fType);
	size_t slash = fType.find('/');
	status_t status;
	// A super type becomes a folder, so that its types have a place to be created in.
	if (slash == std::string::npos) {
		status = create_directory(path.c_str(), 0755);
	} else {
		BMimeType supertype(fType.substr(0, slash).c_str());
		if (!supertype.IsInstalled()) {
			status = supertype.Install();
			// B_FILE_EXISTS means that the super type appeared after the check above, which serves
			// just as well.
			if (status != B_OK && status != B_FILE_EXISTS)
				return status;
		}
		// B_FAIL_IF_EXISTS makes a type that was created since the check above an error, instead
		// of opening it and rewriting its name.
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
		status = file.InitCheck();
	}
	if (status != B_OK)
		return status;
	BNode node(path.c_str());
	status = node.InitCheck();
	if (status != B_OK)
		return status;
	// The path is in lower case, so this attribute is what keeps the name as it was spelled at
	// installation. GetSupportingApps() reads signatures from it.
	return WriteStringAttribute(node, kTypeAttribute, B_MIME_STRING_TYPE,
		fType.c_str());
}


namespace {

// The database node of an installed type, for reading.
status_t
OpenInstalled(const BMimeType& type, BNode& node)
{
	if (type.InitCheck() != B_OK)
		return B_NO_INIT;
	status_t status = node.SetTo(MimeTypePath(type.Type()).c_str());
	// Whatever kept the node from opening, callers see the type as not installed.
	return status == B_OK ? B_OK : B_ENTRY_NOT_FOUND;
}


// The database node of a type, installing it first when needed.
status_t
OpenForWriting(BMimeType& type, BNode& node)
{
	if (type.InitCheck() != B_OK)
		return B_NO_INIT;
	if (!type.IsInstalled()) {
		status_t status = type.Install();
		// Someone else may have installed the type in between. Its node is then there to be
		// opened, which is all that is needed.
		if (status != B_OK && status != B_FILE_EXISTS)
			return status;
	}
	return node.SetTo(MimeTypePath(type.Type()).c_str());
}

}


status_t
BMimeType::GetShortDescription(char* description) const
{
	if (description == NULL)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenInstalled(*this, node);
	std::string value;
	if (status == B_OK)
		status = ReadStringAttribute(node, kShortDescriptionAttribute, value,
			kMaxDescriptionLength);
	if (status != B_OK)
		return status;
	// The read above limits the value to kMaxDescriptionLength characters, so the caller's buffer
	// must hold B_MIME_TYPE_LENGTH bytes with the NUL.
	strcpy(description, value.c_str());
	return B_OK;
}


status_t
BMimeType::SetShortDescription(const char* description)
{
	// Checked before OpenForWriting(), which would install the type even for a description that is
	// then refused.
	if (description != NULL && strlen(description) > kMaxDescriptionLength)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteStringAttribute(node, kShortDescriptionAttribute,
		B_STRING_TYPE, description);
}


status_t
BMimeType::GetPreferredApp(char* signature, app_verb verb) const
{
	// B_OPEN is the only verb there is an attribute for.
	if (signature == NULL || verb != B_OPEN)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenInstalled(*this, node);
	std::string value;
	if (status == B_OK)
		status = ReadStringAttribute(node, kPreferredAppAttribute, value,
			B_MIME_TYPE_LENGTH - 1);
	if (status != B_OK)
		return status;
	// The caller's buffer must hold B_MIME_TYPE_LENGTH bytes: the longest value read above and its
	// NUL.
	strcpy(signature, value.c_str());
	return B_OK;
}


status_t
BMimeType::SetPreferredApp(const char* signature, app_verb verb)
{
	if (verb != B_OPEN || (signature != NULL && !IsValid(signature)))
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteStringAttribute(node, kPreferredAppAttribute,
		B_MIME_STRING_TYPE, signature);
}


status_t
BMimeType::GetAppHint(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenInstalled(*this, node);
	std::string path;
	if (status == B_OK)
		status = ReadStringAttribute(node, kAppHintAttribute, path,
			B_PATH_NAME_LENGTH);
	if (status != B_OK)
		return status;
	// The hint is stored as a path, so it is turned into a ref anew on each call.
	return get_ref_for_path(path.c_str(), ref);
}


status_t
BMimeType::SetAppHint(const entry_ref* ref)
{
	// The path is worked out before the node is opened, so a ref that has none does not install
	// the type. It also has to outlive the write below, which uses its buffer.
	BPath path;
	if (ref != NULL) {
		status_t status = path.SetTo(ref);
		if (status != B_OK)
			return status;
	}
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteStringAttribute(node, kAppHintAttribute, B_STRING_TYPE,
		ref != NULL ? path.Path() : NULL);
}


status_t
BMimeType::GetIcon(BBitmap* icon, icon_size size) const
{
	BNode node;
	status_t status = OpenInstalled(*this, node);
	if (status != B_OK)
		return status;
	// The large icon is in "META:L:STD_ICON" and the mini one in "META:M:STD_ICON".
	return ReadIconAttribute(node, "META", "STD_ICON", icon, size);
}


status_t
BMimeType::SetIcon(const BBitmap* icon, icon_size size)
{
	// WriteIconAttribute() makes the same check, but only after OpenForWriting() could have
	// installed the type.
	if (icon != NULL && CheckIconBitmap(icon, size, true) != B_OK)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteIconAttribute(node, "META", "STD_ICON", icon, size);
}


status_t
BMimeType::GetIconForType(const char* type, BBitmap* icon,
	icon_size size) const
{
	if (!IsValid(type))
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenInstalled(*this, node);
	if (status != B_OK)
		return status;
	// The type is part of the attribute's name, and is put in lower case so that "Text/Plain" and
	// "text/plain" both lead to "META:L:text/plain". SetIconForType() has to do the same for the
	// icon to be found.
	return ReadIconAttribute(node, "META", LowerCase(type).c_str(), icon,
		size);
}


status_t
BMimeType::SetIconForType(const char* type, const BBitmap* icon,
	icon_size size)
{
	if (!IsValid(type)
		|| (icon != NULL && CheckIconBitmap(icon, size, true) != B_OK))
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteIconAttribute(node, "META", LowerCase(type).c_str(), icon,
		size);
}


status_t
BMimeType::GetFileExtensions(BMessage* extensions) const
{
	if (extensions == NULL)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenInstalled(*this, node);
	if (status != B_OK)
		return status;
	status = ReadMessageAttribute(node, kExtensionsAttribute, extensions);
	// An uninstalled type has already returned above, so here the error can only mean that the
	// attribute is missing.
	if (status == B_ENTRY_NOT_FOUND) {
		// A type without extensions has an empty list.
		extensions->MakeEmpty();
		return B_OK;
	}
	return status;
}


status_t
BMimeType::SetFileExtensions(const BMessage* extensions)
{
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteMessageAttribute(node, kExtensionsAttribute, extensions);
}


status_t
BMimeType::GetAttrInfo(BMessage* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenInstalled(*this, node);
	if (status != B_OK)
		return status;
	status = ReadMessageAttribute(node, kAttrInfoAttribute, info);
	// An installed type without attribute information gives an empty message, as with the
	// extensions.
	if (status == B_ENTRY_NOT_FOUND) {
		info->MakeEmpty();
		return B_OK;
	}
	return status;
}


status_t
BMimeType::SetAttrInfo(const BMessage* info)
{
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteMessageAttribute(node, kAttrInfoAttribute, info);
}


status_t
BMimeType::GetSupportedTypes(BMessage* types) const
{
	if (types == NULL)
		return B_BAD_VALUE;
	BNode node;
	status_t status = OpenInstalled(*this, node);
	if (status != B_OK)
		return status;
	status = ReadMessageAttribute(node, kSupportedTypesAttribute, types);
	if (status == B_ENTRY_NOT_FOUND) {
		types->MakeEmpty();
		return B_OK;
	}
	return status;
}


status_t
BMimeType::SetSupportedTypes(const BMessage* types)
{
	// One invalid name refuses the whole list, before the type is installed or its old list
	// replaced. NULL skips the check and removes the list.
	if (types != NULL) {
		const char* type;
		for (int32 i = 0; types->FindString("types", i, &type) == B_OK; i++) {
			if (!IsValid(type))
				return B_BAD_VALUE;
		}
	}
	BNode node;
	status_t status = OpenForWriting(*this, node);
	if (status != B_OK)
		return status;
	return WriteMessageAttribute(node, kSupportedTypesAttribute, types);
}


status_t
BMimeType::GetSupportingApps(BMessage* signatures) const
{
	if (signatures == NULL)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	signatures->MakeEmpty();

	// Stays empty when this type is itself a super type, which turns off the super type comparison
	// below.
	std::string supertype;
	size_t slash = fType.find('/');
	if (slash != std::string::npos)
		supertype = fType.substr(0, slash);

	// Applications are the types under "application" that list types they
	// open; their signatures come back as they were installed.
	std::vector<std::string> exact;
	std::vector<std::string> bySupertype;
	BDirectory folder(MimeTypePath("application").c_str());
	// Without an "application" folder the answer is still B_OK, with no signatures and both counts
	// 0.
	if (folder.InitCheck() == B_OK) {
		BEntry entry;
		while (folder.GetNextEntry(&entry) == B_OK) {
			BNode node(&entry);
			// Folders are passed over, since only files stand for full types.
			if (node.InitCheck() != B_OK || !node.IsFile())
				continue;
			BMessage types;
			// A file without a readable list is skipped and does not fail the whole search.
			if (ReadMessageAttribute(node, kSupportedTypesAttribute, &types)
					!= B_OK)
				continue;
			std::string signature;
			if (ReadStringAttribute(node, kTypeAttribute, signature,
					B_MIME_TYPE_LENGTH - 1) != B_OK || !IsValid(signature.c_str()))
				continue;
			bool opensType = false;
			bool opensSupertype = false;
			const char* type;
			for (int32 i = 0; types.FindString("types", i, &type) == B_OK;
					i++) {
				// For "text/plain", an application listing "text/plain" is an exact match and one
				// listing only "text" a super type match. Asked for "text", one that lists only
				// "text/plain" does not match at all.
				if (strcasecmp(type, fType.c_str()) == 0)
					opensType = true;
				else if (!supertype.empty()
					&& strcasecmp(type, supertype.c_str()) == 0)
					opensSupertype = true;
			}
			// An application that lists both the type and its super type is put in the first group
			// only, so it is returned once.
			if (opensType)
				exact.push_back(signature);
			else if (opensSupertype)
				bySupertype.push_back(signature);
		}
	}

	// The folder's order is the file system's; sort for a stable answer.
	auto byName = [](const std::string& a, const std::string& b) {
		return strcasecmp(a.c_str(), b.c_str()) < 0;
	};
	std::sort(exact.begin(), exact.end(), byName);
	std::sort(bySupertype.begin(), bySupertype.end(), byName);
	status_t status = B_OK;
	for (const std::string& signature : exact) {
		if (status == B_OK)
			status = signatures->AddString("applications", signature.c_str());
	}
	for (const std::string& signature : bySupertype) {
		if (status == B_OK)
			status = signatures->AddString("applications", signature.c_str());
	}
	// The counts tell the caller where the groups meet: with "be:sub" 2 and "be:super" 3, the
	// first two of the five signatures name the type itself and the last three its super type.
	if (status == B_OK)
		status = signatures->AddInt32("be:sub", (int32)exact.size());
	if (status == B_OK)
		status = signatures->AddInt32("be:super", (int32)bySupertype.size());
	return status;
}
