// BWindow: making and ending a window, showing it, its views and focus,
// its look and feel. Its messages are in WindowMessages.cpp, its frame and
// placement in WindowPlacement.cpp, its drawing and updates in
// WindowUpdates.cpp.
#include <Window.h>

#include <string.h>

#include <algorithm>
#include <functional>

#include <View.h>
#include <private/AppPrivate.h>

#include "display/Display.h"
#include "engine/FontEngine.h"
#include "window/WindowBuffer.h"
#include "window/WindowPrivate.h"

using namespace BPrivate;

namespace {

window_look
LookFor(window_type type)
{
	switch (type) {
		case B_TITLED_WINDOW: return B_TITLED_WINDOW_LOOK;
		case B_MODAL_WINDOW: return B_MODAL_WINDOW_LOOK;
		case B_DOCUMENT_WINDOW: return B_DOCUMENT_WINDOW_LOOK;
		case B_BORDERED_WINDOW: return B_BORDERED_WINDOW_LOOK;
		case B_FLOATING_WINDOW: return B_FLOATING_WINDOW_LOOK;
		default: return B_TITLED_WINDOW_LOOK;
	}
}


window_feel
FeelFor(window_type type)
{
	switch (type) {
		case B_MODAL_WINDOW: return B_MODAL_APP_WINDOW_FEEL;
		case B_FLOATING_WINDOW: return B_FLOATING_APP_WINDOW_FEEL;
		default: return B_NORMAL_WINDOW_FEEL;
	}
}

}


BWindow::BWindow(BRect frame, const char* title, window_type type,
	uint32 flags, uint32 workspaces)
	:
	BLooper(title, B_DISPLAY_PRIORITY)
{
	fType = type;
	fOffscreen = false;
	_Init(frame, title, LookFor(type), FeelFor(type), flags, workspaces);
}


BWindow::BWindow(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspaces)
	:
	BLooper(title, B_DISPLAY_PRIORITY)
{
	fType = B_UNTYPED_WINDOW;
	fOffscreen = false;
	_Init(frame, title, look, feel, flags, workspaces);
}


BWindow::BWindow(BRect frame, uint8* bits, int32 bytesPerRow, BBitmap* bitmap)
	:
	BLooper("offscreen")
{
	fType = B_UNTYPED_WINDOW;
	fOffscreen = true;
	_Init(frame, "offscreen", B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
		0);
	fBitmap = bitmap;
	fBuffer = std::make_unique<WindowBuffer>(bits, frame.IntegerWidth() + 1,
		frame.IntegerHeight() + 1, bytesPerRow);
	fTopView->SetViewColor(B_TRANSPARENT_COLOR);
	// Never run: no thread of its own keeps the lock the looper starts with.
	Unlock();
}


void
BWindow::_Init(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspaces)
{
	fTitle = strdup(title != NULL ? title : "");
	fFrame = frame;
	fLook = look;
	fFeel = feel;
	fFlags = flags;
	fWorkspaces = workspaces;
	fShowLevel = 1;
	fMinimized = false;
	fActive = false;
	fBitmap = NULL;
	fFocus = NULL;
	fDefaultButton = NULL;
	fLastMouseMoved = NULL;
	fMouseTracking = NULL;
	fLastButtons = 0;
	fPulseRate = 500000;
	fPulseThread = -1;
	fPulseSem = -1;
	fPulsePending = false;
	fPulseQuit = false;
	fRunCalled = false;
	fUpdatePending = false;
	fUpdatesDisabled = 0;
	fInUpdate = false;
	fMinWidth = 0;
	fMaxWidth = 32768;
	fMinHeight = 0;
	fMaxHeight = 32768;
	fDisplayWindow = NULL;

	fTopView = new BView(Bounds(), "top view", B_FOLLOW_ALL, 0);
	fTopView->_Attach(this);
	if (fOffscreen)
		return;

	PrepareFonts(*be_plain_font, *be_bold_font);
	fBuffer = std::make_unique<WindowBuffer>(frame.IntegerWidth() + 1,
		frame.IntegerHeight() + 1);
	fDisplayWindow = Display::Get()->AddWindow(this, fBuffer.get(), frame,
		look, feel, flags, workspaces, fTitle);
	fWorkspaces = fDisplayWindow->workspaces;
	_AddDefaultShortcuts();
	RegisterWindow(this, this);
}


