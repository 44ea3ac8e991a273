/*
 * Holds a zeroed 8-bit cairo surface for the part of a box that lies within a limit, with pixels
 * addressed in target coordinates. Shapes go in through the cairo context, or byte by byte through
 * Set() after Finish().
 */
#include "Coverage.h"

#include <algorithm>

namespace BPrivate {

Coverage::Coverage(clipping_rect box, clipping_rect limit)
{
	fBox.left = std::max(box.left, limit.left);
	fBox.top = std::max(box.top, limit.top);
	fBox.right = std::min(box.right, limit.right);
	fBox.bottom = std::min(box.bottom, limit.bottom);
	if (fBox.left > fBox.right || fBox.top > fBox.bottom)
		return;
	int32 width = fBox.right - fBox.left + 1;
	int32 height = fBox.bottom - fBox.top + 1;
	fSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
	// cairo reports failure through the status of a non-null surface; clearing the pointer lets
	// IsEmpty() cover this case too.
	if (cairo_surface_status(fSurface) != CAIRO_STATUS_SUCCESS) {
		cairo_surface_destroy(fSurface);
		fSurface = nullptr;
		return;
	}
	fData = cairo_image_surface_get_data(fSurface);
	fStride = cairo_image_surface_get_stride(fSurface);
}


Coverage::~Coverage()
{
	if (fContext != nullptr)
		cairo_destroy(fContext);
	if (fSurface != nullptr)
		cairo_surface_destroy(fSurface);
}


cairo_t*
Coverage::Context()
{
	if (fSurface == nullptr)
		return nullptr;
	if (fContext == nullptr) {
		fContext = cairo_create(fSurface);
		// Shifts target coordinates so that the box's top left pixel lands on byte 0.
		cairo_translate(fContext, -fBox.left, -fBox.top);
		cairo_set_antialias(fContext, CAIRO_ANTIALIAS_NONE);
		cairo_set_source_rgba(fContext, 0, 0, 0, 1);
	}
	return fContext;
}


void
Coverage::Finish()
{
	if (fSurface != nullptr)
		cairo_surface_flush(fSurface);
}


void
Coverage::Set(int32 x, int32 y)
{
	if (fSurface == nullptr || x < fBox.left || x > fBox.right || y < fBox.top
		|| y > fBox.bottom) {
		return;
	}
	fData[(size_t)(y - fBox.top) * fStride + (x - fBox.left)] = 255;
}

}
