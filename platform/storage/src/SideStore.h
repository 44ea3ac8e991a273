// The attribute side store: attributes that Linux extended attributes
// cannot hold (values too large for the file system, nodes that take none
// such as symbolic links) kept in files under the root.
//
// A node's attributes live in a folder named by its Linux device and inode
// in "<root>/.vornix/attributes", so they follow the node through renames
// and moves. The folder records the node's birth time: a new node that
// reuses a deleted node's inode finds a different birth time and starts
// without attributes. Where the file system keeps no birth time, the
// storage kit forgets a node's folder when it removes or makes the node.
//
// Each attribute is one file: type code and name length (32-bit,
// little-endian), the name, then the value. A whole value is replaced by
// writing a new file and renaming it over the old one.
#ifndef _VX_SIDE_STORE_H
#define _VX_SIDE_STORE_H

#include <SupportDefs.h>

#include <sys/types.h>

#include <string>
#include <vector>

struct attr_info;

namespace BPrivate {
namespace Storage {

struct NodeKey {
	uint64		device;
	uint64		inode;
	bool		hasBirth;
	int64		birthSeconds;
	uint32		birthNanoseconds;
};

// The identity of the node of a descriptor (O_PATH ones included), or of
// the node at a Linux path (a link itself, not followed).
status_t KeyOfFd(int fd, NodeKey& key, mode_t* mode = nullptr);
status_t KeyOfPath(const std::string& hostPath, NodeKey& key,
	mode_t* mode = nullptr);

class SideStore {
public:
								SideStore(const NodeKey& key);

			status_t			GetInfo(const char* name, attr_info* info);
			ssize_t				ReadAt(const char* name, off_t offset,
									void* buffer, size_t size);
			// The type and the whole value.
			status_t			ReadAll(const char* name, type_code* type,
									std::string* value);
			// Replaces the attribute whole.
			status_t			Replace(const char* name, type_code type,
									const void* data, size_t size);
			// Writes into an existing attribute at offset (growing it, with
			// zeros in any gap) and sets its type.
			status_t			WriteAt(const char* name, type_code type,
									off_t offset, const void* data,
									size_t size);
			status_t			Remove(const char* name);
			// Whether the node has any attribute here.
			bool				Exists();

			// For a run of lookups over many nodes: the folder of the
			// nodes' folders (-1 while there is none, when no node has
			// attributes here), and whether a node may have some, by its
			// device and inode, in one call.
	static	int					OpenStoreFolder();
	static	bool				MayHold(int storeFd, dev_t device,
									ino_t inode);
			status_t			List(std::vector<std::string>& names);

	// Drops every attribute kept for the node.
	static	void				Forget(const NodeKey& key);

private:
			std::string			_FileFor(const char* name) const;
			// Checks the node's folder is this node's (not a deleted node's
			// with the same inode); with create, makes it.
			status_t			_Prepare(bool create);
			status_t			_OpenAttribute(const char* name,
									bool writable, int* fd, type_code* type,
									off_t* valueStart, off_t* size);

			NodeKey				fKey;
			std::string			fFolder;
			bool				fChecked;
};

}	// namespace Storage
}	// namespace BPrivate

#endif
