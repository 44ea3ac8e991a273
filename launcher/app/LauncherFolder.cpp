#include "LauncherFolder.h"

#include "Utilities.h"

#include <Directory.h>
#include <Path.h>

#include <string.h>


std::vector<launcher_entry>
ReadLauncherFolder()
{
	std::vector<launcher_entry> entries;
	BDirectory folder(U::kQuickLaunchFolder);
	if (folder.InitCheck() != B_OK)
		return entries;

	entry_ref ref;
	folder.Rewind();
	while (folder.GetNextRef(&ref) == B_OK) {
		launcher_entry item;
		item.entry = ref;
		item.target = ref;
		BEntry entry(&ref, true);
		if (entry.InitCheck() != B_OK || !entry.Exists()
			|| entry.GetRef(&item.target) != B_OK) {
			item.target = ref;
		}
		entries.push_back(item);
	}
	return entries;
}


status_t
LinkIntoLauncherFolder(const entry_ref& entry)
{
	// The name comes with the dropped message: it must name an entry of
	// the launcher folder itself, never a path leading out of it.
	const char* name = entry.name;
	if (name == NULL || name[0] == '\0' || strcmp(name, ".") == 0
		|| strcmp(name, "..") == 0 || strchr(name, '/') != NULL) {
		return B_BAD_VALUE;
	}
	BPath target(&entry);
	if (target.InitCheck() != B_OK)
		return target.InitCheck();
	BDirectory folder(U::kQuickLaunchFolder);
	if (folder.InitCheck() != B_OK)
		return folder.InitCheck();
	return folder.CreateSymLink(name, target.Path(), NULL);
}
