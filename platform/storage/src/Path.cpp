/*
 * Holds one path as a heap string with a status, and the text counts only while the status is
 * B_OK. The setters turn their source into platform text and hand it to _Set, which stores it.
 * Normalizing consults the file system, so setting a path can fail when its folder is missing. A
 * failed setter leaves no path and keeps the reason in fStatus.
 */
#include <Path.h>

#include <private/RootCalls.h>

#include <Directory.h>
#include <Entry.h>

#include "EntryRefs.h"
#include "HostFiles.h"

#include <private/RootPath.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

using namespace BPrivate;
using namespace BPrivate::Storage;

namespace {

// Judges the text alone: "/" and "/a/.b" pass, while "a", "/a/" and "/a/.." do not. The last two
// checks catch a final "." or "..", which has no slash after it for the searches to find.
bool
NeedsNormalizing(const std::string& path)
{
	if (path.empty() || path[0] != '/')
		return true;
	if (path.size() > 1 && path.back() == '/')
		return true;
	return path.find("//") != std::string::npos
		|| path.find("/./") != std::string::npos
		|| path.find("/../") != std::string::npos
		|| (path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0)
		|| (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
}


// Resolves the folder part through the file system (it must exist) and
// keeps the leaf as it is.
status_t
Normalize(const std::string& path, std::string& normalized)
{
	std::string host;
	status_t status = ToHostPath(path.c_str(), host, false);
	if (status != B_OK)
		return status;
	std::string folder, leaf;
	SplitLeaf(host, folder, leaf);
	struct stat st;
	if (RootStat(folder, &st, true) != 0)
		return ErrnoStatus();
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	return PlatformPathOf(host, normalized);
}

}	// namespace


BPath::BPath()
	:
	fName(nullptr),
	fStatus(B_NO_INIT)
{
}


// Delegating to the default constructor first makes fName null, which the free() behind the
// assignment depends on.
BPath::BPath(const BPath& path)
	:
	BPath()
{
	*this = path;
}


BPath::BPath(const entry_ref* ref)
	:
	BPath()
{
	SetTo(ref);
}


BPath::BPath(const BEntry* entry)
	:
	BPath()
{
	SetTo(entry);
}


BPath::BPath(const char* dir, const char* leaf, bool normalize)
	:
	BPath()
{
	SetTo(dir, leaf, normalize);
}


BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	:
	BPath()
{
	SetTo(dir, leaf, normalize);
}


BPath::~BPath()
{
	Unset();
}


status_t
BPath::InitCheck() const
{
	return fStatus;
}


status_t
BPath::_Set(const char* path)
{
	// Copying before freeing lets path point into the current fName. When memory runs out, any old
	// text stays allocated, but Path() hides it because of fStatus.
	char* copy = strdup(path);
	if (copy == nullptr)
		return fStatus = B_NO_MEMORY;
	free(fName);
	fName = copy;
	return fStatus = B_OK;
}


status_t
BPath::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == nullptr)
		return fStatus = B_BAD_VALUE;
	std::string host, platform;
	status_t status = RefToHostPath(*ref, host);
	if (status == B_OK)
		status = PlatformPathOf(host, platform);
	if (status != B_OK)
		return fStatus = status;
	return _Set(platform.c_str());
}


status_t
BPath::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == nullptr)
		return fStatus = B_BAD_VALUE;
	std::string host, platform;
	status_t status = entry->_HostPath(host);
	if (status == B_OK)
		status = PlatformPathOf(host, platform);
	if (status != B_OK)
		return fStatus = status;
	return _Set(platform.c_str());
}


status_t
BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	if (path == nullptr) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	if (leaf != nullptr && leaf[0] == '/') {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	// path may be our own text (Append): copy it before anything changes.
	std::string full = path;
	// "/a" with "b" gives "/a/b", and "/" with "b" gives "/b" without a doubled slash. An empty
	// leaf adds nothing.
	if (leaf != nullptr && leaf[0] != '\0') {
		if (full.empty() || full.back() != '/')
			full += '/';
		full += leaf;
	}
	Unset();

	// Untidy text is normalized even when the caller did not ask for it.
	if (normalize || NeedsNormalizing(full)) {
		std::string normalized;
		status_t status = Normalize(full, normalized);
		if (status != B_OK)
			return fStatus = status;
		full = normalized;
	}
	return _Set(full.c_str());
}


status_t
BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	Unset();
	if (dir == nullptr)
		return fStatus = B_BAD_VALUE;
	std::string platform;
	status_t status = dir->_Resolve(".", platform);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(platform.c_str(), leaf, normalize);
}


void
BPath::Unset()
{
	free(fName);
	fName = nullptr;
	fStatus = B_NO_INIT;
}


status_t
BPath::Append(const char* path, bool normalize)
{
	// An unset path is left alone here, but a failure inside SetTo, such as for a path that starts
	// with a slash, clears this object.
	if (fStatus != B_OK)
		return B_BAD_VALUE;
	std::string current = fName;
	return SetTo(current.c_str(), path, normalize);
}


const char*
BPath::Path() const
{
	return fStatus == B_OK ? fName : nullptr;
}


const char*
BPath::Leaf() const
{
	if (fStatus != B_OK)
		return nullptr;
	// The result points into fName, so it lasts only until the path is changed or destroyed. For
	// "/" it is an empty string.
	const char* slash = strrchr(fName, '/');
	return slash != nullptr ? slash + 1 : fName;
}


status_t
BPath::GetParent(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (strcmp(fName, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	std::string parent = fName;
	// "/a/b" has its last slash at 2 and gives "/a". "/a" has it at 0, where substr would give an
	// empty string, so "/" is used. parent is a copy, so path may be this very object.
	size_t slash = parent.rfind('/');
	parent = slash == 0 ? "/" : parent.substr(0, slash);
	return path->SetTo(parent.c_str());
}


bool
BPath::operator==(const BPath& item) const
{
	return *this == item.Path();
}


bool
BPath::operator==(const char* path) const
{
	// Path() is null for unset and failed paths, so two of those compare equal whatever their
	// statuses.
	const char* mine = Path();
	if (mine == nullptr || path == nullptr)
		return mine == path;
	return strcmp(mine, path) == 0;
}


bool
BPath::operator!=(const BPath& item) const
{
	return !(*this == item);
}


bool
BPath::operator!=(const char* path) const
{
	return !(*this == path);
}


BPath&
BPath::operator=(const BPath& item)
{
	if (this == &item)
		return *this;
	if (item.fStatus != B_OK) {
		Unset();
		fStatus = item.fStatus;
		return *this;
	}
	_Set(item.fName);
	return *this;
}


BPath&
BPath::operator=(const char* path)
{
	SetTo(path);
	return *this;
}
