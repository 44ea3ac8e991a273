// BWindow's frame and placement: where it is and how large, its size
// limits, zooming, its workspaces, and converting to and from the screen.
#include <Window.h>

#include <algorithm>

#include <View.h>

#include "display/Display.h"
#include "window/WindowBuffer.h"
#include "window/WindowPrivate.h"

using namespace BPrivate;


// #pragma mark - geometry


BRect
BWindow::Frame() const
{
	return fFrame;
}


BRect
BWindow::Bounds() const
{
	// The same size as the frame, moved to the origin. A width is right minus left: edges 0 and
	// 309 give 309, but cover 310 pixels.
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}


void
BWindow::MoveTo(BPoint where)
{
	if (where == fFrame.LeftTop())
		return;
	fFrame.OffsetTo(where);
	if (fDisplayWindow != NULL)
		Display::Get()->SetFrame(fDisplayWindow, fFrame);
	// The frame is new as soon as MoveTo() returns, while FrameMoved() runs later, when the
	// window's looper takes this message.
	BMessage moved(kMsgHooksMoved);
	PostMessage(&moved);
}


void
BWindow::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}


void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(BPoint(fFrame.left + dx, fFrame.top + dy));
}


void
BWindow::ResizeTo(float width, float height)
{
	// std::clamp needs a minimum no greater than the maximum, which SetSizeLimits() sees to. The
	// test for no change comes after it, so asking for more than the limit does nothing once the
	// window is at the limit.
	width = std::clamp(width, fMinWidth, fMaxWidth);
	height = std::clamp(height, fMinHeight, fMaxHeight);
	if (width == fFrame.Width() && height == fFrame.Height())
		return;
	BRect old = fFrame;
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	if (fBuffer != nullptr && !fOffscreen) {
		// The pixels are resized under the buffer's lock, so that others who take the lock do not
		// meet a half changed buffer. The extra 1 turns a width into a pixel count.
		std::lock_guard<std::mutex> guard(fBuffer->Lock());
		fBuffer->Resize(fFrame.IntegerWidth() + 1, fFrame.IntegerHeight() + 1,
			fTopView->ViewColor());
	}
	fTopView->ResizeTo(width, height);
	if (fDisplayWindow != NULL)
		Display::Get()->SetFrame(fDisplayWindow, fFrame);
	_Invalidate(BRegion(Bounds()));
	(void)old;
	BMessage resized(kMsgHooksResized);
	PostMessage(&resized);
}


void
BWindow::ResizeBy(float dw, float dh)
{
	ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh);
}


void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight,
	float maxHeight)
{
	fMinWidth = minWidth;
	// A maximum below the minimum is raised to it: 200 and 100 give 200 and 200. The current frame
	// is left alone until the next resize.
	fMaxWidth = std::max(minWidth, maxWidth);
	fMinHeight = minHeight;
	fMaxHeight = std::max(minHeight, maxHeight);
}


void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
	float* maxHeight)
{
	if (minWidth != NULL) *minWidth = fMinWidth;
	if (maxWidth != NULL) *maxWidth = fMaxWidth;
	if (minHeight != NULL) *minHeight = fMinHeight;
	if (maxHeight != NULL) *maxHeight = fMaxHeight;
}


BPoint
BWindow::ConvertToScreen(BPoint point) const
{
	return point + fFrame.LeftTop();
}


BRect
BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fFrame.LeftTop());
}


BPoint
BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fFrame.LeftTop();
}


BRect
BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fFrame.left, -fFrame.top);
}


// #pragma mark - zooming and workspaces


void
BWindow::Zoom(BPoint origin, float width, float height)
{
	MoveTo(origin);
	ResizeTo(width, height);
}


void
BWindow::Zoom()
{
	// The screen less the window's frame; zoomed already, the window goes
	// back to where it was.
	Display* display = Display::Get();
	BRect screen = display->Frame();
	float left, top, right, bottom;
	display->GetFrameInsets(fLook, fFlags, &left, &top, &right, &bottom);
	BRect zoomed(screen.left + left, screen.top + top, screen.right - right,
		screen.bottom - bottom);
	// Limited just as ResizeTo() does it. Without this a window with a small maximum would not
	// equal the zoomed frame after zooming, and could not be zoomed back.
	zoomed.right = zoomed.left + std::clamp(zoomed.Width(), fMinWidth,
		fMaxWidth);
	zoomed.bottom = zoomed.top + std::clamp(zoomed.Height(), fMinHeight,
		fMaxHeight);
	if (fFrame == zoomed && fUnzoomedFrame.IsValid()) {
		BRect back = fUnzoomedFrame;
		// An empty BRect is not valid, so this marks that no frame is stored; the next Zoom()
		// stores one and zooms again.
		fUnzoomedFrame = BRect();
		Zoom(back.LeftTop(), back.Width(), back.Height());
		return;
	}
	// Kept before Zoom() changes fFrame.
	fUnzoomedFrame = fFrame;
	Zoom(zoomed.LeftTop(), zoomed.Width(), zoomed.Height());
}


void
BWindow::SetWorkspaces(uint32 workspaces)
{
	if (fDisplayWindow == NULL)
		return;
	uint32 old = fWorkspaces;
	Display::Get()->SetWorkspaces(fDisplayWindow, workspaces);
	// Read back from the display window, so the hook hears the set now in force, which need not be
	// the one asked for. It runs at once, not through a message.
	fWorkspaces = fDisplayWindow->workspaces;
	if (old != fWorkspaces)
		WorkspacesChanged(old, fWorkspaces);
}


uint32
BWindow::Workspaces() const
{
	return fWorkspaces;
}
