/*
 * Replays recorded drawing operations onto a surface and works out the clip each one runs under.
 * Play resolves an operation's clip, sets up a painter and calls the recorded function. A clip
 * made of pictures is turned into a mask by playing those pictures into a coverage surface, so
 * Play, ResolveClip and PictureCoverage call each other for nested pictures.
 */
#include "PictureData.h"

#include <math.h>

#include <Bitmap.h>

namespace BPrivate {

namespace {

BRegion
MapRegion(const BRegion& region, const Transform& t)
{
	BRegion mapped;
	for (int32 i = 0; i < region.CountRects(); i++) {
		clipping_rect r = region.RectAtInt(i);
		// Pixel r.left spans [left, right + 1) in the region's space.
		float x0 = t.X(r.left), x1 = t.X(r.right + 1);
		float y0 = t.Y(r.top), y1 = t.Y(r.bottom + 1);
		// Both edges are rounded half up and the right one steps back to be inclusive: at scale
		// 1.5, pixels 1 to 2 span 1.5 to 4.5 and become 2 to 4. The min and max keep the order if
		// the transform flips the edges.
		clipping_rect m = {(int32)floorf(fminf(x0, x1) + 0.5f),
			(int32)floorf(fminf(y0, y1) + 0.5f),
			(int32)floorf(fmaxf(x0, x1) + 0.5f) - 1,
			(int32)floorf(fmaxf(y0, y1) + 0.5f) - 1};
		mapped.Include(m);
	}
	return mapped;
}

}


Clip
ResolveClip(const Clip& outer, const LocalClip& local, const Transform& base,
	clipping_rect frame)
{
	Clip clip = outer;
	if (local.region) {
		BRegion mapped = MapRegion(*local.region, base);
		clip.region.IntersectWith(&mapped);
	}
	if (!local.pictures.empty()) {
		std::shared_ptr<Mask> mask;
		for (const PictureClip& pictureClip : local.pictures) {
			std::shared_ptr<Mask> coverage = PictureCoverage(*pictureClip.picture,
				base * pictureClip.transform, frame);
			// Inverting comes before the intersection, so it affects this picture alone.
			if (pictureClip.inverse)
				coverage->Invert();
			if (mask == nullptr)
				mask = coverage;
			else
				mask->IntersectWith(*coverage);
		}
		// The outer mask is shared by pointer, so the result goes into the new mask and the outer
		// one stays unchanged.
		if (clip.mask != nullptr)
			mask->IntersectWith(*clip.mask);
		clip.mask = mask;
	}
	return clip;
}


std::shared_ptr<Mask>
PictureCoverage(const PictureData& picture, const Transform& placement,
	clipping_rect frame)
{
	auto mask = std::make_shared<Mask>(frame, 0);
	int32 width = frame.right - frame.left + 1;
	int32 height = frame.bottom - frame.top + 1;
	if (width <= 0 || height <= 0)
		return mask;
	Surface surface;
	// The painter writes straight into the mask's bytes, one per pixel, hence a row stride equal
	// to the width.
	surface.bits = mask->Row(frame.top);
	surface.width = width;
	surface.height = height;
	surface.bytesPerRow = width;
	surface.coverageOnly = true;
	// The mask's box starts at the frame's corner; shift into it.
	Transform shifted = placement;
	shifted.dx -= frame.left;
	shifted.dy -= frame.top;
	Clip clip;
	clip.region.Set(surface.Frame());
	picture.Play(surface, clip, shifted);
	return mask;
}


void
PictureData::Play(const Surface& surface, const Clip& clip,
	const Transform& placement) const
{
	// Each operation starts again from the caller's clip, so one operation's clip doesn't narrow
	// the next.
	for (const PictureOp& op : fOps) {
		Clip opClip = ResolveClip(clip, op.clip, placement, surface.Frame());
		Painter painter(surface, opClip, placement * op.transform);
		painter.SetPaint(op.paint);
		painter.SetPen(op.pen);
		painter.SetFont(op.font);
		op.draw(painter);
	}
}


std::shared_ptr<const BBitmap>
CopyBitmap(const BBitmap* bitmap)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK)
		return nullptr;
	return std::make_shared<BBitmap>(bitmap);
}

}
