/*
 * Keeps one open descriptor per BNode and sends stat and attribute calls through it. Each SetTo
 * drops the old node, finds a path, opens it and leaves the outcome in fStatus, which the other
 * calls check before they use fFd. Attribute calls share one NodeAttributes, made by _Attributes
 * on first need; it borrows fFd, so it is dropped before that descriptor is closed.
 * GetNextAttrName walks a list of names read once and kept until a rewind or a change of node.
 */
#include <Node.h>

#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <Directory.h>
#include <Entry.h>
#include <String.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include "EntryRefs.h"
#include "HostFiles.h"
#include "NodeAttributes.h"
#include "NodeStat.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace BPrivate::Storage;

namespace {

// A node's init status is one of the few codes callers tell apart.
status_t
NodeStatus(status_t status)
{
	switch (status) {
		case B_OK:
		case B_ENTRY_NOT_FOUND:
		case B_NOT_ALLOWED:
		case B_DEVICE_FULL:
		case B_NO_MEMORY:
		case B_FILE_ERROR:
		case B_NO_INIT:
			return status;
		case B_NOT_A_DIRECTORY:
		case B_NAME_TOO_LONG:
		case B_LINK_LIMIT:
			return B_ENTRY_NOT_FOUND;
		case B_PERMISSION_DENIED:
		case B_READ_ONLY_DEVICE:
			return B_NOT_ALLOWED;
		case B_NO_MORE_FDS:
			return B_FILE_ERROR;
		// B_BAD_VALUE ends here too, so SetTo with a null entry_ref leaves B_ERROR in fStatus.
		default:
			return B_ERROR;
	}
}

}	// namespace


node_ref::node_ref()
	:
	device((dev_t)-1),
	node((ino_t)-1)
{
}


node_ref::node_ref(dev_t device, ino_t node)
	:
	device(device),
	node(node)
{
}


bool
node_ref::operator==(const node_ref& other) const
{
	return device == other.device && node == other.node;
}


bool
node_ref::operator!=(const node_ref& other) const
{
	return !(*this == other);
}


bool
node_ref::operator<(const node_ref& other) const
{
	// Inode numbers are unique only within a device, so the device decides first and the node
	// number breaks ties.
	if (device != other.device)
		return device < other.device;
	return node < other.node;
}


BNode::BNode()
	:
	fFd(-1),
	fStatus(B_NO_INIT),
	fAttrIndex(0),
	fAttrsRead(false)
{
}


// Delegating to BNode() sets fFd to -1 before SetTo runs; its Unset would otherwise close whatever
// number the memory held. A failure is kept in fStatus, where InitCheck finds it.
BNode::BNode(const entry_ref* ref)
	:
	BNode()
{
	SetTo(ref);
}


BNode::BNode(const BEntry* entry)
	:
	BNode()
{
	SetTo(entry);
}


BNode::BNode(const char* path)
	:
	BNode()
{
	SetTo(path);
}


BNode::BNode(const BDirectory* dir, const char* path)
	:
	BNode()
{
	SetTo(dir, path);
}


BNode::BNode(const BNode& node)
	:
	BNode()
{
	*this = node;
}


BNode::~BNode()
{
	Unset();
}


status_t
BNode::_OpenHost(const std::string& hostPath)
{
	int fd;
	status_t status = OpenNodePath(hostPath, &fd);
	// fd holds a descriptor only on B_OK. On failure fStatus is left alone, and the calling SetTo
	// fills it in.
	if (status == B_OK)
		_SetFd(fd);
	return status;
}


status_t
BNode::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == nullptr)
		return fStatus = NodeStatus(B_BAD_VALUE);
	std::string host, target;
	status_t status = RefToHostPath(*ref, host);
	// The entry named by the reference may be a link; the node opened is the one it finally leads
	// to.
	if (status == B_OK)
		status = FollowLeaf(host, target);
	if (status == B_OK)
		status = _OpenHost(target);
	return fStatus = NodeStatus(status);
}


