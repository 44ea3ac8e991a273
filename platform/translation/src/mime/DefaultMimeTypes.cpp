/*
 * Fills the MIME database from a fixed table, adding only what is missing. Each entry is installed
 * first and then given its description, extensions and icons, since these belong to an installed
 * type. The first error ends the run and leaves the earlier entries in place; as present parts are
 * skipped, a later run can pick up from there.
 */
#include "DefaultMimeTypes.h"

#include <Bitmap.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <fs_attr.h>

#include "GenericIcons.h"
#include "IconAttributes.h"
#include "MimeDatabase.h"

#include <memory>

namespace BPrivate {

namespace {

struct DefaultType {
	const char*		type;
	const char*		description;
	const char*		extensions;	// space-separated
	int				icon;		// a generic_icon, or -1
};

// Each supertype stands before its subtypes, such as "audio" before "audio/x-wav", and entries are
// installed in this order.
const DefaultType kDefaultTypes[] = {
	{ "application", "Application Data", NULL, -1 },
	{ B_APP_MIME_TYPE, "Application", NULL, kGenericApplicationIcon },
	{ B_DIRECTORY_MIME_TYPE, "Folder", NULL, kGenericFolderIcon },
	{ B_VOLUME_MIME_TYPE, "Volume", NULL, kGenericVolumeIcon },
	{ B_SYMLINK_MIME_TYPE, "Symbolic Link", NULL, -1 },
	{ B_FILE_MIME_TYPE, "Generic File", NULL, kGenericFileIcon },
	{ "application/pdf", "PDF Document", "pdf", -1 },
	{ "application/zip", "Zip Archive", "zip", -1 },
	{ "application/x-tar", "Tar Archive", "tar", -1 },
	{ "application/gzip", "Gzip Archive", "gz tgz", -1 },
	{ "audio", "Audio", NULL, -1 },
	{ "audio/x-wav", "WAV Audio", "wav", -1 },
	{ "audio/x-aiff", "AIFF Audio", "aif aiff", -1 },
	{ "audio/mpeg", "MPEG Audio", "mp3 mp2", -1 },
	{ "audio/ogg", "Ogg Audio", "ogg", -1 },
	{ "audio/midi", "MIDI Audio", "mid midi", -1 },
	{ "image", "Image", NULL, -1 },
	{ "image/png", "PNG Image", "png", -1 },
	{ "image/jpeg", "JPEG Image", "jpg jpeg", -1 },
	{ "image/gif", "GIF Image", "gif", -1 },
	{ "image/bmp", "BMP Image", "bmp", -1 },
	{ "image/svg+xml", "SVG Image", "svg", -1 },
	{ "text", "Text", NULL, -1 },
	{ "text/plain", "Plain Text File", "txt", -1 },
	{ "text/html", "HTML File", "html htm", -1 },
	{ "text/xml", "XML File", "xml", -1 },
	{ "video", "Video", NULL, -1 },
	{ "video/mpeg", "MPEG Video", "mpg mpeg", -1 },
	{ "video/x-msvideo", "AVI Video", "avi", -1 },
	{ "video/quicktime", "QuickTime Video", "mov", -1 }
};


status_t
InstallIcon(BMimeType& type, generic_icon which, icon_size size)
{
	// BRect edges are inclusive, so a size of 32 spans 0 to 31. B_CMAP8 matches the palette
	// indices DrawGenericIcon() returns.
	std::unique_ptr<BBitmap> icon(new BBitmap(BRect(0, 0, size - 1, size - 1),
		B_CMAP8));
	if (icon->InitCheck() != B_OK)
		return icon->InitCheck();
	// An icon already there (of this very size) is the user's to keep.
	BNode node(MimeTypePath(type.Type()).c_str());
	attr_info info;
	// Each size is looked up by its own attribute, so a custom large icon does not keep the
	// generic mini icon from being added.
	if (node.GetAttrInfo(IconAttributeName("META", "STD_ICON", size).c_str(),
			&info) == B_OK)
		return B_OK;
	status_t status = FillIconBitmap(icon.get(), DrawGenericIcon(which, size),
		size);
	if (status != B_OK)
		return status;
	return type.SetIcon(icon.get(), size);
}


status_t
InstallOne(const DefaultType& entry)
{
	BMimeType type(entry.type);
	status_t status = type.InitCheck();
	if (status != B_OK)
		return status;
	if (!type.IsInstalled()) {
		status = type.Install();
		// B_FILE_EXISTS means the type is there after all, which is the state wanted.
		if (status != B_OK && status != B_FILE_EXISTS)
			return status;
	}
	char description[B_MIME_TYPE_LENGTH];
	if (type.GetShortDescription(description) != B_OK) {
		status = type.SetShortDescription(entry.description);
		if (status != B_OK)
			return status;
	}
	if (entry.extensions != NULL) {
		BMessage extensions;
		// An empty list counts as missing. The message is emptied before filling, in case the
		// failed call left something in it.
		if (type.GetFileExtensions(&extensions) != B_OK
			|| extensions.IsEmpty()) {
			extensions.MakeEmpty();
			std::string list(entry.extensions);
			size_t at = 0;
			// For "gz tgz" the first space is at 2, giving "gz" and a restart at 3; no further
			// space sets end to 6, giving "tgz", and at = 7 ends the loop.
			while (at < list.size()) {
				size_t end = list.find(' ', at);
				if (end == std::string::npos)
					end = list.size();
				extensions.AddString("extensions",
					list.substr(at, end - at).c_str());
				at = end + 1;
			}
			status = type.SetFileExtensions(&extensions);
			if (status != B_OK)
				return status;
		}
	}
	if (entry.icon >= 0) {
		status = InstallIcon(type, (generic_icon)entry.icon, B_LARGE_ICON);
		// The mini icon is tried only once the large one is in place or was already there.
		if (status == B_OK)
			status = InstallIcon(type, (generic_icon)entry.icon, B_MINI_ICON);
	}
	return status;
}

}


status_t
InstallDefaultMimeTypes()
{
	for (const DefaultType& entry : kDefaultTypes) {
		status_t status = InstallOne(entry);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

}
