/*
 * Keeps the tree of views, tells views when they join or leave a window, and handles their
 * geometry, scrolling, visibility and input. A view's frame is in its parent's coordinates and its
 * scroll position is the left top of its own bounds; the conversions and the drawing code rest on
 * these two. On attaching, the whole subtree gets its window before the first hook runs, and on
 * removal the hooks run before the window is taken away. Geometry changes invalidate the frame
 * both before and after, then pass the size difference down to the children.
 */
#include <View.h>

#include <math.h>
#include <string.h>

#include <algorithm>

#include <Bitmap.h>
#include <Message.h>
#include <Picture.h>
#include <Polygon.h>
#include <Shape.h>
#include <String.h>
#include <Window.h>

#include "display/Display.h"
#include "scroll/ScrollBarsFollow.h"
#include "window/FollowRect.h"
#include "window/ViewState.h"
#include "window/WindowBuffer.h"

using namespace BPrivate;

namespace {

// The view whose tree is running its AttachedToWindow hooks in this thread:
// views those hooks add inside that tree get AttachedToWindow at once and
// AllAttached with the rest of the tree, each once.
thread_local BView* sAttachingRoot = NULL;

}


// #pragma mark - construction and hooks


BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	:
	BHandler(name),
	fFrame(frame),
	fScroll(0, 0),
	fResizingMode(resizingMode),
	fFlags(flags),
	fParent(NULL),
	fWindow(NULL),
	fHiddenCount(0),
	fViewColor({255, 255, 255, 255}),
	fEventMask(0),
	fEventOptions(0),
	fInLineArray(false),
	fDrawingAfterChildren(false)
{
	// The state stack must never be empty, since the drawing code reads its last element
	// unchecked.
	fStates.push_back(std::make_unique<ViewState>());
	fStates.back()->font = *be_plain_font;
}


// Leaves the tree first, while the children are still present, so that they get their detach
// hooks. This view's own overrides no longer run, because the derived part of the object is
// already destroyed.
BView::~BView()
{
	// The platform deletes the children with their parent.
	if (fWindow != NULL)
		RemoveSelf();
	else if (fParent != NULL)
		fParent->RemoveChild(this);
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		// Removed before it is deleted, so the child's destructor finds no parent and does not
		// change this list itself.
		RemoveChild(child);
		delete child;
	}
}


void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::KeyUp(const char*, int32) {}
void BView::WindowActivated(bool) {}
void BView::Pulse() {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::TargetedByScrollView(BScrollView*) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}


void
BView::MouseDown(BPoint)
{
}


void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (fWindow == NULL || numBytes <= 0)
		return;
	// Enter presses the window's default button; Tab moves the focus.
	if (bytes[0] == B_ENTER && fWindow->fDefaultButton != NULL
		&& fWindow->fDefaultButton != this) {
		// The check against this view above keeps a default button that passes its keys on to this
		// method from calling itself forever.
		fWindow->fDefaultButton->KeyDown(bytes, numBytes);
		return;
	}
	if (bytes[0] == B_TAB)
		fWindow->_NavigateFocus(this, (modifiers() & B_SHIFT_KEY) != 0);
}


void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}


status_t
BView::GetToolTipInfo(BPoint, BRect*, BToolTipInfo*)
{
	return B_ERROR;
}


// #pragma mark - tree


void
BView::AddChild(BView* child, BView* before)
{
	// A child that still has a parent is refused silently; it has to be removed from there first.
	if (child == NULL || child->fParent != NULL || child == this)
		return;
	auto position = fChildren.end();
	if (before != NULL) {
		position = std::find(fChildren.begin(), fChildren.end(), before);
		// An unknown sibling means the child is not added at all, rather than added at the end.
		if (position == fChildren.end())
			return;
	}
	fChildren.insert(position, child);
	// The parent must be set before _Attach, which makes it the next handler.
	child->fParent = this;
	child->SetNextHandler(this);
	if (fWindow != NULL) {
		child->_Attach(fWindow);
		// Looks from here upwards for the root whose hooks are running. If it is found, that
		// root's later _CallAllAttached reaches the new child, so calling it here as well would
		// run AllAttached twice.
		bool nested = false;
		for (BView* view = this; view != NULL && !nested; view = view->fParent)
			nested = view == sAttachingRoot;
		// Put back after the hooks, since a hook may add a view to a different tree, which then
		// becomes the root for a while.
		BView* previous = sAttachingRoot;
		if (!nested)
			sAttachingRoot = child;
		child->_CallAttached();
		sAttachingRoot = previous;
		if (!nested)
			child->_CallAllAttached();
		child->_InvalidateFrame();
	}
}


bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fParent != this)
		return false;
	// The order matters: invalidating needs both parent and window, and the hooks may still use
	// the window, so _Detach comes last.
	if (child->fWindow != NULL) {
		child->_InvalidateFrame();
		child->_CallDetached();
		child->_Detach();
	}
	fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
	child->fParent = NULL;
	child->SetNextHandler(NULL);
	// The child is not deleted; it now belongs to the caller.
	return true;
}


bool
BView::RemoveSelf()
{
	if (fParent != NULL)
		return fParent->RemoveChild(this);
	return false;
}


int32
BView::CountChildren() const
{
	return (int32)fChildren.size();
}


BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= (int32)fChildren.size())
		return NULL;
	return fChildren[index];
}


BView*
BView::NextSibling() const
{
	if (fParent == NULL)
		return NULL;
	auto& siblings = fParent->fChildren;
	auto it = std::find(siblings.begin(), siblings.end(), this);
	return it + 1 < siblings.end() ? *(it + 1) : NULL;
}


BView*
BView::PreviousSibling() const
{
	if (fParent == NULL)
		return NULL;
	auto& siblings = fParent->fChildren;
	auto it = std::find(siblings.begin(), siblings.end(), this);
	return it != siblings.begin() ? *(it - 1) : NULL;
}


BView*
BView::Parent() const
{
	// The window's own top view is nobody's parent to the outside.
	if (fParent != NULL && fWindow != NULL && fParent == fWindow->fTopView)
		return NULL;
	return fParent;
}


BWindow*
BView::Window() const
{
	return fWindow;
}


// Searches depth first, testing a child before its descendants and going through them before the
// next sibling. The view itself is not tested.
BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	for (BView* child : fChildren) {
		if (child->Name() != NULL && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}


void
BView::_Attach(BWindow* window)
{
	fWindow = window;
	window->AddHandler(this);
	// Set after AddHandler, which makes the window the next handler; unhandled messages are to go
	// through the parent view first.
	SetNextHandler(fParent);
	if (fOverlay.buffer != nullptr)
		window->_OverlaysChanged(this);
	for (BView* child : fChildren)
		child->_Attach(window);
}


void
BView::_CallAttached()
{
	// Children that the hook adds have had theirs from AddChild.
	std::vector<BView*> present = fChildren;
	AttachedToWindow();
	for (BView* child : present) {
		// An earlier hook may have removed this child. Only the pointer is compared, so this holds
		// even if the child has been deleted.
		if (std::find(fChildren.begin(), fChildren.end(), child)
				!= fChildren.end())
			child->_CallAttached();
	}
}


// Runs bottom up, unlike AttachedToWindow: when a view's AllAttached is called, those of its
// children have finished.
void
BView::_CallAllAttached()
{
	for (BView* child : fChildren)
		child->_CallAllAttached();
	AllAttached();
}


void
BView::_CallDetached()
{
	for (BView* child : fChildren)
		child->_CallDetached();
	DetachedFromWindow();
	for (BView* child : fChildren)
		child->AllDetached();
	AllDetached();
}


// Works from the leaves up, and the window drops its references to each view before the view
// forgets the window.
void
BView::_Detach()
{
	for (BView* child : fChildren)
		child->_Detach();
	if (fWindow != NULL) {
		fWindow->_ViewRemoved(this);
		fWindow->RemoveHandler(this);
	}
	fWindow = NULL;
	SetNextHandler(fParent);
}


// #pragma mark - geometry


BRect
BView::Frame() const
{
	return fFrame;
}


// The frame's size placed at the scroll position: frame (10, 10, 110, 60) scrolled to (0, 20) has
// bounds (0, 20, 100, 70).
BRect
BView::Bounds() const
{
	return BRect(fScroll.x, fScroll.y, fScroll.x + fFrame.Width(),
		fScroll.y + fFrame.Height());
}


void
BView::MoveTo(BPoint where)
{
	if (where == fFrame.LeftTop())
		return;
	// Invalidated once at the old place, to uncover what lies beneath, and once at the new one.
	_InvalidateFrame();
	fFrame.OffsetTo(where);
	_InvalidateFrame();
	_Moved();
}


void
BView::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}


