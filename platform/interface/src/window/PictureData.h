// What a BPicture holds: drawing operations, each with the state and clip
// it was recorded under, replayable onto any surface.
#ifndef _VX_PICTURE_DATA_H
#define _VX_PICTURE_DATA_H

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Painter.h"

namespace BPrivate {

class PictureData;

// A clip to (or outside) a picture, placed by a transform from the
// picture's coordinates into those of the one holding the clip.
struct PictureClip {
	std::shared_ptr<const PictureData> picture;
	Transform transform;
	bool inverse = false;
};

// The clip a view's drawing is under, in the view's base coordinates
// (before origin and scale).
struct LocalClip {
	std::optional<BRegion> region;
	std::vector<PictureClip> pictures;
};

struct PictureOp {
	PaintState paint;
	PenState pen;
	BFont font;
	Transform transform;
	LocalClip clip;
	std::function<void(Painter&)> draw;
};

class PictureData {
public:
	void Add(PictureOp op) { fOps.push_back(std::move(op)); }
	bool IsEmpty() const { return fOps.empty(); }

	// Plays the operations onto a surface: "placement" maps the picture's
	// coordinates to the surface's, "clip" limits everything.
	void Play(const Surface& surface, const Clip& clip,
		const Transform& placement) const;

	const std::vector<PictureOp>& Ops() const { return fOps; }

private:
	std::vector<PictureOp> fOps;
};

// The target pixels a local clip leaves drawable, on a surface frame:
// "base" maps the clip's coordinates to the surface's.
Clip ResolveClip(const Clip& outer, const LocalClip& local,
	const Transform& base, clipping_rect frame);

// A copy of a bitmap's pixels that stays as it is when the bitmap is drawn
// into again (a picture keeps one, so does a view for its view bitmap);
// NULL for no bitmap or one without pixels.
std::shared_ptr<const BBitmap> CopyBitmap(const BBitmap* bitmap);

// Which pixels of a surface frame a picture paints (255) and which not (0).
std::shared_ptr<Mask> PictureCoverage(const PictureData& picture,
	const Transform& placement, clipping_rect frame);

}

#endif
