// BWindow's drawing and updates: what is to be redrawn, drawing its views
// into the buffer, handing the buffer and the views' overlays to the display.
#include <Window.h>

#include <algorithm>

#include <Picture.h>
#include <View.h>

#include "display/Display.h"
#include "window/PictureData.h"
#include "window/WindowBuffer.h"
#include "window/WindowPrivate.h"

using namespace BPrivate;

// How long Sync() waits at most for a display to put the window's pixels
// on the screen (a busy or stuck X server does not hold the window).
static const bigtime_t kSyncTimeout = 1000000;


// #pragma mark - updates


void
BWindow::_Invalidate(const BRegion& region)
{
	if (fOffscreen)
		return;
	fPendingUpdate.Include(&region);
	if (!fUpdatePending && fUpdatesDisabled == 0) {
		fUpdatePending = true;
		PostMessage(kMsgUpdate);
	}
}


void
BWindow::_UpdateNow()
{
	fUpdatePending = false;
	// Views may have moved, grown or hidden: their overlays follow, also
	// while the window is minimized.
	if (!fOverlayViews.empty())
		_PublishOverlays();
	if (fShowLevel > 0 || fMinimized)
		return;
	BRegion update = fPendingUpdate;
	fPendingUpdate.MakeEmpty();
	BRegion bounds(Bounds());
	update.IntersectWith(&bounds);
	if (update.CountRects() == 0)
		return;
	fInUpdate = true;
	fCurrentUpdate = update;
	_DrawView(fTopView, update);
	fInUpdate = false;
	fCurrentUpdate.MakeEmpty();
	_BufferChanged();
}


void
BWindow::_DrawView(BView* view, const BRegion& update)
{
	if (view->fHiddenCount > 0)
		return;
	BRegion visible = view->_VisibleRegion();
	visible.IntersectWith(&update);
	if (visible.CountRects() > 0) {
		view->_DrawBackground();
		if ((view->Flags() & B_WILL_DRAW) != 0) {
			BRect rect = visible.Frame().OffsetByCopy(
				BPoint(0, 0) - view->_WindowOffset());
			view->Draw(rect);
		}
	}
	for (size_t i = 0; i < view->fChildren.size(); i++)
		_DrawView(view->fChildren[i], update);
	if ((view->Flags() & (B_WILL_DRAW | B_DRAW_ON_CHILDREN))
			== (B_WILL_DRAW | B_DRAW_ON_CHILDREN)) {
		view->fDrawingAfterChildren = true;
		BRegion area = view->_VisibleRegion();
		area.IntersectWith(&update);
		if (area.CountRects() > 0) {
			view->DrawAfterChildren(area.Frame().OffsetByCopy(
				BPoint(0, 0) - view->_WindowOffset()));
		}
		view->fDrawingAfterChildren = false;
	}
}


void
BWindow::_BufferChanged()
{
	if (fDisplayWindow != NULL)
		Display::Get()->Flush(fDisplayWindow);
}


// #pragma mark - updating on request


bool
BWindow::NeedsUpdate() const
{
	return fPendingUpdate.CountRects() > 0;
}


void
BWindow::UpdateIfNeeded()
{
	if (find_thread(NULL) != Thread() && fRunCalled)
		return;
	if (fPendingUpdate.CountRects() > 0)
		_UpdateNow();
}


void
BWindow::DisableUpdates()
{
	fUpdatesDisabled++;
}


void
BWindow::EnableUpdates()
{
	if (fUpdatesDisabled > 0 && --fUpdatesDisabled == 0
		&& fPendingUpdate.CountRects() > 0 && !fUpdatePending) {
		fUpdatePending = true;
		PostMessage(kMsgUpdate);
	}
}


void
BWindow::BeginViewTransaction()
{
	DisableUpdates();
}


void
BWindow::EndViewTransaction()
{
	EnableUpdates();
}


void
BWindow::Flush() const
{
	// Within an update the display gets the drawing whole when the update
	// ends, not a part of it now.
	if (fInUpdate)
		return;
	const_cast<BWindow*>(this)->_BufferChanged();
}


void
BWindow::Sync() const
{
	// Drawing is done when the call returns, and on the screen where the
	// display sends it there (within an update, it goes when the update
	// ends).
	if (fInUpdate || fDisplayWindow == NULL) {
		Flush();
		return;
	}
	Display::Get()->WaitForScreen(fDisplayWindow, kSyncTimeout,
		[this] { Flush(); });
}


status_t
BWindow::ClipWindowToPicture(BPicture* picture, BPoint offset, uint32)
{
	if (picture == NULL || fBuffer == nullptr)
		return B_BAD_VALUE;
	clipping_rect frame = {0, 0, fFrame.IntegerWidth(), fFrame.IntegerHeight()};
	std::shared_ptr<Mask> shape = PictureCoverage(*picture->_Data(),
		Transform{offset.x, offset.y, 1.0f}, frame);
	{
		std::lock_guard<std::mutex> guard(fBuffer->Lock());
		fBuffer->SetShape(shape);
	}
	if (fDisplayWindow != NULL)
		Display::Get()->ShapeChanged(fDisplayWindow);
	return B_OK;
}


// #pragma mark - overlays


void
BWindow::_OverlaysChanged(BView* view)
{
	auto found = std::find(fOverlayViews.begin(), fOverlayViews.end(), view);
	bool has = view->fOverlay.buffer != nullptr;
	if (has && found == fOverlayViews.end())
		fOverlayViews.push_back(view);
	else if (!has && found != fOverlayViews.end())
		fOverlayViews.erase(found);
	_PublishOverlays();
}


void
BWindow::_PublishOverlays()
{
	if (fDisplayWindow == NULL)
		return;
	std::vector<DisplayOverlay> overlays;
	for (BView* view : fOverlayViews) {
		// A hidden or minimized window's part is the display's.
		if (view->IsHidden(fTopView))
			continue;
		DisplayOverlay overlay;
		if (!view->_OverlayPlacement(&overlay.destination, &overlay.clip))
			continue;
		overlay.buffer = view->fOverlay.buffer;
		overlay.source = view->fOverlay.source;
		overlay.key = view->fOverlay.key;
		overlay.options = view->fOverlay.options;
		overlays.push_back(std::move(overlay));
	}
	Display::Get()->SetOverlays(fDisplayWindow, std::move(overlays));
}
