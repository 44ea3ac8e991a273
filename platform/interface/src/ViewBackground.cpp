// A view's background, painted before its Draw: the view colour and the
// view bitmap.
#include <View.h>

#include <math.h>
#include <string.h>

#include <algorithm>

#include <Bitmap.h>
#include <Window.h>

#include "window/FollowRect.h"
#include "window/PictureData.h"
#include "window/ViewState.h"

using namespace BPrivate;


namespace {

// A copy of the pixels of a 32-bit bitmap that the source rect reads (as
// the painter rounds it), with the rect moved onto the copy; other bitmaps
// are copied whole.
std::shared_ptr<const BBitmap>
CopyPart(const BBitmap* bitmap, BRect* source)
{
	color_space space = bitmap->ColorSpace();
	if (bitmap->InitCheck() != B_OK || (space != B_RGB32 && space != B_RGBA32
			&& space != B_RGB32_BIG && space != B_RGBA32_BIG)) {
		return CopyBitmap(bitmap);
	}
	BRect bounds = bitmap->Bounds();
	int32 left = std::max(0, (int32)floorf(source->left - bounds.left + 0.5f));
	int32 top = std::max(0, (int32)floorf(source->top - bounds.top + 0.5f));
	int32 right = std::min(bounds.IntegerWidth(),
		(int32)floorf(source->right - bounds.left + 0.5f));
	int32 bottom = std::min(bounds.IntegerHeight(),
		(int32)floorf(source->bottom - bounds.top + 0.5f));
	if (left > right || top > bottom)
		return CopyBitmap(bitmap);
	auto part = std::make_shared<BBitmap>(
		BRect(0, 0, right - left, bottom - top), space);
	if (part->InitCheck() != B_OK)
		return CopyBitmap(bitmap);
	for (int32 y = top; y <= bottom; y++) {
		memcpy((uint8*)part->Bits() + (size_t)(y - top) * part->BytesPerRow(),
			(const uint8*)bitmap->Bits() + (size_t)y * bitmap->BytesPerRow()
				+ (size_t)left * 4,
			(size_t)(right - left + 1) * 4);
	}
	source->OffsetBy(-(bounds.left + left), -(bounds.top + top));
	return part;
}

}


// #pragma mark - view colour


void
BView::SetViewColor(rgb_color color)
{
	if (fViewColor == color)
		return;
	fViewColor = color;
	Invalidate();
}


void
BView::SetViewColor(uchar r, uchar g, uchar b, uchar a)
{
	SetViewColor(make_color(r, g, b, a));
}


rgb_color
BView::ViewColor() const
{
	return fViewColor;
}


void
BView::SetViewUIColor(color_which which, float tint)
{
	SetViewColor(tint_color(ui_color(which), tint));
}


// #pragma mark - view bitmaps


void
BView::SetViewBitmap(const BBitmap* bitmap, uint32 followFlags, uint32 options)
{
	if (bitmap == NULL) {
		ClearViewBitmap();
		return;
	}
	SetViewBitmap(bitmap, bitmap->Bounds(), bitmap->Bounds(), followFlags,
		options);
}


void
BView::SetViewBitmap(const BBitmap* bitmap, BRect source, BRect destination,
	uint32 followFlags, uint32 options)
{
	if (bitmap == NULL) {
		ClearViewBitmap();
		return;
	}
	// The platform copies the pixels when the bitmap is set: a bitmap
	// redrawn and set again shows its new content. Only a whole bitmap
	// repeats; of a part, only the part is copied.
	fViewBitmap.tiled = (options & B_TILE_BITMAP) != 0
		&& source == bitmap->Bounds() && destination == bitmap->Bounds();
	fViewBitmap.bitmap = fViewBitmap.tiled ? CopyBitmap(bitmap)
		: CopyPart(bitmap, &source);
	fViewBitmap.source = source;
	fViewBitmap.destination = destination;
	fViewBitmap.follow = followFlags;
	fViewBitmap.options = options;
	fViewBitmap.boundsWhenSet = Bounds();
	// Set inside Draw it shows from the next redraw on, without causing one.
	if (fWindow != NULL && !fWindow->fInUpdate)
		Invalidate();
}


void
BView::ClearViewBitmap()
{
	if (fViewBitmap.bitmap == nullptr)
		return;
	fViewBitmap.bitmap.reset();
	if (fWindow != NULL && !fWindow->fInUpdate)
		Invalidate();
}


void
BView::_DrawBackground()
{
	// The view colour (unless transparent) and the view bitmap, in copy
	// mode, before Draw.
	bool transparent = fViewColor.red == B_TRANSPARENT_COLOR.red
		&& fViewColor.green == B_TRANSPARENT_COLOR.green
		&& fViewColor.blue == B_TRANSPARENT_COLOR.blue;
	BRect bounds = Bounds();
	rgb_color viewColor = fViewColor;
	std::shared_ptr<const BBitmap> bitmap = fViewBitmap.bitmap;
	ViewBitmap viewBitmap = fViewBitmap;
	auto draw = [=](Painter& painter) {
		PaintState paint;
		paint.mode = B_OP_COPY;
		if (!transparent) {
			paint.high = viewColor;
			paint.high.alpha = 255;
			painter.SetPaint(paint);
			painter.FillRect(bounds, B_SOLID_HIGH);
		}
		if (bitmap == nullptr)
			return;
		painter.SetPaint(paint);
		// Placed as its follow mode says when the view has been resized.
		BRect destination = FollowedRect(viewBitmap.destination,
			viewBitmap.follow,
			bounds.Width() - viewBitmap.boundsWhenSet.Width(),
			bounds.Height() - viewBitmap.boundsWhenSet.Height())
			.OffsetByCopy(bounds.LeftTop());
		if (viewBitmap.tiled) {
			painter.TileBitmap(bitmap.get(), destination.LeftTop(), bounds,
				(viewBitmap.options & B_TILE_BITMAP_X) != 0,
				(viewBitmap.options & B_TILE_BITMAP_Y) != 0);
		} else
			painter.DrawBitmap(bitmap.get(), viewBitmap.source, destination);
	};
	PushState();
	SetOrigin(0, 0);
	SetScale(1);
	ConstrainClippingRegion(NULL);
	_State().ownPictures.clear();
	_State().parentClip = LocalClip();
	_Paint(draw, false);
	PopState();
}
