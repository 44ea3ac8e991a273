/*
 * Answers where a well-known folder lies by looking its constant up in a fixed table of platform
 * paths. Both forms of find_directory check their arguments and leave the lookup, and the making
 * of the folder if asked for, to FindKnownFolder. That hands back a pointer to the table's own
 * text, which one form copies into the caller's buffer and the other sets in a BPath.
 */
#include <FindDirectory.h>

#include <Directory.h>
#include <Path.h>
#include <Volume.h>

#include "Volumes.h"

#include <stdio.h>

using namespace BPrivate::Storage;

namespace {

struct KnownFolder {
	directory_which	which;
	const char*		path;
};

// Several constants may share a path: B_COMMON_DIRECTORY and B_USER_DIRECTORY both give
// /boot/home. The table is searched from the top and the first match counts, so a second line for
// the same constant would have no effect.
const KnownFolder kKnownFolders[] = {
	{ B_DESKTOP_DIRECTORY, "/boot/home/Desktop" },
	{ B_TRASH_DIRECTORY, "/boot/home/Desktop/Trash" },

	{ B_BEOS_DIRECTORY, "/boot/beos" },
	{ B_BEOS_SYSTEM_DIRECTORY, "/boot/beos/system" },
	{ B_BEOS_ADDONS_DIRECTORY, "/boot/beos/system/add-ons" },
	{ B_BEOS_BOOT_DIRECTORY, "/boot/beos/system/boot" },
	{ B_BEOS_FONTS_DIRECTORY, "/boot/beos/etc/fonts" },
	{ B_BEOS_LIB_DIRECTORY, "/boot/beos/system/lib" },
	{ B_BEOS_SERVERS_DIRECTORY, "/boot/beos/system/servers" },
	{ B_BEOS_APPS_DIRECTORY, "/boot/beos/apps" },
	{ B_BEOS_BIN_DIRECTORY, "/boot/beos/bin" },
	{ B_BEOS_ETC_DIRECTORY, "/boot/beos/etc" },
	{ B_BEOS_DOCUMENTATION_DIRECTORY, "/boot/beos/documentation" },
	{ B_BEOS_PREFERENCES_DIRECTORY, "/boot/beos/preferences" },
	{ B_BEOS_TRANSLATORS_DIRECTORY, "/boot/beos/system/add-ons/Translators" },
	{ B_BEOS_MEDIA_NODES_DIRECTORY, "/boot/beos/system/add-ons/media" },
	{ B_BEOS_SOUNDS_DIRECTORY, "/boot/beos/etc/sounds" },

	{ B_COMMON_DIRECTORY, "/boot/home" },
	{ B_COMMON_SYSTEM_DIRECTORY, "/boot/home/config" },
	{ B_COMMON_ADDONS_DIRECTORY, "/boot/home/config/add-ons" },
	{ B_COMMON_BOOT_DIRECTORY, "/boot/home/config/boot" },
	{ B_COMMON_FONTS_DIRECTORY, "/boot/home/config/fonts" },
	{ B_COMMON_LIB_DIRECTORY, "/boot/home/config/lib" },
	{ B_COMMON_SERVERS_DIRECTORY, "/boot/home/config/servers" },
	{ B_COMMON_BIN_DIRECTORY, "/boot/home/config/bin" },
	{ B_COMMON_ETC_DIRECTORY, "/boot/home/config/etc" },
	{ B_COMMON_DOCUMENTATION_DIRECTORY, "/boot/home/config/documentation" },
	{ B_COMMON_SETTINGS_DIRECTORY, "/boot/home/config/settings" },
	{ B_COMMON_DEVELOP_DIRECTORY, "/boot/develop" },
	{ B_COMMON_LOG_DIRECTORY, "/boot/var/log" },
	{ B_COMMON_SPOOL_DIRECTORY, "/boot/var/spool" },
	{ B_COMMON_TEMP_DIRECTORY, "/boot/var/tmp" },
	{ B_COMMON_VAR_DIRECTORY, "/boot/var" },
	{ B_COMMON_TRANSLATORS_DIRECTORY, "/boot/home/config/add-ons/Translators" },
	{ B_COMMON_MEDIA_NODES_DIRECTORY, "/boot/home/config/add-ons/media" },
	{ B_COMMON_SOUNDS_DIRECTORY, "/boot/home/config/sounds" },

	{ B_USER_DIRECTORY, "/boot/home" },
	{ B_USER_CONFIG_DIRECTORY, "/boot/home/config" },
	{ B_USER_ADDONS_DIRECTORY, "/boot/home/config/add-ons" },
	{ B_USER_BOOT_DIRECTORY, "/boot/home/config/boot" },
	{ B_USER_FONTS_DIRECTORY, "/boot/home/config/fonts" },
	{ B_USER_LIB_DIRECTORY, "/boot/home/config/lib" },
	{ B_USER_SETTINGS_DIRECTORY, "/boot/home/config/settings" },
	{ B_USER_DESKBAR_DIRECTORY, "/boot/home/config/be" },
	{ B_USER_TRANSLATORS_DIRECTORY, "/boot/home/config/add-ons/Translators" },
	{ B_USER_MEDIA_NODES_DIRECTORY, "/boot/home/config/add-ons/media" },
	{ B_USER_SOUNDS_DIRECTORY, "/boot/home/config/sounds" },

	{ B_APPS_DIRECTORY, "/boot/apps" },
	{ B_PREFERENCES_DIRECTORY, "/boot/preferences" },
	{ B_UTILITIES_DIRECTORY, "/boot/utilities" },
};


// The path is set only together with B_OK. It points to a string literal, so it stays valid and
// must not be freed. A constant without a line in the table gives B_BAD_VALUE, as does a foreign
// volume.
status_t
FindKnownFolder(directory_which which, dev_t volume, bool createIt,
	const char** path)
{
	// Only the boot volume's folders are known.
	if (volume != (dev_t)-1 && volume != (dev_t)kBootDevice)
		return B_BAD_VALUE;
	for (const KnownFolder& folder : kKnownFolders) {
		if (folder.which != which)
			continue;
		if (createIt) {
			// If the folder can't be made, the lookup fails as a whole, although its path is
			// known.
			status_t status = create_directory(folder.path, 0755);
			if (status != B_OK)
				return status;
		}
		*path = folder.path;
		return B_OK;
	}
	return B_BAD_VALUE;
}

}	// namespace