status_t
BNode::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == nullptr)
		return fStatus = NodeStatus(B_BAD_VALUE);
	std::string host;
	// Unlike the entry_ref form there is no FollowLeaf here: the path the entry gives is opened as
	// it comes.
	status_t status = entry->_HostPath(host);
	if (status == B_OK)
		status = _OpenHost(host);
	return fStatus = NodeStatus(status);
}


status_t
BNode::SetTo(const char* path)
{
	Unset();
	// A path that meets no link opens in one walk.
	int fd = path != nullptr ? BPrivate::OpenPlainPath(path, O_PATH) : -1;
	// When the quick open fails for whatever reason, the full resolve below runs and supplies the
	// status to report.
	if (fd >= 0) {
		_SetFd(fd);
		return fStatus;
	}
	std::string host;
	status_t status = ResolvePath(path, true, host);
	if (status == B_OK)
		status = _OpenHost(host);
	return fStatus = NodeStatus(status);
}


status_t
BNode::SetTo(const BDirectory* dir, const char* path)
{
	Unset();
	if (dir == nullptr || path == nullptr)
		return fStatus = NodeStatus(B_BAD_VALUE);
	std::string platform;
	status_t status = dir->_Resolve(path, platform);
	if (status != B_OK)
		return fStatus = NodeStatus(status);
	// The path form does the opening and sets fStatus; its second Unset finds nothing left to
	// close.
	return SetTo(platform.c_str());
}


void
BNode::Unset()
{
	fAttributes.reset();
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	fStatus = B_NO_INIT;
	fAttrNames.clear();
	fAttrIndex = 0;
	fAttrsRead = false;
}


status_t
BNode::InitCheck() const
{
	return fStatus;
}


// Takes ownership of fd. The old names are only marked as stale, since List clears the vector
// before it fills it again.
void
BNode::_SetFd(int fd)
{
	fAttributes.reset();
	if (fFd >= 0)
		close(fFd);
	fFd = fd;
	fStatus = fd >= 0 ? B_OK : B_NO_INIT;
	fAttrsRead = false;
}


status_t
BNode::_HostPath(std::string& path) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return HostPathOfFd(fFd, path);
}


status_t
BNode::GetStat(struct stat* st) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return StatFd(fFd, st);
}


status_t
BNode::_SetStat(const struct stat& st, uint32 what)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return SetStatFd(fFd, st, what);
}


status_t
BNode::_GetCreationTime(time_t* ctime) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	return CreationTimeFd(fFd, ctime);
}


ssize_t
BNode::WriteAttr(const char* name, type_code type, off_t offset,
	const void* buffer, size_t length)
{
	// Attribute calls answer B_FILE_ERROR for a node that is not set, while the stat calls above
	// answer B_NO_INIT.
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	NodeAttributes* attributes;
	status_t status = _Attributes(&attributes);
	if (status != B_OK)
		return status;
	return attributes->Write(name, type, offset, buffer, length);
}


// The type argument has no name because it is not used: the stored bytes come back unconverted,
// whatever type the caller asks for.
ssize_t
BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
	size_t length) const
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	NodeAttributes* attributes;
	status_t status = _Attributes(&attributes);
	if (status != B_OK)
		return status;
	return attributes->Read(name, offset, buffer, length);
}


status_t
BNode::RemoveAttr(const char* name)
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	NodeAttributes* attributes;
	status_t status = _Attributes(&attributes);
	if (status != B_OK)
		return status;
	return attributes->Remove(name);
}


status_t
BNode::RenameAttr(const char* oldName, const char* newName)
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	NodeAttributes* attributes;
	status_t status = _Attributes(&attributes);
	if (status != B_OK)
		return status;
	return attributes->Rename(oldName, newName);
}


status_t
BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	NodeAttributes* attributes;
	status_t status = _Attributes(&attributes);
	if (status != B_OK)
		return status;
	return attributes->GetInfo(name, info);
}


