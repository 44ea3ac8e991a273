/*
 * Stores a picture as a file's icon attribute, removes that attribute, or makes it from the file's
 * 8-bit icon. SetFileFromImage is the common path: it decodes the image to learn its size, picks
 * either the image file's own bytes or a scaled PNG from Scale, and writes them to the target's
 * node. TestAndSet saves the 8-bit icon as a PNG and sends it down the same path. Temporary files
 * belong to TemporaryFile objects, so early returns remove them too; Scale gives its file away by
 * path and SetFileFromImage adopts it. Scale draws through a view, so the application object must
 * exist before it is called.
 */
#include "IconStamp.h"

#include "TemporaryFile.h"

#include <AspectFit.h>
#include <Bitmap.h>
#include <Entry.h>
#include <File.h>
#include <FileOperations.h>
#include <Node.h>
#include <NodeInfo.h>
#include <OS.h>
#include <TranslationUtils.h>
#include <TypeConstants.h>
#include <View.h>
#include <fs_attr.h>

#include <stdio.h>

#include <memory>
#include <new>

namespace {

const char* const kScaledPrefix = "/boot/var/tmp/icsetmpn-";
const char* const kLegacyPrefix = "/boot/var/tmp/o9j09d-";
const float kIconSize = 128.0f;


// Prints the node's open status; true when it is open.
bool
ReportNode(const BNode& node)
{
	switch (node.InitCheck()) {
		case B_OK:
			printf("NODE OKAY\n");
			return true;
		case B_ERROR:
			printf("NODE B_ERROR\n");
			break;
		case B_FILE_ERROR:
			printf("NODE file error\n");
			break;
		case B_NOT_ALLOWED:
			printf("NODE not allowed\n");
			break;
		case B_DEVICE_FULL:
			printf("NODE: no room\n");
			break;
		case B_NO_MEMORY:
			printf("NODE: no memory\n");
			break;
		// A target that does not exist ends up here, as its error has no case of its own.
		default:
			printf("NODE: confused\n");
			break;
	}
	return false;
}


// The node of path, links followed.
status_t
OpenTarget(const BString& path, BNode& node)
{
	// The second argument makes the entry follow a symbolic link, so the icon goes to the file the
	// link points to.
	BEntry entry(path.String(), true);
	entry_ref ref;
	status_t status = entry.InitCheck();
	if (status == B_OK)
		status = entry.GetRef(&ref);
	// A node that was never set reports itself as not open.
	return status == B_OK ? node.SetTo(&ref) : status;
}


// The whole file at path; NULL unless every byte was read.
std::unique_ptr<uint8[]>
ReadWhole(const BString& path, off_t* size)
{
	BFile file(path.String(), B_READ_ONLY);
	// An empty file counts as a failure, so no empty icon is ever taken from it.
	if (file.InitCheck() != B_OK || file.GetSize(size) != B_OK || *size <= 0)
		return NULL;
	// With nothrow, a size too large for memory gives NULL and the ordinary failure path instead
	// of an exception.
	std::unique_ptr<uint8[]> data(new(std::nothrow) uint8[*size]);
	if (!data || file.ReadAt(0, data.get(), *size) != (ssize_t)*size)
		return NULL;
	return data;
}

}	// namespace


int32
SetFileFromImage(BString image, BString target)
{
	printf("Get image from \n\t%s \n\tfor %s\n", image.String(),
		target.String());

	// The decoded picture serves to prove that the file is an image, to give its size and to feed
	// Scale; its pixels are not what is stored when no scaling is needed.
	std::unique_ptr<BBitmap> bitmap;
	BEntry imageEntry(image.String(), true);
	entry_ref imageRef;
	if (imageEntry.InitCheck() == B_OK && imageEntry.GetRef(&imageRef) == B_OK)
		bitmap.reset(BTranslationUtils::GetBitmap(&imageRef));
	if (!bitmap) {
		printf("Unable to get image from source\n");
		return 1;
	}

	BRect bounds = bitmap->Bounds();
	float width = bounds.right - bounds.left;
	float height = bounds.bottom - bounds.top;
	// The bounds are inclusive, so these values are one less than the pixel counts: 129 by 129
	// pixels give 128 and are kept, 130 by 130 give 129 and are scaled. Anything not square is
	// scaled however small it is, for example 64 by 32.
	bool scaled = width > kIconSize || height > kIconSize || width != height;
	TemporaryFile scaledFile;
	// Adopted before the target is opened, so the return for a bad node removes the file as well.
	// A failed Scale gives "", which is tested only after the node's state has been printed.
	if (scaled)
		scaledFile.Adopt(Scale(bitmap.get(), kIconSize, true));

	BNode node;
	OpenTarget(target, node);
	if (!ReportNode(node))
		return 1;

	if (scaled && scaledFile.Path().Length() == 0) {
		printf("Can't do much without an image to work from\n");
		return 1;
	}
	off_t size = 0;
	// Reads the encoded file, so an unscaled JPEG or GIF is stored in its own format.
	std::unique_ptr<uint8[]> data
		= ReadWhole(scaled ? scaledFile.Path() : image, &size);
	if (!data) {
		printf(scaled ? "Error reading scaled image bits\n"
			: "Error reading file's image bits\n");
		return 1;
	}

	// Only the whole picture is an icon: a short write is a failure.
	ssize_t written = node.WriteAttr(kVornIconAttribute, B_LARGE_ICON_TYPE,
		0, data.get(), size);
	if (written != (ssize_t)size) {
		printf("Failure writing data to file\n");
		return 1;
	}
	return 0;
}


