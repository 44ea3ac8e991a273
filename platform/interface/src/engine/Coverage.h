// A one-byte-per-pixel coverage buffer over a box of target pixels, drawn
// into through cairo.
#ifndef _VX_ENGINE_COVERAGE_H
#define _VX_ENGINE_COVERAGE_H

#include <cairo.h>

#include <Region.h>

namespace BPrivate {

class Coverage {
public:
	// The box is clipped to "limit"; an empty result makes an empty buffer.
	Coverage(clipping_rect box, clipping_rect limit);
	~Coverage();

	Coverage(const Coverage&) = delete;
	Coverage& operator=(const Coverage&) = delete;

	bool IsEmpty() const { return fSurface == nullptr; }
	const clipping_rect& Box() const { return fBox; }

	// A cairo context in target pixel coordinates (pixel x spans [x, x + 1]),
	// with antialiasing off. NULL when empty.
	cairo_t* Context();
	// Ends drawing through the context; call before reading.
	void Finish();

	uint8 At(int32 x, int32 y) const
	{
		return fData[(size_t)(y - fBox.top) * fStride + (x - fBox.left)];
	}
	// Marks one pixel fully covered; only after Finish().
	void Set(int32 x, int32 y);

private:
	clipping_rect fBox;
	cairo_surface_t* fSurface = nullptr;
	cairo_t* fContext = nullptr;
	uint8* fData = nullptr;
	int32 fStride = 0;
};

}

#endif
