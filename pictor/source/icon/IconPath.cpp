// The icon path (named icons under the "icons" folders, then the MIME
// database), MIME-type icons, and the icons of volumes and devices.
#include <IconLoader.h>

#include <Icon.h>
#include <RealIcon.h>

#include <Bitmap.h>
#include <Directory.h>
#include <Entry.h>
#include <MimeType.h>
#include <Path.h>
#include <Volume.h>
#include <fs_info.h>
#include <kivra/FindDirectory.h>

#include <functional>
#include <memory>
#include <new>
#include <string.h>


namespace {

// Icon names come from stored data (link records, emblem lists, types):
// a name that is absolute or climbs out with ".." would leave the folder
// it is looked up in.
bool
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


bool
find_in_icons_folder(directory_which which, const char* name, BPath& path)
{
	BPath folder;
	if (find_directory_r(which, &folder, false, NULL) != B_OK)
		return false;
	if (folder.Append("icons") != B_OK || folder.Append(name) != B_OK)
		return false;
	BEntry entry(folder.Path(), false);
	if (entry.InitCheck() != B_OK || !entry.Exists())
		return false;
	path = folder;
	return true;
}


// The type's file in the MIME database (the type in lower case).
bool
mime_database_path(const char* type, BPath& path)
{
	if (!is_safe_icon_name(type))
		return false;
	BPath database;
	if (find_directory_r(B_USER_CONFIG_DIRECTORY, &database, false, NULL)
			!= B_OK)
		return false;
	BString lower(type);
	lower.ToLower();
	if (database.Append("settings/beos_mime") != B_OK
		|| database.Append(lower.String()) != B_OK)
		return false;
	path = database;
	return true;
}


// The readable "STD_ICON" icon of the node at the name's icon path.
BIcon*
icon_on_path(const char* name)
{
	if (name == NULL)
		return NULL;
	std::unique_ptr<BIconLoader> loader(BIconLoader::GetIconLoader(name));
	if (!loader)
		return NULL;
	return loader->GetIcon("STD_ICON", false);
}


// An icon of the platform's own 8-bit 16- and 32-pixel pictures, as the
// getter fills them into B_CMAP8 bitmaps; NULL when it gives neither.
BIcon*
legacy_icon(const std::function<status_t(BBitmap*, icon_size)>& get)
{
	BIcon* icon = new(std::nothrow) BIcon;
	if (icon == NULL || icon->InitCheck() != B_OK) {
		delete icon;
		return NULL;
	}
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	bool hasMini = mini.IsValid() && get(&mini, B_MINI_ICON) == B_OK;
	bool hasLarge = large.IsValid() && get(&large, B_LARGE_ICON) == B_OK;
	BPrivate::NearMap* map = icon->Map();
	if (hasMini) {
		map->SetById(hasLarge ? 0 : BPrivate::NearMap::kDefaultSlot,
			new(std::nothrow) BPrivate::Bitmap8RealIcon(icon, &mini));
	}
	if (hasLarge) {
		map->SetById(BPrivate::NearMap::kDefaultSlot,
			new(std::nothrow) BPrivate::Bitmap8RealIcon(icon, &large));
	}
	return icon;
}


bool
has_representation(BIcon* icon)
{
	for (uint32 slot = 0; slot < BPrivate::NearMap::kSlotCount; slot++) {
		if (icon->Map()->ById(slot) != NULL)
			return true;
	}
	return false;
}


// Fills a B_CMAP8 bitmap from a getter of size x size indices.
status_t
fill_from_device(const char* devicePath, BBitmap* bitmap, icon_size size)
{
	uint8 indices[32 * 32];
	status_t status = get_device_icon(devicePath, indices, size);
	if (status != B_OK)
		return status;
	uint8* bits = (uint8*)bitmap->Bits();
	for (int32 y = 0; y < size; y++)
		memcpy(bits + y * bitmap->BytesPerRow(), indices + y * size, size);
	return B_OK;
}

}	// namespace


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
	if (!mime_database_path(name, database))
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


BIconLoader*
BIconLoader::GetIconLoader(const char* name)
{
	BPath path;
	if (GetIconPath(name, path) != B_OK)
		return NULL;
	BNode node(path.Path());
	return new(std::nothrow) BIconLoader(node, NULL);
}


BIconLoader*
BIconLoader::GetIconLoader(BNode& node)
{
	return new(std::nothrow) BIconLoader(node, NULL);
}


BIcon*
BIconLoader::GetMimeTypeIcon(BMimeType* type, const char* name)
{
	if (type == NULL || type->InitCheck() != B_OK)
		return NULL;
	BPath path;
	if (!mime_database_path(type->Type(), path))
		return NULL;
	BNode node(path.Path());
	BIconLoader loader(node, "META");
	return loader.GetIcon(name, false);
}


BIcon*
BIconLoader::GetVolumeIcon(BVolume* volume)
{
	if (volume == NULL || volume->InitCheck() != B_OK)
		return NULL;

	BDirectory root;
	if (volume->GetRootDirectory(&root) == B_OK) {
		BIconLoader loader(root, NULL);
		if (loader.HasIcons())
			return loader.GetIcon("STD_ICON", false);
	}

	const char* name = NULL;
	fs_info info;
	if (volume->IsShared())
		name = "general/i-shared";
	else if (fs_stat_dev(volume->Device(), &info) == B_OK) {
		name = BPrivate::GetNewDeviceIcon(info.device_name);
		if (name == NULL)
			name = "general/i-image";
	}
	BIcon* icon = icon_on_path(name);
	if (icon != NULL)
		return icon;

	icon = legacy_icon([volume](BBitmap* bitmap, icon_size size) {
		return volume->GetIcon(bitmap, size);
	});
	if (icon != NULL && !has_representation(icon)) {
		delete icon;
		return NULL;
	}
	return icon;
}


BIcon*
BIconLoader::GetDeviceIcon(const char* devicePath, dev_t volume,
	bool deviceOnly)
{
	if (!deviceOnly) {
		BVolume mounted(volume);
		if (mounted.InitCheck() == B_OK)
			return GetVolumeIcon(&mounted);
	}
	if (devicePath == NULL)
		return NULL;

	BIcon* icon = icon_on_path(BPrivate::GetNewDeviceIcon(devicePath));
	if (icon != NULL)
		return icon;
	// Returned even without any picture: drawing it then fails.
	return legacy_icon([devicePath](BBitmap* bitmap, icon_size size) {
		return fill_from_device(devicePath, bitmap, size);
	});
}


namespace BPrivate {

const char*
GetNewDeviceIcon(const char* devicePath)
{
	struct Prefix {
		const char*	prefix;
		const char*	name;
	};
	// In this order: "/dev/disk/ide/atapi" also begins with the ATA
	// prefix.
	static const Prefix kPrefixes[] = {
		{ "/dev/disk/floppy", "general/i-floppy" },
		{ "/dev/disk/ide/atapi", "general/i-cdrom" },
		{ "/dev/disk/ide/ata", "general/i-harddrive" },
		{ "/dev/disk/virtual", "general/i-virtualdrive" },
	};
	if (devicePath == NULL || strncmp(devicePath, "/dev", 4) != 0)
		return NULL;
	for (const Prefix& prefix : kPrefixes) {
		if (strncmp(devicePath, prefix.prefix, strlen(prefix.prefix)) == 0)
			return prefix.name;
	}
	// SCSI disks would be told apart by an inquiry through the raw device;
	// the platform here has no SCSI devices to ask, so they get no name.
	return NULL;
}

}	// namespace BPrivate
