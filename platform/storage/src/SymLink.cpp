/*
 * Opens a symbolic link as a node and reads the text it points to. Each SetTo() drops the node
 * held before, turns its argument into a Linux path and ends in _OpenHost(), which stores either
 * the descriptor or the failure status. The constructors discard SetTo()'s result, so callers
 * learn of a failure through InitCheck(). ReadLink() then works on the open descriptor and not on
 * a path.
 */
#include <SymLink.h>

#include <Directory.h>
#include <Entry.h>

#include "EntryRefs.h"
#include "HostFiles.h"
#include "NodeStat.h"

#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace BPrivate::Storage;


BSymLink::BSymLink()
{
}


BSymLink::BSymLink(const BSymLink& link)
	:
	BNode(link)
{
}


BSymLink::BSymLink(const entry_ref* ref)
{
	SetTo(ref);
}


BSymLink::BSymLink(const BEntry* entry)
{
	SetTo(entry);
}


BSymLink::BSymLink(const char* path)
{
	SetTo(path);
}


BSymLink::BSymLink(const BDirectory* dir, const char* path)
{
	SetTo(dir, path);
}


BSymLink::~BSymLink()
{
}


status_t
BSymLink::_OpenHost(const std::string& hostPath)
{
	int fd;
	status_t status = OpenNodePath(hostPath, &fd);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	_SetFd(fd);
	return B_OK;
}


status_t
BSymLink::SetTo(const entry_ref* ref)
{
	// Dropped first, so after a failure the object holds an error and not the previous link.
	Unset();
	if (ref == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	std::string host;
	status_t status = RefToHostPath(*ref, host);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return _OpenHost(host);
}


status_t
BSymLink::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == nullptr) {
		_SetStatus(B_BAD_VALUE);
		return B_BAD_VALUE;
	}
	entry_ref ref;
	status_t status = entry->GetRef(&ref);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return SetTo(&ref);
}


status_t
BSymLink::SetTo(const char* path)
{
	Unset();
	std::string host;
	status_t status = ResolvePath(path, false, host);
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	return _OpenHost(host);
}


status_t
BSymLink::SetTo(const BDirectory* dir, const char* path)
{
	Unset();
	BEntry entry(dir, path);
	status_t status = entry.InitCheck();
	if (status != B_OK) {
		_SetStatus(status);
		return status;
	}
	// Ends in the entry version, which goes on through the entry's ref.
	return SetTo(&entry);
}


ssize_t
BSymLink::ReadLink(char* buffer, size_t size)
{
	if (buffer == nullptr || size == 0)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	struct stat st;
	if (fstat(_Fd(), &st) != 0)
		return ErrnoStatus();
	// SetTo() does not check what kind of node it opened, so a file or folder is turned away only
	// here.
	if (!S_ISLNK(st.st_mode))
		return B_BAD_VALUE;

	std::vector<char> text(PATH_MAX);
	ssize_t length;
	// The empty path makes readlinkat() read the link the descriptor itself refers to. A result
	// that fills the whole buffer may have been cut short, so the buffer is doubled and the link
	// read again.
	while ((length = readlinkat(_Fd(), "", text.data(), text.size()))
			== (ssize_t)text.size())
		text.resize(text.size() * 2);
	if (length < 0)
		return ErrnoStatus();
	// Leaves room for the terminator: the target "file" read into 3 bytes gives "fi" and returns
	// 2. The check for size 0 above keeps size - 1 from wrapping around.
	size_t copied = std::min((size_t)length, size - 1);
	memcpy(buffer, text.data(), copied);
	buffer[copied] = '\0';
	return copied;
}


bool
BSymLink::IsAbsolute()
{
	// Room for one character and the terminator, which is enough: for "/boot" ReadLink() stores
	// "/" and returns 1. An error is negative and also gives false.
	char first[2];
	return ReadLink(first, sizeof(first)) > 0 && first[0] == '/';
}


BSymLink&
BSymLink::operator=(const BSymLink& link)
{
	BNode::operator=(link);
	return *this;
}
