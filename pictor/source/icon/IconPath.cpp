// The icon path: named icons under the "icons" folders, then the MIME
// database.
#include <IconLoader.h>

#include <Entry.h>
#include <FindDirectory.h>
#include <MimeType.h>
#include <Path.h>

#include <string.h>


// Icon names come from stored data (link records, emblem lists): a name
// that is absolute or climbs out with ".." would leave the icon folders.
static bool
is_safe_icon_name(const char* name)
{
	if (name == NULL || name[0] == '\0' || name[0] == '/')
		return false;
	const char* part = name;
	while (true) {
		const char* end = strchr(part, '/');
		size_t length = end != NULL ? (size_t)(end - part) : strlen(part);
		if (length == 2 && part[0] == '.' && part[1] == '.')
			return false;
		if (end == NULL)
			return true;
		part = end + 1;
	}
}


static bool
find_in_icons_folder(directory_which which, const char* name, BPath& path)
{
	BPath folder;
	if (find_directory(which, &folder, false, NULL) != B_OK)
		return false;
	if (folder.Append("icons") != B_OK || folder.Append(name) != B_OK)
		return false;
	BEntry entry(folder.Path(), false);
	if (entry.InitCheck() != B_OK || !entry.Exists())
		return false;
	path = folder;
	return true;
}


status_t
BIconLoader::GetIconPath(const char* name, BPath& path)
{
	if (!is_safe_icon_name(name))
		return B_ERROR;

	if (find_in_icons_folder(B_USER_CONFIG_DIRECTORY, name, path))
		return B_OK;
	if (find_in_icons_folder(B_BEOS_ETC_DIRECTORY, name, path))
		return B_OK;

	BMimeType type(name);
	if (type.InitCheck() != B_OK || !type.IsValid() || !type.IsInstalled())
		return B_ERROR;
	BPath database;
	if (find_directory(B_USER_CONFIG_DIRECTORY, &database, false, NULL)
			!= B_OK)
		return B_ERROR;
	BString lower(name);
	lower.ToLower();
	if (database.Append("settings/beos_mime") != B_OK
		|| database.Append(lower.String()) != B_OK)
		return B_ERROR;
	path = database;
	return B_OK;
}


bool
BIconLoader::IsInIconPath(const char* name)
{
	BPath path;
	return GetIconPath(name, path) == B_OK;
}