BWindow::~BWindow()
{
	_StopPulsing();
	if (fDisplayWindow != NULL) {
		Display::Get()->RemoveWindow(fDisplayWindow);
		fDisplayWindow = NULL;
	}
	// Views hear that they leave while the window is still whole.
	while (fTopView->CountChildren() > 0) {
		BView* child = fTopView->ChildAt(fTopView->CountChildren() - 1);
		fTopView->RemoveChild(child);
		delete child;
	}
	fTopView->_Detach();
	delete fTopView;
	// Only now does the application stop counting the window: a program
	// that ends with its last window must not end before the window's views
	// have heard that they leave (they save settings there).
	if (!fOffscreen)
		UnregisterWindow(this);
	free(fTitle);
}


// #pragma mark - hooks


bool
BWindow::QuitRequested()
{
	return true;
}


void
BWindow::Quit()
{
	if (fDisplayWindow != NULL) {
		Display::Get()->SetShown(fDisplayWindow, false, false);
		Display::Get()->SetMinimized(fDisplayWindow, false);
	}
	if ((fFlags & B_QUIT_ON_WINDOW_CLOSE) != 0)
		PostQuitToApplication();
	_StopPulsing();
	BLooper::Quit();
}


void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WorkspacesChanged(uint32, uint32) {}
void BWindow::WorkspaceActivated(int32, bool) {}
void BWindow::WindowActivated(bool) {}
void BWindow::ScreenChanged(BRect, color_space) {}
void BWindow::MenusBeginning() {}
void BWindow::MenusEnded() {}


void
BWindow::Minimize(bool minimize)
{
	if (fMinimized == minimize || fDisplayWindow == NULL)
		return;
	fMinimized = minimize;
	if (fShowLevel <= 0) {
		Display::Get()->SetShown(fDisplayWindow, !minimize, !minimize);
		Display::Get()->SetMinimized(fDisplayWindow, minimize);
	}
}


// #pragma mark - running and showing


thread_id
BWindow::Run()
{
	if (fOffscreen)
		return B_ERROR;
	fRunCalled = true;
	// The pulse thread is made while the window is still the caller's:
	// once the looper runs, its own thread may quit and delete the window
	// at any moment. Pulses posted meanwhile wait in the queue.
	_StartPulsing();
	thread_id thread = BLooper::Run();
	if (thread < 0)
		_StopPulsing();
	return thread;
}


void
BWindow::Show()
{
	bool locked = Lock();
	if (fShowLevel > 0 && --fShowLevel == 0 && fDisplayWindow != NULL) {
		if (!fMinimized)
			Display::Get()->SetShown(fDisplayWindow, true, true);
		else
			Display::Get()->SetMinimized(fDisplayWindow, true);
		_Invalidate(BRegion(Bounds()));
	}
	if (!fRunCalled && !fOffscreen) {
		if (locked)
			Unlock();
		Run();
		return;
	}
	if (locked)
		Unlock();
}


void
BWindow::Hide()
{
	bool locked = Lock();
	if (fShowLevel++ == 0 && fDisplayWindow != NULL) {
		Display::Get()->SetShown(fDisplayWindow, false, false);
		Display::Get()->SetMinimized(fDisplayWindow, false);
	}
	if (locked)
		Unlock();
}


bool
BWindow::IsHidden() const
{
	return fShowLevel > 0;
}


bool
BWindow::IsMinimized() const
{
	return fMinimized;
}


void
BWindow::Activate(bool active)
{
	if (fDisplayWindow != NULL && !IsHidden())
		Display::Get()->Activate(fDisplayWindow, active);
}


bool
BWindow::IsActive() const
{
	return fDisplayWindow != NULL && Display::Get()->IsActive(fDisplayWindow);
}


bool
BWindow::IsFront() const
{
	return fDisplayWindow != NULL && Display::Get()->IsFront(fDisplayWindow);
}


// #pragma mark - views


void
BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}


bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}


int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}


BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}


BView*
BWindow::FindView(const char* name) const
{
	return fTopView->FindView(name);
}


BView*
BWindow::_ViewAt(BView* view, BPoint point) const
{
	// Later children lie on top of earlier ones.
	for (auto it = view->fChildren.rbegin(); it != view->fChildren.rend(); it++) {
		BView* child = *it;
		if (child->fHiddenCount > 0)
			continue;
		BPoint local = child->ConvertFromParent(view == fTopView ? point
			: point);
		if (child->Bounds().Contains(local))
			return _ViewAt(child, local);
	}
	return view;
}


BView*
BWindow::FindView(BPoint point) const
{
	BView* view = _ViewAt(fTopView, point);
	return view == fTopView ? NULL : view;
}


BView*
BWindow::CurrentFocus() const
{
	return fFocus;
}


BView*
BWindow::LastMouseMovedView() const
{
	return fLastMouseMoved;
}


void
BWindow::_SetFocus(BView* view)
{
	if (fFocus == view)
		return;
	BView* old = fFocus;
	fFocus = view;
	if (old != NULL)
		old->MakeFocus(false);
}


