/*
 * Lists a folder in one pass, resolving links to tell folders from files, then sorts by name.
 */
#include "FolderEntries.h"

#include <Directory.h>

#include <strings.h>

#include <algorithm>


status_t
ReadFolderEntries(const entry_ref& folder, std::vector<FolderEntry>* entries)
{
	BDirectory directory(&folder);
	status_t status = directory.InitCheck();
	if (status != B_OK)
		return status;
	entry_ref ref;
	while ((status = directory.GetNextRef(&ref)) == B_OK) {
		BEntry entry(&ref, true);
		entries->push_back({ref.name, entry.InitCheck() == B_OK
			&& entry.IsDirectory()});
	}
	// Running out of entries is reported as B_ENTRY_NOT_FOUND, so any other status is a real
	// failure.
	if (status != B_ENTRY_NOT_FOUND)
		return status;
	std::sort(entries->begin(), entries->end(),
		[](const FolderEntry& a, const FolderEntry& b) {
			int order = strcasecmp(a.name.c_str(), b.name.c_str());
			// "Readme" and "readme" tie when case is ignored, so byte order puts "Readme" first.
			return order != 0 ? order < 0 : a.name < b.name;
		});
	return B_OK;
}
