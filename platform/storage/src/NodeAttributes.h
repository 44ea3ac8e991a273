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

#include <string>
#include <vector>

struct attr_info;

namespace BPrivate {
namespace Storage {

class NodeAttributes {
public:
								NodeAttributes();

			// Any descriptor of the node (O_PATH ones included); it stays
			// the caller's. The node must lie in the root.
			status_t			SetTo(int fd);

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
			status_t			_XattrGet(const char* name, std::string& raw);
			status_t			_ReadAll(const char* name, type_code* type,
									std::string* value);
			status_t			_Store(const char* name, type_code type,
									const void* data, size_t size);
			status_t			_CheckWritable() const;

			int					fFd;
			std::string			fProcPath;
			NodeKey				fKey;
			bool				fTakesXattrs;
};

// Attribute lifetime with the node's: called by the storage kit when it
// made a node, or is about to remove the last name of one.
void NodeCreated(int fd);
void NodeRemoved(const NodeKey& key);

}	// namespace Storage
}	// namespace BPrivate

#endif
