// The launcher folder's entries as the bar builds its items from them: in
// the folder's own order, each with the entry it stands for (a link's
// final target; a link that cannot be followed stands for itself).
#ifndef _WQL_LAUNCHER_FOLDER_H
#define _WQL_LAUNCHER_FOLDER_H

#include <Entry.h>
#include <String.h>

#include <vector>

struct launcher_entry {
	entry_ref	entry;		// the folder's own entry
	entry_ref	target;		// what the item stands for
};

std::vector<launcher_entry> ReadLauncherFolder();

// Links an entry into the launcher folder under its leaf name. Nothing is
// made when the folder is missing, the name is taken or the name is not
// a plain leaf name.
status_t LinkIntoLauncherFolder(const entry_ref& entry);

#endif
