/*
 * Reads and writes square icons of colour map indices as node attributes, and moves those indices
 * in and out of bitmaps. Reading checks the bitmap first, then looks for the attribute of the
 * wanted size, then for the other size scaled to fit, and fills the bitmap only once a full set of
 * indices is there. Writing packs the bitmap's rows together, so that the attribute holds no row
 * padding.
 */
#include "IconAttributes.h"

#include <Bitmap.h>
#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <string.h>

namespace BPrivate {

namespace {

status_t
ReadExact(const BNode& node, const std::string& name, icon_size size,
	std::vector<uint8>& indices)
{
	attr_info info;
	status_t status = node.GetAttrInfo(name.c_str(), &info);
	if (status != B_OK)
		return status;
	size_t expected = (size_t)size * size;
	// The attribute must be exactly 32 * 32 = 1024 or 16 * 16 = 256 bytes, because Scale() and
	// FillIconBitmap() index the result without looking at its length again.
	if (info.size != (off_t)expected)
		return B_BAD_VALUE;
	indices.resize(expected);
	ssize_t read = node.ReadAttr(name.c_str(), info.type, 0, indices.data(),
		expected);
	if (read < 0)
		return (status_t)read;
	return read == (ssize_t)expected ? B_OK : B_IO_ERROR;
}


// Nearest-neighbour scaling between the two icon sizes.
void
Scale(const std::vector<uint8>& from, uint32 fromSize, std::vector<uint8>& to,
	uint32 toSize)
{
	to.resize((size_t)toSize * toSize);
	// Multiplying before dividing keeps the integer result in range: from 16 to 32, row 5 takes
	// row 5 * 16 / 32 = 2, and row 31 takes row 15. From 32 to 16, row 5 takes row 10, so every
	// other row and column is dropped.
	for (uint32 y = 0; y < toSize; y++) {
		for (uint32 x = 0; x < toSize; x++)
			to[y * toSize + x] = from[(y * fromSize / toSize) * fromSize
				+ x * fromSize / toSize];
	}
}

}


std::string
IconAttributeName(const char* prefix, const char* name, icon_size size)
{
	return std::string(prefix) + (size == B_LARGE_ICON ? ":L:" : ":M:")
		+ name;
}


status_t
CheckIconBitmap(const BBitmap* icon, icon_size size, bool forWriting)
{
	if (size != B_LARGE_ICON && size != B_MINI_ICON)
		return B_BAD_VALUE;
	if (icon == NULL || icon->InitCheck() != B_OK)
		return B_BAD_VALUE;
	BRect bounds = icon->Bounds();
	float side = (float)size;
	// Bounds are inclusive: a 32-pixel icon spans 0 to 31 and has a Width() of 31.
	if (bounds.Width() + 1 != side || bounds.Height() + 1 != side)
		return B_BAD_VALUE;
	if (forWriting && icon->ColorSpace() != B_CMAP8)
		return B_BAD_VALUE;
	return B_OK;
}


status_t
FillIconBitmap(BBitmap* icon, const std::vector<uint8>& indices,
	icon_size size)
{
	if (indices.size() != (size_t)size * size)
		return B_BAD_VALUE;
	if (icon->ColorSpace() == B_CMAP8) {
		uint8* bits = (uint8*)icon->Bits();
		// Bitmap rows may be padded, so BytesPerRow() steps through the bitmap while size steps
		// through the indices.
		for (int32 y = 0; y < size; y++)
			memcpy(bits + y * icon->BytesPerRow(), indices.data() + y * size, size);
		return B_OK;
	}
	return icon->ImportBits(indices.data(), (int32)indices.size(), size, 0,
		B_CMAP8);
}


status_t
ReadIconAttribute(const BNode& node, const char* prefix, const char* name,
	BBitmap* icon, icon_size size)
{
	status_t status = CheckIconBitmap(icon, size, false);
	if (status != B_OK)
		return status;
	std::vector<uint8> indices;
	status = ReadExact(node, IconAttributeName(prefix, name, size), size,
		indices);
	// Only a missing attribute leads to the other size. One of the wrong length is reported as an
	// error.
	if (status == B_ENTRY_NOT_FOUND) {
		icon_size other = size == B_LARGE_ICON ? B_MINI_ICON : B_LARGE_ICON;
		std::vector<uint8> otherIndices;
		status = ReadExact(node, IconAttributeName(prefix, name, other), other,
			otherIndices);
		if (status == B_OK)
			Scale(otherIndices, other, indices, size);
	}
	if (status != B_OK)
		return status;
	return FillIconBitmap(icon, indices, size);
}


status_t
WriteIconAttribute(BNode& node, const char* prefix, const char* name,
	const BBitmap* icon, icon_size size)
{
	std::string attribute = IconAttributeName(prefix, name, size);
	// NULL has to be handled before CheckIconBitmap(), which refuses it. Removing an icon that is
	// not there counts as success.
	if (icon == NULL) {
		status_t status = node.RemoveAttr(attribute.c_str());
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	status_t status = CheckIconBitmap(icon, size, true);
	if (status != B_OK)
		return status;
	std::vector<uint8> indices((size_t)size * size);
	const uint8* bits = (const uint8*)icon->Bits();
	for (int32 y = 0; y < size; y++)
		memcpy(indices.data() + y * size, bits + y * icon->BytesPerRow(), size);
	ssize_t written = node.WriteAttr(attribute.c_str(),
		size == B_LARGE_ICON ? B_LARGE_ICON_TYPE : B_MINI_ICON_TYPE, 0,
		indices.data(), indices.size());
	if (written < 0)
		return (status_t)written;
	return written == (ssize_t)indices.size() ? B_OK : B_ERROR;
}

}
