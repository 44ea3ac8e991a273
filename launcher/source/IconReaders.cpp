// A file's own icon: the 32-bit icon attribute, the legacy icon, or the
// file read as an image.
#include "IconManager.h"

#include <Bitmap.h>
#include <DataIO.h>
#include <Node.h>
#include <TranslationUtils.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <string.h>

#include <memory>
#include <new>

namespace {

// An icon picture far beyond any icon's size is not taken into memory.
const off_t kMaxIconDataSize = 16 * 1024 * 1024;


// The whole 32-bit icon attribute; NULL when it is missing, too large or
// cannot be read in full.
std::unique_ptr<uint8[]>
ReadVornIcon(const BNode& node, uint32* size)
{
	attr_info info;
	if (node.GetAttrInfo(kVornIconAttribute, &info) != B_OK
		|| info.size <= 0 || info.size > kMaxIconDataSize)
		return NULL;
	std::unique_ptr<uint8[]> data(new(std::nothrow) uint8[info.size]);
	if (!data)
		return NULL;
	ssize_t got = node.ReadAttr(kVornIconAttribute, B_LARGE_ICON_TYPE, 0,
		data.get(), info.size);
	if (got != (ssize_t)info.size)
		return NULL;
	*size = (uint32)info.size;
	return data;
}


BBitmap*
DecodeVornIcon(const BNode& node)
{
	uint32 size = 0;
	std::unique_ptr<uint8[]> data = ReadVornIcon(node, &size);
	if (!data)
		return NULL;
	BMemoryIO stream(data.get(), size);
	return BTranslationUtils::GetBitmap(&stream);
}


bool
HasAttribute(const BNode& node, const char* name)
{
	attr_info info;
	return node.GetAttrInfo(name, &info) == B_OK;
}


const char*
LegacyName(uint32 size)
{
	return size == 16 ? kMiniIconAttribute : kLargeIconAttribute;
}


// The legacy icon as a B_CMAP8 bitmap; pixels the attribute does not
// reach stay transparent.
BBitmap*
ReadLegacyIcon(const BNode& node, uint32 size)
{
	bool mini = size == 16;
	BRect bounds = mini ? BRect(0, 0, 15, 15) : BRect(0, 0, 31, 31);
	std::unique_ptr<BBitmap> icon(new BBitmap(bounds, B_CMAP8));
	if (!icon->IsValid())
		return NULL;
	int32 length = icon->BitsLength();
	std::unique_ptr<uint8[]> bytes(new uint8[length]);
	memset(bytes.get(), B_TRANSPARENT_MAGIC_CMAP8, length);
	ssize_t got = node.ReadAttr(LegacyName(size),
		mini ? B_MINI_ICON_TYPE : B_LARGE_ICON_TYPE, 0, bytes.get(), length);
	if (got < 0)
		return NULL;
	icon->SetBits(bytes.get(), length, 0, B_CMAP8);
	return icon.release();
}

}	// namespace


BBitmap*
_MAP_FAIL(entry_ref* entry)
{
	if (entry == NULL)
		return NULL;
	BEntry itself(entry, false);
	if (itself.InitCheck() == B_OK && itself.IsDirectory())
		return NULL;
	return BTranslationUtils::GetBitmap(entry);
}


BBitmap*
__priv__read__(entry_ref* entry, bool use32, uint32 size, bool imageOnly)
{
	if (entry == NULL)
		return NULL;

	// The attributes are the target's; the image test uses the entry.
	entry_ref target = *entry;
	BEntry resolved(entry, true);
	if (resolved.InitCheck() != B_OK || resolved.GetRef(&target) != B_OK)
		target = *entry;

	if (imageOnly)
		return _MAP_FAIL(entry);

	BNode node(&target);
	if (node.InitCheck() != B_OK)
		return _MAP_FAIL(entry);

	if (use32 && HasAttribute(node, kVornIconAttribute))
		return DecodeVornIcon(node);

	if (!HasAttribute(node, LegacyName(size)))
		return _MAP_FAIL(entry);

	// An image file wins over its legacy icon when 32-bit icons are asked.
	if (use32) {
		BBitmap* image = _MAP_FAIL(entry);
		if (image != NULL)
			return image;
	}
	return ReadLegacyIcon(node, size);
}


BBitmap*
__priv__read__(BNode* node, bool use32, uint32 size, bool imageOnly)
{
	if (node == NULL || node->InitCheck() != B_OK || imageOnly)
		return NULL;
	if (use32 && HasAttribute(*node, kVornIconAttribute))
		return DecodeVornIcon(*node);
	if (!HasAttribute(*node, LegacyName(size)))
		return NULL;
	return ReadLegacyIcon(*node, size);
}


BBitmap*
PIconManager::FileIcon(const char* path)
{
	BEntry entry(path != NULL ? path : "", false);
	entry_ref ref;
	if (entry.InitCheck() != B_OK || entry.GetRef(&ref) != B_OK)
		return NULL;
	return __priv__read__(&ref, true, 32, false);
}


bool
PIconManager::FileIcon(const char* path, void** data, uint32* size)
{
	if (data == NULL || size == NULL)
		return false;
	BEntry entry(path != NULL ? path : "", true);
	if (entry.InitCheck() != B_OK)
		return false;
	BNode node(&entry);
	if (node.InitCheck() != B_OK)
		return false;
	uint32 length = 0;
	std::unique_ptr<uint8[]> bytes = ReadVornIcon(node, &length);
	if (!bytes)
		return false;
	*data = bytes.release();
	*size = length;
	return true;
}
