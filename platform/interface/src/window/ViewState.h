// One level of a view's drawing state (PushState adds one).
#ifndef _VX_VIEW_STATE_H
#define _VX_VIEW_STATE_H

#include <optional>

#include "window/PictureData.h"

namespace BPrivate {

struct ViewState {
	PaintState paint;
	PenState pen;
	BFont font;
	BPoint penLocation;
	// This level's origin and scale, in the level below's coordinates.
	BPoint origin;
	float scale = 1.0f;
	// Local coordinates to the view's base coordinates, all levels.
	Transform parentTransform;
	Transform transform;
	// The clip of the levels below, and this level's own parts.
	LocalClip parentClip;
	std::optional<BRegion> ownRegion;
	std::vector<PictureClip> ownPictures;

	LocalClip Clip() const
	{
		LocalClip clip = parentClip;
		if (ownRegion) {
			if (clip.region)
				clip.region->IntersectWith(&*ownRegion);
			else
				clip.region = ownRegion;
		}
		clip.pictures.insert(clip.pictures.end(), ownPictures.begin(),
			ownPictures.end());
		return clip;
	}

	void UpdateTransform()
	{
		transform = parentTransform * Transform{origin.x, origin.y, scale};
	}
};

// Records a view's drawing into a picture instead of the window.
class PictureRecorder {
public:
	std::shared_ptr<PictureData> data = std::make_shared<PictureData>();
	BPicture* picture = nullptr;
};

}

#endif
