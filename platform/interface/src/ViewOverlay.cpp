// A view's overlay: what the view records, and where on its window the
// overlay shows. The display shows it (see Display::_ComposeOverlays).
#include <View.h>

#include <Bitmap.h>
#include <Window.h>
#include <private/OverlayHooks.h>

#include "overlay/OverlayBuffer.h"
#include "window/FollowRect.h"
#include "window/PixelRect.h"

using namespace BPrivate;


status_t
BView::SetViewOverlay(const BBitmap* overlay, BRect source, BRect destination,
	rgb_color* colorKey, uint32 followFlags, uint32 options)
{
	std::shared_ptr<OverlayBuffer> buffer = overlay != NULL
		? overlay->_Overlay() : nullptr;
	const OverlayHooks* hooks = overlay_hooks();
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (hooks == NULL || hooks->key_color == NULL || hooks->compose == NULL)
		return B_NO_INIT;

	fOverlay.buffer = buffer;
	// The source in the bitmap's own pixels.
	fOverlay.source = source.OffsetByCopy(BPoint(0, 0)
		- overlay->Bounds().LeftTop());
	fOverlay.destination = destination;
	fOverlay.follow = followFlags;
	fOverlay.options = options;
	fOverlay.boundsWhenSet = Bounds();
	fOverlay.key = hooks->key_color();
	if (colorKey != NULL)
		*colorKey = fOverlay.key;
	if (fWindow != NULL)
		fWindow->_OverlaysChanged(this);
	return B_OK;
}


status_t
BView::SetViewOverlay(const BBitmap* overlay, rgb_color* colorKey,
	uint32 followFlags, uint32 options)
{
	if (overlay == NULL)
		return B_BAD_VALUE;
	BRect bounds = Bounds();
	return SetViewOverlay(overlay, overlay->Bounds(),
		bounds.OffsetToCopy(0, 0), colorKey, followFlags, options);
}


void
BView::ClearViewOverlay()
{
	if (fOverlay.buffer == nullptr)
		return;
	fOverlay = ViewOverlay();
	if (fWindow != NULL)
		fWindow->_OverlaysChanged(this);
}


bool
BView::_OverlayPlacement(BRect* destination, BRegion* clip) const
{
	if (fOverlay.buffer == nullptr || fWindow == NULL || fHiddenCount > 0)
		return false;
	BRect bounds = Bounds();
	// The destination keeps its place on the frame; the follow mode moves
	// it when the view is resized.
	BPoint frameInWindow = _WindowOffset() + bounds.LeftTop();
	*destination = FollowedRect(fOverlay.destination, fOverlay.follow,
		bounds.Width() - fOverlay.boundsWhenSet.Width(),
		bounds.Height() - fOverlay.boundsWhenSet.Height())
		.OffsetByCopy(frameInWindow);

	// The view with its children, inside its parents and the window, less
	// the later siblings lying on top.
	clip->Set(PixelRect(bounds.OffsetByCopy(_WindowOffset())));
	for (const BView* view = this; view->fParent != NULL;
			view = view->fParent) {
		const BView* parent = view->fParent;
		if (parent->fHiddenCount > 0)
			return false;
		BRegion parentArea = PixelRegion(parent->Bounds().OffsetByCopy(
			parent->_WindowOffset()));
		clip->IntersectWith(&parentArea);
		if (view != this)
			continue;
		bool after = false;
		BPoint parentOffset = parent->_WindowOffset();
		for (const BView* sibling : parent->fChildren) {
			if (sibling == this)
				after = true;
			else if (after && sibling->fHiddenCount == 0)
				clip->Exclude(PixelRect(sibling->fFrame.OffsetByCopy(
					parentOffset)));
		}
	}
	BRegion windowArea(fWindow->Bounds());
	clip->IntersectWith(&windowArea);
	return clip->CountRects() > 0;
}