void
BView::MoveBy(float dx, float dy)
{
	MoveTo(BPoint(fFrame.left + dx, fFrame.top + dy));
}


void
BView::ResizeTo(float width, float height)
{
	// The differences are taken before the frame changes, because the children follow by
	// difference and not by the new size.
	float dw = width - fFrame.Width();
	float dh = height - fFrame.Height();
	if (dw == 0 && dh == 0)
		return;
	_InvalidateFrame();
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	_InvalidateFrame();
	_Resized(dw, dh);
}


void
BView::ResizeBy(float dw, float dh)
{
	ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh);
}


void
BView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}


void
BView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fFrame.Width();
	if (height != NULL)
		*height = fFrame.Height();
}


void
BView::_Moved()
{
	if ((fFlags & B_FRAME_EVENTS) != 0 && fWindow != NULL)
		FrameMoved(fFrame.LeftTop());
}


// The children are placed first, so FrameResized already sees them in their new positions.
void
BView::_Resized(float dw, float dh)
{
	for (BView* child : fChildren)
		child->_ParentResized(dw, dh);
	if ((fFlags & B_FRAME_EVENTS) != 0 && fWindow != NULL)
		FrameResized(fFrame.Width(), fFrame.Height());
}


// Applies the resizing mode to the parent's change in size. An unchanged frame ends the descent
// here, as nothing below it can change either.
void
BView::_ParentResized(float dw, float dh)
{
	BRect frame = FollowedRect(fFrame, fResizingMode, dw, dh);
	if (frame == fFrame)
		return;
	BRect old = fFrame;
	_InvalidateFrame();
	fFrame = frame;
	_InvalidateFrame();
	if (frame.LeftTop() != old.LeftTop())
		_Moved();
	if (frame.Width() != old.Width() || frame.Height() != old.Height())
		_Resized(frame.Width() - old.Width(), frame.Height() - old.Height());
}


void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}


uint32
BView::ResizingMode() const
{
	return fResizingMode;
}


void
BView::SetFlags(uint32 flags)
{
	fFlags = flags;
}


uint32
BView::Flags() const
{
	return fFlags;
}


void
BView::ScrollTo(BPoint where)
{
	ScrollTo(where.x, where.y);
}


void
BView::ScrollTo(float x, float y)
{
	// Scrolling to the current position neither redraws nor touches the scroll bars.
	if (fScroll == BPoint(x, y))
		return;
	fScroll.Set(x, y);
	Invalidate();
	// Whoever scrolled the view, its scroll bars show where it is now.
	ScrollBarsFollow(this);
}


void
BView::ScrollBy(float dx, float dy)
{
	ScrollTo(fScroll.x + dx, fScroll.y + dy);
}


// What to add to a point of this view to get window coordinates. With a parent at (10, 10)
// scrolled to (0, 20) and this view at (5, 30), unscrolled, that is (5, 30) + (10, -10) = (15,
// 20).
BPoint
BView::_WindowOffset() const
{
	BPoint offset = fFrame.LeftTop() - fScroll;
	if (fParent != NULL)
		offset += fParent->_WindowOffset();
	return offset;
}


BPoint
BView::ConvertToParent(BPoint point) const
{
	return point - fScroll + fFrame.LeftTop();
}


BRect
BView::ConvertToParent(BRect rect) const
{
	return rect.OffsetByCopy(fFrame.LeftTop() - fScroll);
}


BPoint
BView::ConvertFromParent(BPoint point) const
{
	return point - fFrame.LeftTop() + fScroll;
}


BRect
BView::ConvertFromParent(BRect rect) const
{
	return rect.OffsetByCopy(fScroll - fFrame.LeftTop());
}


// Without a window the result is relative to the root of the detached tree.
BPoint
BView::ConvertToScreen(BPoint point) const
{
	BPoint window = point + _WindowOffset();
	return fWindow != NULL ? fWindow->ConvertToScreen(window) : window;
}


