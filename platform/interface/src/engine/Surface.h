// What the drawing engine paints into, and the state one paint uses.
#ifndef _VX_ENGINE_SURFACE_H
#define _VX_ENGINE_SURFACE_H

#include <memory>
#include <vector>

#include <GraphicsDefs.h>
#include <Region.h>

namespace BPrivate {

// A 32-bit buffer (bytes B, G, R, A) or, with coverageOnly, a one-byte mask
// that records which pixels a drawing would paint (for picture clips and
// window shapes).
struct Surface {
	uint8* bits = nullptr;
	int32 width = 0;
	int32 height = 0;
	int32 bytesPerRow = 0;
	bool coverageOnly = false;

	clipping_rect Frame() const { return {0, 0, width - 1, height - 1}; }
};

// A byte per pixel in target coordinates; pixels outside the box read as
// fOutside.
class Mask {
public:
	Mask(clipping_rect box, uint8 outside);

	uint8 At(int32 x, int32 y) const
	{
		if (x < fBox.left || x > fBox.right || y < fBox.top || y > fBox.bottom)
			return fOutside;
		return fData[(size_t)(y - fBox.top) * fWidth + (x - fBox.left)];
	}
	uint8* Row(int32 y) { return &fData[(size_t)(y - fBox.top) * fWidth]; }
	const clipping_rect& Box() const { return fBox; }
	int32 Width() const { return fWidth; }
	uint8 Outside() const { return fOutside; }
	// Combines another mask into this one: each pixel keeps the smaller.
	void IntersectWith(const Mask& other);
	void Invert();

private:
	clipping_rect fBox;
	int32 fWidth;
	uint8 fOutside;
	std::vector<uint8> fData;
};

// Where painting may land, in target pixels.
struct Clip {
	BRegion region;
	std::shared_ptr<const Mask> mask;
};

struct PaintState {
	rgb_color high = {0, 0, 0, 255};
	rgb_color low = {255, 255, 255, 255};
	drawing_mode mode = B_OP_COPY;
	source_alpha sourceAlpha = B_PIXEL_ALPHA;
	alpha_function alphaFunction = B_ALPHA_OVERLAY;
};

// Local coordinates to target coordinates: a scale, then an offset.
struct Transform {
	float dx = 0;
	float dy = 0;
	float scale = 1;

	float X(float x) const { return dx + x * scale; }
	float Y(float y) const { return dy + y * scale; }
	// This transform applied after "inner".
	Transform operator*(const Transform& inner) const
	{
		return {dx + inner.dx * scale, dy + inner.dy * scale,
			scale * inner.scale};
	}
};

}

#endif