status_t
BNode::GetNextAttrName(char* buffer)
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	// Attributes added or removed after this point do not show in the walk until RewindAttrs. If
	// listing fails fAttrsRead stays false, so the next call tries again.
	if (!fAttrsRead) {
		NodeAttributes* attributes;
		status_t status = _Attributes(&attributes);
		if (status == B_OK)
			status = attributes->List(fAttrNames);
		if (status != B_OK)
			return status;
		fAttrIndex = 0;
		fAttrsRead = true;
	}
	if (fAttrIndex >= fAttrNames.size())
		return B_ENTRY_NOT_FOUND;
	const std::string& name = fAttrNames[fAttrIndex++];
	// The buffer must hold B_ATTR_NAME_LENGTH bytes; a longer name is cut to leave room for the
	// terminator.
	size_t length = std::min(name.size(), (size_t)B_ATTR_NAME_LENGTH - 1);
	memcpy(buffer, name.data(), length);
	buffer[length] = '\0';
	return B_OK;
}


status_t
BNode::RewindAttrs()
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	fAttrNames.clear();
	fAttrIndex = 0;
	fAttrsRead = false;
	return B_OK;
}


status_t
BNode::WriteAttrString(const char* name, const BString* data)
{
	if (data == nullptr)
		return B_BAD_VALUE;
	// The terminating zero is stored too: "abc" becomes a value of 4 bytes.
	size_t length = data->Length() + 1;
	ssize_t written = WriteAttr(name, B_STRING_TYPE, 0, data->String(),
		length);
	if (written < 0)
		return written;
	return (size_t)written == length ? B_OK : B_ERROR;
}


status_t
BNode::ReadAttrString(const char* name, BString* result) const
{
	if (result == nullptr)
		return B_BAD_VALUE;
	attr_info info;
	status_t status = GetAttrInfo(name, &info);
	if (status != B_OK)
		return status;
	// The spare byte gives a place for a terminator when the value was stored without one, so
	// buffer[read] is in bounds even after a full read.
	std::vector<char> buffer(info.size + 1, '\0');
	ssize_t read = ReadAttr(name, B_STRING_TYPE, 0, buffer.data(), info.size);
	if (read < 0)
		return read;
	buffer[read] = '\0';
	result->SetTo(buffer.data(), read);
	return B_OK;
}


status_t
BNode::Sync()
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	// The node's own descriptor may be a path-only one, which cannot sync.
	BPrivate::Storage::HostFd fd(open(FdPath(fFd).c_str(),
		O_RDONLY | O_CLOEXEC));
	// If the node cannot be opened for reading, fsync is tried on fFd and its error is what the
	// caller gets.
	int target = fd.Get() >= 0 ? fd.Get() : fFd;
	if (fsync(target) != 0)
		return ErrnoStatus();
	return B_OK;
}


status_t
BNode::_Attributes(NodeAttributes** attributes) const
{
	if (fStatus != B_OK)
		return B_FILE_ERROR;
	if (!fAttributes) {
		// Kept in a local until SetTo succeeds, so a failure leaves fAttributes empty and the next
		// call starts afresh. The true asks for a readable descriptor to be held, as one node may
		// see many calls.
		auto made = std::make_unique<NodeAttributes>();
		status_t status = made->SetTo(fFd, true);
		if (status != B_OK)
			return status;
		fAttributes = std::move(made);
	}
	*attributes = fAttributes.get();
	return B_OK;
}


BNode&
BNode::operator=(const BNode& node)
{
	if (this == &node)
		return *this;
	Unset();
	// A source without a node passes on its status, so the copy's InitCheck gives the same answer.
	if (node.fStatus != B_OK) {
		fStatus = node.fStatus;
		return *this;
	}
	// Each object closes its own descriptor, so the copy needs a duplicate. The attribute helper
	// and the position in the name walk are not copied.
	int fd = fcntl(node.fFd, F_DUPFD_CLOEXEC, 0);
	if (fd < 0) {
		fStatus = NodeStatus(ErrnoStatus());
		return *this;
	}
	_SetFd(fd);
	return *this;
}


bool
BNode::operator==(const BNode& node) const
{
	// Two nodes that are both not set count as equal, whatever their codes; one set and one not
	// set are different.
	if (fStatus != B_OK || node.fStatus != B_OK)
		return fStatus != B_OK && node.fStatus != B_OK;
	node_ref a, b;
	return GetNodeRef(&a) == B_OK && node.GetNodeRef(&b) == B_OK && a == b;
}


bool
BNode::operator!=(const BNode& node) const
{
	return !(*this == node);
}