BRect
BView::ConvertToScreen(BRect rect) const
{
	// Converting one corner is enough, because the conversion only shifts and keeps the size.
	BPoint lt = ConvertToScreen(rect.LeftTop());
	return rect.OffsetToCopy(lt);
}


BPoint
BView::ConvertFromScreen(BPoint point) const
{
	BPoint window = fWindow != NULL ? fWindow->ConvertFromScreen(point) : point;
	return window - _WindowOffset();
}


BRect
BView::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetToCopy(ConvertFromScreen(rect.LeftTop()));
}


// #pragma mark - visibility and input


void
BView::Hide()
{
	// Calls nest: a view hidden twice needs two calls to Show. The window is told only at the
	// change from shown to hidden.
	if (fHiddenCount++ == 0 && fWindow != NULL) {
		_InvalidateFrame();
		fWindow->_ViewHidden(this);
	}
}


void
BView::Show()
{
	// An extra Show on a shown view leaves it shown.
	if (fHiddenCount == 0)
		return;
	if (--fHiddenCount == 0 && fWindow != NULL)
		_InvalidateFrame();
}


bool
BView::IsHidden() const
{
	return IsHidden(NULL);
}


// The walk up ends below the given ancestor, whose own state is not looked at. With NULL it
// reaches the root and then asks the window.
bool
BView::IsHidden(const BView* looking) const
{
	if (fHiddenCount > 0)
		return true;
	if (fParent != NULL && fParent != looking)
		return fParent->IsHidden(looking);
	if (fWindow != NULL && fParent == NULL)
		return fWindow->IsHidden();
	return false;
}


void
BView::MakeFocus(bool focus)
{
	if (fWindow == NULL)
		return;
	// Giving up the focus does nothing when another view holds it.
	if (focus)
		fWindow->_SetFocus(this);
	else if (fWindow->fFocus == this)
		fWindow->_SetFocus(NULL);
}


bool
BView::IsFocus() const
{
	return fWindow != NULL && fWindow->fFocus == this;
}


// The location is where the pointer is now, in this view's coordinates, while the buttons may come
// from the message being handled, so the two can belong to different moments.
void
BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
	(void)checkMessageQueue;
	BPoint where;
	uint32 now;
	Display::Get()->GetPointer(&where, &now);
	if (location != NULL)
		*location = ConvertFromScreen(where);
	if (buttons != NULL) {
		// The buttons of the event being handled, else the current ones.
		int32 current = 0;
		BMessage* message = fWindow != NULL ? fWindow->CurrentMessage() : NULL;
		if (message != NULL && message->FindInt32("buttons", &current) == B_OK)
			*buttons = (uint32)current;
		else
			*buttons = now;
	}
}


status_t
BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	if (fWindow == NULL)
		return B_ERROR;
	// Pointer events come here until the buttons are released.
	if ((mask & B_POINTER_EVENTS) != 0)
		fWindow->fMouseTracking = this;
	fEventOptions = options;
	return B_OK;
}


status_t
BView::SetEventMask(uint32 mask, uint32 options)
{
	fEventMask = mask;
	fEventOptions = options;
	return B_OK;
}


uint32
BView::EventMask()
{
	return fEventMask;
}


void
BView::DragMessage(BMessage* message, BRect dragRect, BHandler*)
{
	// The offset is the pointer's place inside the rect: pointer (30, 40) and left top (20, 25)
	// give (10, 15).
	BPoint pointer = ConvertFromScreen(Display::Get()->Pointer());
	Display::Get()->StartDrag(message, pointer - dragRect.LeftTop());
}


void
BView::DragMessage(BMessage* message, BBitmap* image, BPoint offset,
	BHandler* replyTo)
{
	DragMessage(message, image, B_OP_COPY, offset, replyTo);
}


// Takes ownership of the image and deletes it at once, so the caller must not use it afterwards.
// Drawing mode and reply handler are ignored.
void
BView::DragMessage(BMessage* message, BBitmap* image, drawing_mode,
	BPoint offset, BHandler*)
{
	// The caller hands over the image.
	delete image;
	Display::Get()->StartDrag(message, offset);
}
