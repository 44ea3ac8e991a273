// Typed attributes of one node.
//
// They are Linux extended attributes "user.<name>" whose value is the type
// code (32-bit, little-endian) followed by the bytes. What the file system
// will not hold there (a value too large, a name too long, a node that takes
// no extended attributes such as a link) goes to the side store; each name
// lives in one of the two places at a time.
#ifndef _VX_NODE_ATTRIBUTES_H
#define _VX_NODE_ATTRIBUTES_H

#include "SideStore.h"

#include <sys/stat.h>

#include <string>
#include <vector>

struct attr_info;

namespace BPrivate {
namespace Storage {

class NodeAttributes {
public:
								NodeAttributes();
								~NodeAttributes();
								NodeAttributes(const NodeAttributes&) = delete;
			NodeAttributes&		operator=(const NodeAttributes&) = delete;

			// Any descriptor of the node (O_PATH ones included); it stays
			// the caller's and must stay open while this is used. The node
			// must lie in the root. For many calls, holdReadable keeps a
			// readable descriptor of a file or folder for them (one open
			// saves a /proc lookup on each).
			status_t			SetTo(int fd, bool holdReadable = false);

			status_t			GetInfo(const char* name, attr_info* info);
			ssize_t				Read(const char* name, off_t offset,
									void* buffer, size_t size);
			// At offset 0 the attribute is replaced whole, type and size.
			ssize_t				Write(const char* name, type_code type,
									off_t offset, const void* buffer,
									size_t size);
			status_t			Remove(const char* name);
			// An attribute already called newName is replaced.
			status_t			Rename(const char* oldName,
									const char* newName);
			// Every name once, byte-wise ordered.
			status_t			List(std::vector<std::string>& names);

	static	status_t			CheckName(const char* name);

private:
			bool				_UsesXattr(const char* name) const;
			// The extended attribute calls, on a descriptor of the node
			// itself where one opens, else through /proc.
			ssize_t				_GetXattr(const char* xname, void* buffer,
									size_t size) const;
			int					_SetXattr(const char* xname,
									const void* data, size_t size) const;
			int					_RemoveXattr(const char* xname) const;
			ssize_t				_ListXattrs(char* buffer, size_t size) const;
			status_t			_XattrGet(const char* name, std::string& raw);
			status_t			_ReadAll(const char* name, type_code* type,
									std::string* value);
			status_t			_Store(const char* name, type_code type,
									const void* data, size_t size);
			status_t			_CheckWritable();

			int					fFd;
			// A readable descriptor of a file or folder, for the xattr calls
			// that take one (-1: the calls go through fProcPath).
			int					fXattrFd;
			std::string			fProcPath;
			NodeKey				fKey;
			bool				fTakesXattrs;
			// The volume's writability, asked once.
			status_t			fWritable;
			bool				fWritableKnown;
			// No side store folder for the node, as far as this knows.
			bool				fSideStoreKnownEmpty;
};

// A whole attribute of the entry leaf in an open folder (a link there is
// not followed), for walks over many entries: st is the entry's lstat and
// storeFd what SideStore::OpenStoreFolder() gave. A value of a file or
// folder takes one call, without opening the node. B_ENTRY_NOT_FOUND when
// the node has no such attribute, B_BAD_VALUE when it holds more than
// maxSize bytes.
status_t ReadAttributeAt(int folderFd, const char* leaf,
	const struct stat& st, int storeFd, const char* name, size_t maxSize,
	type_code* type, std::string* value);

// Attribute lifetime with the node's: called by the storage kit when it
// made a node, or is about to remove the last name of one.
void NodeCreated(int fd);
void NodeRemoved(const NodeKey& key);

}	// namespace Storage
}	// namespace BPrivate

#endif
