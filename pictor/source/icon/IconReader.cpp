// Reading an icon from a node: the index attribute first, the platform's
// legacy attributes when there is no usable index.
#include <Icon.h>
#include <RealIcon.h>

#include "icon/IconAttributes.h"
#include "icon/IconCallbacks.h"
#include "icon/LinkChain.h"

#include <new>
#include <string.h>


namespace BPrivate {

// Size of a record's tail after its slot and kind bytes.
static const size_t kBitmapTailSize = 5;


static status_t
read_index(BIcon* icon, const BNode& node, const char* prefix,
	const char* name, bool* _present)
{
	BString attribute = AttributeName(prefix, "D", name);
	attr_info info;
	if (node.GetAttrInfo(attribute.String(), &info) != B_OK) {
		*_present = false;
		return B_OK;
	}
	*_present = true;

	// Stored data decides nothing about the allocation beyond the bound.
	if (info.size < 0 || info.size > kMaxIndexSize)
		return B_BAD_VALUE;
	size_t length = (size_t)info.size;
	uint8* data = new(std::nothrow) uint8[length > 0 ? length : 1];
	if (data == NULL)
		return B_NO_MEMORY;
	ssize_t bytesRead = node.ReadAttr(attribute.String(), info.type, 0, data,
		length);
	if (bytesRead < 0 || (size_t)bytesRead != length) {
		delete[] data;
		return B_ERROR;
	}
	if (length < sizeof(kIndexMagic)
		|| memcmp(data, kIndexMagic, sizeof(kIndexMagic)) != 0) {
		delete[] data;
		return B_BAD_VALUE;
	}

	status_t status = B_OK;
	uint8* cursor = data + sizeof(kIndexMagic);
	uint8* end = data + length;
	while (status == B_OK && cursor < end) {
		if (end - cursor < 2) {
			status = B_BAD_VALUE;
			break;
		}
		uint8 slot = *cursor++;
		uint8 kind = *cursor++;
		if (slot >= NearMap::kSlotCount) {
			status = B_BAD_VALUE;
			break;
		}

		RealIcon* representation = NULL;
		switch (kind) {
			case 'B':
			{
				if ((size_t)(end - cursor) < kBitmapTailSize) {
					status = B_BAD_VALUE;
					break;
				}
				int32 size = (int32)ReadUInt32LE(cursor + 1);
				if (size < 1 || (uint32)size > kMaxStoredIconSize) {
					status = B_BAD_VALUE;
					break;
				}
				representation = BitmapRealIcon::New(&cursor, icon);
				if (representation == NULL)
					status = B_NO_MEMORY;
				break;
			}

			case 'L':
			{
				if (end - cursor < 1) {
					status = B_BAD_VALUE;
					break;
				}
				uint8 nameLength = cursor[0];
				if (nameLength == 0 || end - (cursor + 1) < nameLength
					|| memchr(cursor + 1, '\0', nameLength) == NULL) {
					status = B_BAD_VALUE;
					break;
				}
				representation = LinkRealIcon::New(&cursor, icon);
				if (representation == NULL)
					status = B_NO_MEMORY;
				break;
			}

			case 'S':
				if (end - cursor < 1) {
					status = B_BAD_VALUE;
					break;
				}
				representation = VectorRealIcon::New(&cursor, icon);
				if (representation == NULL)
					status = B_NO_MEMORY;
				break;

			default:
				// The legacy '8' record and unknown kinds make the index
				// unusable.
				status = B_NO_MEMORY;
				break;
		}

		if (representation != NULL)
			icon->Map()->SetById(slot, representation);
	}

	delete[] data;
	return status;
}


status_t
ReadIconFromNode(BIcon* icon, const BNode& node, const char* prefix,
	const char* name)
{
	// A node this load is already reading (a link back into the chain) or
	// one beyond the load's bounds is not read again: "not found".
	LinkChainEntry entry(node);
	if (!entry.Entered())
		return B_ENTRY_NOT_FOUND;

	bool present;
	status_t status = read_index(icon, node, prefix, name, &present);
	if (present && status == B_OK)
		return B_OK;

	// Legacy fallback; what a partly read index stored stays.
	attr_info info;
	BString mini = AttributeName(prefix, "M", name);
	BString large = AttributeName(prefix, "L", name);
	bool hasMini = node.GetAttrInfo(mini.String(), &info) == B_OK;
	bool hasLarge = node.GetAttrInfo(large.String(), &info) == B_OK;
	if (!hasMini && !hasLarge)
		return B_NO_MEMORY;

	if (hasMini) {
		RealIcon* representation = new(std::nothrow) Bitmap8RealIcon(icon, 16);
		if (representation == NULL)
			return B_NO_MEMORY;
		icon->Map()->SetById(hasLarge ? 0 : NearMap::kDefaultSlot,
			representation);
	}
	if (hasLarge) {
		RealIcon* representation = new(std::nothrow) Bitmap8RealIcon(icon, 32);
		if (representation == NULL)
			return B_NO_MEMORY;
		icon->Map()->SetById(NearMap::kDefaultSlot, representation);
	}
	return B_OK;
}

}	// namespace BPrivate
