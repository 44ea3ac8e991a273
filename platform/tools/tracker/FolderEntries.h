// The entries of a folder, as the file manager shows them.
#ifndef _FOLDER_ENTRIES_H
#define _FOLDER_ENTRIES_H

#include <Entry.h>

#include <string>
#include <vector>

struct FolderEntry {
	std::string	name;
	bool		folder;
};

// The folder's entries by name as a person reads it (ties in a fixed
// order); a link counts as what it points to.
status_t ReadFolderEntries(const entry_ref& folder,
	std::vector<FolderEntry>* entries);

#endif
