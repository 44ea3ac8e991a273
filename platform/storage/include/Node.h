// A node of the file system (file, folder or link) and its typed
// attributes.
#ifndef _NODE_H
#define _NODE_H

#include <Statable.h>
#include <StorageDefs.h>
#include <fs_attr.h>

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {
namespace Storage {
class NodeAttributes;
}
}

class BDirectory;
class BEntry;
class BString;
struct entry_ref;

struct node_ref {
								node_ref();
								node_ref(dev_t device, ino_t node);

			bool				operator==(const node_ref& other) const;
			bool				operator!=(const node_ref& other) const;
			bool				operator<(const node_ref& other) const;

			dev_t				device;
			ino_t				node;
};

class BNode : public BStatable {
public:
								BNode();
								BNode(const entry_ref* ref);
								BNode(const BEntry* entry);
								BNode(const char* path);
								BNode(const BDirectory* dir, const char* path);
								BNode(const BNode& node);
	virtual						~BNode();

			// A path or ref follows a link at the leaf (the target's node);
			// an entry addresses the node it names, a link itself included.
			status_t			SetTo(const entry_ref* ref);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const char* path);
			status_t			SetTo(const BDirectory* dir, const char* path);
			void				Unset();

			status_t			InitCheck() const;

	virtual	status_t			GetStat(struct stat* st) const;

			ssize_t				WriteAttr(const char* name, type_code type,
									off_t offset, const void* buffer,
									size_t length);
			ssize_t				ReadAttr(const char* name, type_code type,
									off_t offset, void* buffer,
									size_t length) const;
			status_t			RemoveAttr(const char* name);
			status_t			RenameAttr(const char* oldName,
									const char* newName);
			status_t			GetAttrInfo(const char* name,
									attr_info* info) const;
			// Names in a stable (byte-wise) order, each once;
			// B_ENTRY_NOT_FOUND after the last.
			status_t			GetNextAttrName(char* buffer);
			status_t			RewindAttrs();
			status_t			WriteAttrString(const char* name,
									const BString* data);
			status_t			ReadAttrString(const char* name,
									BString* result) const;

			status_t			Sync();

			BNode&				operator=(const BNode& node);
			bool				operator==(const BNode& node) const;
			bool				operator!=(const BNode& node) const;

protected:
			// Takes an open descriptor of the node (owned from now on).
			void				_SetFd(int fd);
			int					_Fd() const { return fFd; }
			void				_SetStatus(status_t status)
									{ fStatus = status; }
			// The Linux path of the node now, for calls that need one.
			status_t			_HostPath(std::string& path) const;

private:
	virtual	status_t			_SetStat(const struct stat& st, uint32 what);
	virtual	status_t			_GetCreationTime(time_t* ctime) const;
			status_t			_OpenHost(const std::string& hostPath);
			// The node's attributes, set up at their first use.
			status_t			_Attributes(
									BPrivate::Storage::NodeAttributes** attributes)
									const;

			int					fFd;
	mutable	std::unique_ptr<BPrivate::Storage::NodeAttributes> fAttributes;
			status_t			fStatus;
			std::vector<std::string> fAttrNames;
			size_t				fAttrIndex;
			bool				fAttrsRead;
};

#endif