status_t
find_directory(directory_which which, dev_t volume, bool createIt, char* path,
	int32 length)
{
	// The length has to be positive before it reaches snprintf, which takes an unsigned size: a
	// negative one would turn into a huge limit.
	if (path == nullptr || length <= 0)
		return B_BAD_VALUE;
	const char* found;
	status_t status = FindKnownFolder(which, volume, createIt, &found);
	if (status != B_OK)
		return status;
	// snprintf returns the length the whole text needs without its final null, so an equal length
	// is already too short: "/boot/home" has 10 characters and needs a buffer of 11. On
	// B_NAME_TOO_LONG the buffer holds a cut path, and a folder asked for with createIt has been
	// made already.
	if (snprintf(path, length, "%s", found) >= length)
		return B_NAME_TOO_LONG;
	return B_OK;
}


status_t
find_directory(directory_which which, BPath* path, bool createIt,
	BVolume* volume)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	// -1 stands for no particular volume, which FindKnownFolder takes as the boot volume. A volume
	// that is given must be initialized; it does not fall back to that default.
	dev_t device = (dev_t)-1;
	if (volume != nullptr) {
		if (volume->InitCheck() != B_OK)
			return B_BAD_VALUE;
		device = volume->Device();
	}
	const char* found;
	status_t status = FindKnownFolder(which, device, createIt, &found);
	if (status != B_OK)
		return status;
	return path->SetTo(found);
}
