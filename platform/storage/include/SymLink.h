// A symbolic link: its node, and the text it holds.
#ifndef _SYM_LINK_H
#define _SYM_LINK_H

#include <Node.h>

class BSymLink : public BNode {
public:
								BSymLink();
								BSymLink(const BSymLink& link);
								BSymLink(const entry_ref* ref);
								BSymLink(const BEntry* entry);
								BSymLink(const char* path);
								BSymLink(const BDirectory* dir,
									const char* path);
	virtual						~BSymLink();

			// These address the link itself, never its target.
			status_t			SetTo(const entry_ref* ref);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const char* path);
			status_t			SetTo(const BDirectory* dir, const char* path);

			// The text of the link, NUL-terminated and cut to the buffer;
			// returns its length. B_BAD_VALUE when the node is no link.
			ssize_t				ReadLink(char* buffer, size_t size);
			bool				IsAbsolute();

			BSymLink&			operator=(const BSymLink& link);

private:
	friend class BDirectory;

			status_t			_OpenHost(const std::string& hostPath);
};

#endif
