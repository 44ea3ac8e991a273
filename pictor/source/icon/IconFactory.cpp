// Building icons in memory, and a node's own icon drawn in one call.
#include <IconFactory.h>

#include <Icon.h>
#include <IconLoader.h>
#include <RealIcon.h>

#include "icon/SizeClass.h"
#include "scaling/ScalingStages.h"

#include <Bitmap.h>
#include <DataIO.h>
#include <Message.h>

#include <memory>
#include <new>
#include <stdarg.h>

using BPrivate::BitmapRealIcon;
using BPrivate::LinkRealIcon;
using BPrivate::NearMap;
using BPrivate::RealIcon;
using BPrivate::VectorRealIcon;


namespace {

bool
square_size(const BBitmap* bitmap, uint32* _size)
{
	uint32 width, height;
	if (bitmap == NULL || !bitmap->IsValid()
		|| !BPrivate::BitmapPixelSize(bitmap, &width, &height)
		|| width != height)
		return false;
	*_size = width;
	return true;
}


uint32
slot_for_piece(int32 size)
{
	return size == BIconFactory::kDefaultSize
		? NearMap::kDefaultSlot : BPrivate::SlotForSize((uint32)size);
}


// The representation of one piece, or NULL when it builds none.
RealIcon*
build_piece(BIcon* icon, int32 type, void* data, bool packed)
{
	if (data == NULL)
		return NULL;

	switch (type) {
		case BIconFactory::kBitmapPiece:
		{
			// Copied as it is: only a square 32-bit picture can be.
			const BBitmap* bitmap = (const BBitmap*)data;
			uint32 size;
			if (!square_size(bitmap, &size) || bitmap->ColorSpace() != B_RGBA32)
				return NULL;
			BitmapRealIcon* piece = new(std::nothrow) BitmapRealIcon(icon,
				bitmap, packed);
			if (piece != NULL && piece->Bits() == NULL) {
				delete piece;
				return NULL;
			}
			return piece;
		}

		case BIconFactory::kVectorPiece:
		{
			VectorRealIcon* piece = new(std::nothrow) VectorRealIcon(icon,
				(BPositionIO*)data, packed);
			if (piece != NULL && piece->Text() == NULL) {
				delete piece;
				return NULL;
			}
			return piece;
		}

		case BIconFactory::kLinkPiece:
			// Kept even when the name is not on the icon path: it is
			// stored, and drawing it fails.
			return new(std::nothrow) LinkRealIcon(icon, (const char*)data);

		default:
			return NULL;
	}
}


// Adds 32- and 64-pixel pictures drawn from a 128-pixel default picture
// (or from what already serves those sizes).
void
add_drawn_sizes(BIcon* icon, bool packed)
{
	BitmapRealIcon* base = dynamic_cast<BitmapRealIcon*>(
		icon->Map()->Default());
	if (base == NULL || base->Size() != 128)
		return;

	BBitmap* drawn[2] = { NULL, NULL };
	const uint32 sizes[2] = { 32, 64 };
	for (int i = 0; i < 2; i++) {
		float last = sizes[i] - 1.0f;
		drawn[i] = new(std::nothrow) BBitmap(BRect(0, 0, last, last),
			B_RGBA32);
		if (drawn[i] != NULL && (!drawn[i]->IsValid()
				|| icon->Render(drawn[i]) != B_OK)) {
			delete drawn[i];
			drawn[i] = NULL;
		}
	}
	// Stored after both are drawn, so the 64-pixel picture never comes
	// from the new 32-pixel one.
	for (int i = 0; i < 2; i++) {
		if (drawn[i] == NULL)
			continue;
		BitmapRealIcon* piece = new(std::nothrow) BitmapRealIcon(icon,
			drawn[i], packed);
		if (piece != NULL && piece->Bits() != NULL)
			icon->Map()->SetById(BPrivate::SlotForSize(sizes[i]), piece);
		else
			delete piece;
		delete drawn[i];
	}
}


// A new empty icon, or NULL.
BIcon*
new_icon()
{
	BIcon* icon = new(std::nothrow) BIcon;
	if (icon != NULL && icon->InitCheck() != B_OK) {
		delete icon;
		return NULL;
	}
	return icon;
}

}	// namespace