namespace {

// The shown views under (not including) root with any of the flags, in
// tree order.
std::vector<BView*>
ViewsFlagged(BView* root, uint32 flags)
{
	std::vector<BView*> found;
	std::function<void(BView*)> collect = [&](BView* view) {
		for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
			if (child->IsHidden())
				continue;
			if ((child->Flags() & flags) != 0)
				found.push_back(child);
			collect(child);
		}
	};
	collect(root);
	return found;
}


// The view after (or before) "from" in the list, going round; the first
// (or last) when "from" is not in it.
BView*
NextInList(const std::vector<BView*>& list, BView* from, bool backward)
{
	if (list.empty())
		return NULL;
	auto it = std::find(list.begin(), list.end(), from);
	if (it == list.end())
		return backward ? list.back() : list.front();
	size_t at = it - list.begin();
	return list[backward ? (at + list.size() - 1) % list.size()
		: (at + 1) % list.size()];
}

}


void
BWindow::_NavigateFocus(BView* from, bool backward)
{
	// Tab goes from navigable view to navigable view; groups are for
	// _JumpFocusGroup().
	BView* next = NextInList(ViewsFlagged(fTopView, B_NAVIGABLE), from,
		backward);
	if (next != NULL)
		next->MakeFocus(true);
}


void
BWindow::_JumpFocusGroup(BView* from, bool backward)
{
	std::vector<BView*> groups = ViewsFlagged(fTopView, B_NAVIGABLE_JUMP);
	// The group the focus is in: its nearest enclosing group.
	BView* current = from;
	while (current != NULL && current != fTopView
		&& std::find(groups.begin(), groups.end(), current) == groups.end()) {
		current = current->fParent;
	}
	if (current == fTopView)
		current = NULL;
	// The next group with a navigable view (itself or inside) takes the
	// focus on its first one.
	BView* group = current;
	for (size_t tried = 0; tried < groups.size(); tried++) {
		group = NextInList(groups, group, backward);
		if (group == current)
			break;
		BView* target = (group->Flags() & B_NAVIGABLE) != 0 ? group : NULL;
		if (target == NULL) {
			std::vector<BView*> inside = ViewsFlagged(group, B_NAVIGABLE);
			if (!inside.empty())
				target = inside.front();
		}
		if (target != NULL) {
			target->MakeFocus(true);
			return;
		}
	}
}


void
BWindow::_ViewRemoved(BView* view)
{
	auto overlay = std::find(fOverlayViews.begin(), fOverlayViews.end(), view);
	if (overlay != fOverlayViews.end()) {
		fOverlayViews.erase(overlay);
		_PublishOverlays();
	}
	if (fFocus == view)
		fFocus = NULL;
	if (fDefaultButton == view)
		fDefaultButton = NULL;
	if (fLastMouseMoved == view)
		fLastMouseMoved = NULL;
	if (fMouseTracking == view)
		fMouseTracking = NULL;
}


void
BWindow::_ViewHidden(BView* view)
{
	if (fMouseTracking == view)
		fMouseTracking = NULL;
}


// #pragma mark - look and feel


const char*
BWindow::Title() const
{
	return fTitle;
}


void
BWindow::SetTitle(const char* title)
{
	free(fTitle);
	fTitle = strdup(title != NULL ? title : "");
	SetName(fTitle);
	if (fDisplayWindow != NULL)
		Display::Get()->SetTitle(fDisplayWindow, fTitle);
}


window_type
BWindow::Type() const
{
	return fType;
}


status_t
BWindow::SetType(window_type type)
{
	fType = type;
	SetLook(LookFor(type));
	return SetFeel(FeelFor(type));
}


status_t
BWindow::SetLook(window_look look)
{
	fLook = look;
	if (fDisplayWindow != NULL)
		Display::Get()->SetLook(fDisplayWindow, fLook, fFeel, fFlags);
	return B_OK;
}


window_look
BWindow::Look() const
{
	return fLook;
}


status_t
BWindow::SetFeel(window_feel feel)
{
	fFeel = feel;
	if (fDisplayWindow != NULL)
		Display::Get()->SetLook(fDisplayWindow, fLook, fFeel, fFlags);
	return B_OK;
}


window_feel
BWindow::Feel() const
{
	return fFeel;
}


status_t
BWindow::SetFlags(uint32 flags)
{
	fFlags = flags;
	if (fDisplayWindow != NULL)
		Display::Get()->SetLook(fDisplayWindow, fLook, fFeel, fFlags);
	return B_OK;
}


uint32
BWindow::Flags() const
{
	return fFlags;
}
