// Legacy 8-bit icons in attributes: size x size bytes of system colour map
// indices, rows top to bottom without padding, B_TRANSPARENT_8_BIT where
// nothing is drawn. "<prefix>:L:<name>" holds the 32-pixel icon,
// "<prefix>:M:<name>" the 16-pixel one.
#ifndef _VX_ICON_ATTRIBUTES_H
#define _VX_ICON_ATTRIBUTES_H

#include <Mime.h>

#include <string>
#include <vector>

class BBitmap;
class BNode;

namespace BPrivate {

std::string IconAttributeName(const char* prefix, const char* name,
	icon_size size);

// B_OK when the bitmap is a usable icon of that size for reading into
// (any space a bitmap converts B_CMAP8 into) or, with forWriting, a
// B_CMAP8 bitmap to store.
status_t CheckIconBitmap(const BBitmap* icon, icon_size size,
	bool forWriting);

// Reads the icon of the size; when only the other size is stored, that one
// scaled. B_ENTRY_NOT_FOUND when neither is there.
status_t ReadIconAttribute(const BNode& node, const char* prefix,
	const char* name, BBitmap* icon, icon_size size);

// Stores the icon, or removes it for NULL.
status_t WriteIconAttribute(BNode& node, const char* prefix,
	const char* name, const BBitmap* icon, icon_size size);

// Puts size x size colour map indices into the bitmap.
status_t FillIconBitmap(BBitmap* icon, const std::vector<uint8>& indices,
	icon_size size);

}

#endif