int32
RemoveFileIcon(BString target)
{
	BNode node(target.String());
	if (!ReportNode(node))
		return 1;
	// Removing an icon that is not there is a failure too, so a second removal gives 1.
	if (node.RemoveAttr(kVornIconAttribute) != B_OK) {
		printf("Failure removing data from file\n");
		return 1;
	}
	return 0;
}


int32
TestAndSet(BString target, bool force)
{
	// Declared outside the block so that the file still exists while SetFileFromImage reads it; it
	// is removed when this function returns.
	TemporaryFile png;
	{
		BNode node;
		OpenTarget(target, node);
		if (!ReportNode(node))
			return 1;

		attr_info info;
		if (node.GetAttrInfo(kVornIconAttribute, &info) == B_OK && !force) {
			printf("File already contains 32-bit icon, use flag -fi to force "
				"usage of 8-bit\n");
			return 0;
		}

		// The inclusive corners 0 and 31 make 32 by 32 pixels, the size of B_LARGE_ICON.
		BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
		BNodeInfo nodeInfo(&node);
		if (!icon.IsValid() || nodeInfo.InitCheck() != B_OK
			|| nodeInfo.GetTrackerIcon(&icon, B_LARGE_ICON) != B_OK) {
			printf("Failure getting 8-bit icon\n");
			return 1;
		}

		if (png.Create(kLegacyPrefix) != B_OK
			|| !SaveAsPNG(&png.File(), &icon)) {
			printf("Failure saving icon as PNG for iconification - Check "
				"translators\n");
			return 1;
		}
		// Ends the writing before the file is opened again by its path; Close leaves it on disk.
		png.Close();
	}
	// 32 by 32 pixels: the PNG's own bytes become the icon.
	return SetFileFromImage(png.Path(), target);
}


BString
Scale(BBitmap* source, float size, bool center)
{
	if (source == NULL)
		return BString();

	BRect bounds(0, 0, size - 1, size - 1);
	// The last argument lets the bitmap hold views. It owns the view once it is added, so the
	// returns below free both.
	std::unique_ptr<BBitmap> picture(new BBitmap(bounds, B_RGBA32, true));
	if (!picture->IsValid())
		return BString();
	BView* view = new BView(bounds, "", B_FOLLOW_NONE, B_WILL_DRAW);
	picture->AddChild(view);
	if (!picture->Lock())
		return BString();
	// Sets the whole picture transparent first, so the bands beside a picture that is not square
	// stay clear.
	view->SetHighColor(B_TRANSPARENT_COLOR);
	view->FillRect(view->Bounds(), B_SOLID_HIGH);
	BRect destination = Aspect(source->Bounds(), BRect(0, 0, size, size),
		center);
	view->DrawBitmap(source, source->Bounds(), destination);
	// Drawing is queued; Sync waits until it is done, so the PNG is not saved from unfinished
	// pixels.
	view->Sync();
	picture->Unlock();

	TemporaryFile file;
	if (file.Create(kScaledPrefix) != B_OK
		|| !SaveAsPNG(&file.File(), picture.get()))
		return BString();
	// Keep gives up ownership; without it the file would be removed on return and the path would
	// lead nowhere.
	return file.Keep();
}


BRect
Aspect(BRect source, BRect target, bool center)
{
	return AspectFit(source, target, center);
}


BString
FindStoragePath()
{
	BString path(kScaledPrefix);
	path << (int64)system_time();
	return path;
}


void
help()
{
	printf("Vornix iconstamp\n");
	printf("\t(A tool for setting a 32-bit icon into a specific file)\n");
	printf("usage:\n \t\"image_file\" \"file\" \n");
	printf("\t\tSet image (scaled down if needed) to \"file\".\n");
	printf("\t-d \"file\"\n\t\tRemoves \"file\"'s icon\n");
	printf("\t-a \"file\"\n\t\tSets \"file\"'s contents as icon(images only)\n");
	printf("\t-i \"file\"\n\t\tSame as -a, but will set 8-bit icon on failure\n"
		"\t\tif 32-bit icon is not present\n");
	printf("\t-fi \"file\"\n\t\tSame as -i, but forces 8-bit even if 32-bit "
		"icon is present\n");
}