BIcon*
BIconFactory::BuildFromBitmap(BBitmap* bitmap)
{
	uint32 size;
	if (!square_size(bitmap, &size))
		return NULL;

	// Palette and B_RGBA32 pictures are read as they are; one of another
	// colour space is converted to B_RGBA32 first, or refused when it
	// cannot be.
	std::unique_ptr<BBitmap> converted;
	BBitmap* source = bitmap;
	color_space space = bitmap->ColorSpace();
	if (space != B_CMAP8 && space != B_RGBA32) {
		converted.reset(new(std::nothrow) BBitmap(bitmap->Bounds(),
			B_RGBA32));
		if (!converted || !converted->IsValid()
			|| converted->ImportBits(bitmap) != B_OK)
			return NULL;
		source = converted.get();
	}

	uint32 pictureSize = (_prettySizeIndex(size) + 1) * 16;
	float last = pictureSize - 1.0f;
	BBitmap picture(BRect(0, 0, last, last), B_RGBA32);
	if (!picture.IsValid())
		return NULL;
	BPrivate::ConvertOldIcon(source, &picture, false);

	BIcon* icon = new_icon();
	if (icon == NULL)
		return NULL;
	BitmapRealIcon* piece = new(std::nothrow) BitmapRealIcon(icon, &picture,
		true);
	if (piece != NULL && piece->Bits() != NULL)
		icon->Map()->SetById(NearMap::kDefaultSlot, piece);
	else
		delete piece;
	return icon;
}


BIcon*
BIconFactory::BuildFromData(BPositionIO& data)
{
	BIcon* icon = new_icon();
	if (icon != NULL) {
		icon->Map()->SetById(NearMap::kDefaultSlot,
			build_piece(icon, kVectorPiece, &data, true));
	}
	return icon;
}


BIcon*
BIconFactory::BuildAlias(const char* name)
{
	BIcon* icon = new_icon();
	if (icon != NULL) {
		icon->Map()->SetById(NearMap::kDefaultSlot,
			build_piece(icon, kLinkPiece, (void*)name, false));
	}
	return icon;
}


BIcon*
BIconFactory::BuildIcon(uint32 count, ...)
{
	va_list arguments;
	va_start(arguments, count);
	BIcon* icon = new_icon();
	for (uint32 i = 0; i < count; i++) {
		// Every piece's arguments are taken, so the next is read right.
		int32 size = va_arg(arguments, int32);
		int32 type = va_arg(arguments, int32);
		void* data = va_arg(arguments, void*);
		if (icon == NULL)
			continue;
		RealIcon* piece = build_piece(icon, type, data, true);
		if (piece != NULL)
			icon->Map()->SetById(slot_for_piece(size), piece);
	}
	va_end(arguments);
	return icon;
}


BIcon*
BIconFactory::BuildIcon(const BMessage& message)
{
	BIcon* icon = new_icon();
	if (icon == NULL)
		return NULL;

	bool packed;
	if (message.FindBool("i:compress", &packed) != B_OK)
		packed = true;
	bool optimize;
	if (message.FindBool("i:optimize", &optimize) != B_OK)
		optimize = true;

	bool bitmapsOnly = true;
	int32 size;
	for (int32 i = 0; message.FindInt32("i:size", i, &size) == B_OK; i++) {
		int32 type;
		void* data;
		if (message.FindInt32("i:type", i, &type) != B_OK
			|| message.FindPointer("i:data", i, &data) != B_OK)
			continue;
		RealIcon* piece = build_piece(icon, type, data, packed);
		if (piece == NULL)
			continue;
		if (type != kBitmapPiece)
			bitmapsOnly = false;
		icon->Map()->SetById(slot_for_piece(size), piece);
	}

	if (bitmapsOnly && optimize)
		add_drawn_sizes(icon, packed);
	return icon;
}


BBitmap*
GetTrackerIcon(BNode& node, uint32 size, status_t* error)
{
	BIconLoader loader(node, NULL);
	BIcon* icon = loader.GetIcon(NULL, false);
	if (icon == NULL)
		return NULL;

	float last = size - 1.0f;
	BBitmap* bitmap = new(std::nothrow) BBitmap(BRect(0, 0, last, last),
		B_RGBA32);
	status_t status = bitmap != NULL ? bitmap->InitCheck() : B_NO_MEMORY;
	if (status == B_OK)
		status = icon->Render(bitmap);
	delete icon;

	if (error != NULL)
		*error = status;
	if (status != B_OK) {
		delete bitmap;
		return NULL;
	}
	return bitmap;
}
