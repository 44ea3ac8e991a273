#include <Window.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>

#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <Messenger.h>
#include <Picture.h>
#include <View.h>
#include <private/AppPrivate.h>

#include "display/Display.h"
#include "display/IdleChecks.h"
#include "window/PictureData.h"
#include "window/WindowBuffer.h"

using namespace BPrivate;

namespace {

// Private messages of the window to itself.
enum {
	kMsgUpdate = '_UPD',
	kMsgHooksMoved = '_WMH',
	kMsgHooksResized = '_WRH'
};

const uint32 kShortcutModifiers = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY
	| B_OPTION_KEY;

// Marks the shortcut whose message goes to the application.
BHandler* const kToApplication = (BHandler*)-1;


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


namespace {

// Asks the application, if there is one, to quit.
void
PostQuitToApplication()
{
	if (be_app != NULL)
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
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


void
BWindow::_AddDefaultShortcuts()
{
	AddShortcut('Q', 0, new BMessage(B_QUIT_REQUESTED), kToApplication);
	if ((fFlags & B_NOT_CLOSABLE) == 0)
		AddShortcut('W', 0, new BMessage(B_QUIT_REQUESTED));
	AddShortcut('Z', B_CONTROL_KEY, new BMessage(B_ZOOM));
	AddShortcut('M', B_CONTROL_KEY, new BMessage(B_MINIMIZE));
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
	zoomed.right = zoomed.left + std::clamp(zoomed.Width(), fMinWidth,
		fMaxWidth);
	zoomed.bottom = zoomed.top + std::clamp(zoomed.Height(), fMinHeight,
		fMaxHeight);
	if (fFrame == zoomed && fUnzoomedFrame.IsValid()) {
		BRect back = fUnzoomedFrame;
		fUnzoomedFrame = BRect();
		Zoom(back.LeftTop(), back.Width(), back.Height());
		return;
	}
	fUnzoomedFrame = fFrame;
	Zoom(zoomed.LeftTop(), zoomed.Width(), zoomed.Height());
}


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


void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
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


// #pragma mark - geometry


BRect
BWindow::Frame() const
{
	return fFrame;
}


BRect
BWindow::Bounds() const
{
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
	width = std::clamp(width, fMinWidth, fMaxWidth);
	height = std::clamp(height, fMinHeight, fMaxHeight);
	if (width == fFrame.Width() && height == fFrame.Height())
		return;
	BRect old = fFrame;
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	if (fBuffer != nullptr && !fOffscreen) {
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


void
BWindow::SetWorkspaces(uint32 workspaces)
{
	if (fDisplayWindow == NULL)
		return;
	uint32 old = fWorkspaces;
	Display::Get()->SetWorkspaces(fDisplayWindow, workspaces);
	fWorkspaces = fDisplayWindow->workspaces;
	if (old != fWorkspaces)
		WorkspacesChanged(old, fWorkspaces);
}


uint32
BWindow::Workspaces() const
{
	return fWorkspaces;
}


// #pragma mark - input


void
BWindow::SetPulseRate(bigtime_t rate)
{
	if (rate < 0)
		return;
	fPulseRate = rate;
	if (fPulseSem >= 0)
		release_sem(fPulseSem);
}


bigtime_t
BWindow::PulseRate() const
{
	return fPulseRate;
}


void
BWindow::_StartPulsing()
{
	if (fPulseThread >= 0)
		return;
	fPulseQuit = false;
	fPulseSem = create_sem(0, "window pulse");
	fPulseThread = spawn_thread(_PulseThread, "window pulse", B_NORMAL_PRIORITY,
		this);
	if (fPulseThread >= 0)
		resume_thread(fPulseThread);
}


void
BWindow::_StopPulsing()
{
	if (fPulseThread < 0)
		return;
	fPulseQuit = true;
	release_sem(fPulseSem);
	status_t result;
	wait_for_thread(fPulseThread, &result);
	delete_sem(fPulseSem);
	fPulseThread = -1;
	fPulseSem = -1;
}


int32
BWindow::_PulseThread(void* data)
{
	BWindow* window = (BWindow*)data;
	while (!window->fPulseQuit) {
		bigtime_t rate = window->fPulseRate;
		if (rate == 0)
			acquire_sem(window->fPulseSem);
		else
			acquire_sem_etc(window->fPulseSem, 1, B_RELATIVE_TIMEOUT, rate);
		if (window->fPulseQuit)
			break;
		if (rate == 0 || window->fPulseRate == 0)
			continue;
		// One pulse at a time: a busy window is not flooded.
		bool expected = false;
		if (window->fPulsePending.compare_exchange_strong(expected, true))
			window->PostMessage(B_PULSE);
	}
	return 0;
}


void
BWindow::_PulseAll(BView* view)
{
	// Hidden views get their pulses too.
	for (size_t i = 0; i < view->fChildren.size(); i++) {
		BView* child = view->fChildren[i];
		if ((child->Flags() & B_PULSE_NEEDED) != 0)
			child->Pulse();
		if (i < view->fChildren.size() && view->fChildren[i] == child)
			_PulseAll(child);
	}
}


void
BWindow::_HandlePulse()
{
	fPulsePending = false;
	_PulseAll(fTopView);
}


void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	AddShortcut(key, modifiers, message, NULL);
}


void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message,
	BHandler* target)
{
	if (message == NULL)
		return;
	key = (uint32)tolower((int)key);
	modifiers = (modifiers | B_COMMAND_KEY) & kShortcutModifiers;
	RemoveShortcut(key, modifiers);
	Shortcut shortcut;
	shortcut.key = key;
	shortcut.modifiers = modifiers;
	shortcut.message.reset(message);
	shortcut.target = target;
	fShortcuts.push_back(std::move(shortcut));
}


void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	key = (uint32)tolower((int)key);
	modifiers = (modifiers | B_COMMAND_KEY) & kShortcutModifiers;
	fShortcuts.erase(std::remove_if(fShortcuts.begin(), fShortcuts.end(),
		[&](const Shortcut& s) { return s.key == key && s.modifiers == modifiers; }),
		fShortcuts.end());
}


bool
BWindow::_HandleShortcut(BMessage* message)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	if ((modifiers & B_COMMAND_KEY) == 0)
		return false;
	// The key's own character: Control+L gives the byte 0x0c, and the
	// shortcut is still the one on "l".
	int32 raw = 0;
	const char* bytes = NULL;
	if (message->FindInt32("raw_char", &raw) != B_OK || raw == 0) {
		if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL
			|| bytes[0] == '\0')
			return false;
		raw = (uchar)bytes[0];
	}
	uint32 key = (uint32)tolower(raw);
	uint32 pressed = (uint32)modifiers & kShortcutModifiers;
	for (const Shortcut& shortcut : fShortcuts) {
		if (shortcut.key != key || shortcut.modifiers != pressed)
			continue;
		BMessage copy(*shortcut.message);
		copy.AddInt64("when", system_time());
		if (shortcut.target == kToApplication)
			PostQuitToApplication();
		else if (shortcut.target != NULL && shortcut.target->Looper() == this)
			PostMessage(&copy, shortcut.target);
		else
			PostMessage(&copy);
		return true;
	}
	return false;
}


void
BWindow::_SetDefaultButtonView(BView* view)
{
	fDefaultButton = view;
}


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
	const_cast<BWindow*>(this)->_BufferChanged();
}


void
BWindow::Sync() const
{
	// Drawing is done when the call returns; the display gets it now.
	Flush();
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


// #pragma mark - dispatching


void
BWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	switch (message->what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			_HandleMouse(message);
			return;
		case B_KEY_DOWN:
		case B_KEY_UP:
		case B_UNMAPPED_KEY_DOWN:
		case B_UNMAPPED_KEY_UP:
			_HandleKey(message);
			return;
		case B_PULSE:
			_HandlePulse();
			return;
		case kMsgUpdate:
			if (fUpdatesDisabled == 0)
				_UpdateNow();
			else
				fUpdatePending = false;
			return;
		case kMsgIdleCheck:
		{
			UpdateIfNeeded();
			int64 token;
			if (message->FindInt64("token", &token) == B_OK)
				IdleChecks::Get().Answer(this, token);
			return;
		}
		case B_WINDOW_ACTIVATED:
		{
			bool active = false;
			message->FindBool("active", &active);
			fActive = active;
			WindowActivated(active);
			std::function<void(BView*)> tell = [&](BView* view) {
				for (BView* child : view->fChildren) {
					child->WindowActivated(active);
					tell(child);
				}
			};
			tell(fTopView);
			return;
		}
		case B_WORKSPACE_ACTIVATED:
		{
			int32 workspace = 0;
			bool active = false;
			message->FindInt32("workspace", &workspace);
			message->FindBool("active", &active);
			WorkspaceActivated(workspace, active);
			return;
		}
		case kMsgHooksMoved:
			FrameMoved(fFrame.LeftTop());
			return;
		case kMsgHooksResized:
			FrameResized(fFrame.Width(), fFrame.Height());
			return;
		case B_WINDOW_MOVED:
		{
			// The window manager moved the window.
			BPoint where;
			if (message->FindPoint("where", &where) == B_OK
				&& where != fFrame.LeftTop()) {
				fFrame.OffsetTo(where);
				if (fDisplayWindow != NULL)
					fDisplayWindow->frame = fFrame;
				FrameMoved(where);
			}
			return;
		}
		case B_WINDOW_RESIZED:
		{
			float width, height;
			if (message->FindFloat("width", &width) == B_OK
				&& message->FindFloat("height", &height) == B_OK) {
				ResizeTo(width, height);
			}
			return;
		}
		case B_ZOOM:
			Zoom();
			return;
		case B_MOUSE_WHEEL_CHANGED:
		{
			// To the view under the pointer, else the focus.
			BView* view = FindView(ConvertFromScreen(Display::Get()->Pointer()));
			if (view == NULL)
				view = fFocus;
			BLooper::DispatchMessage(message, view != NULL ? (BHandler*)view
				: (BHandler*)this);
			return;
		}
		case B_MINIMIZE:
		{
			bool minimize = true;
			message->FindBool("minimize", &minimize);
			Minimize(minimize);
			return;
		}
		case B_SCREEN_CHANGED:
		{
			BRect frame = Display::Get()->Frame();
			message->FindRect("frame", &frame);
			ScreenChanged(frame, B_RGB32);
			return;
		}
		default:
			break;
	}

	if (message->WasDropped() && (target == NULL || target == this)) {
		// A drop goes to the view under it.
		BView* view = FindView(ConvertFromScreen(message->DropPoint()));
		if (view != NULL)
			target = view;
	}
	BLooper::DispatchMessage(message, target);
}


void
BWindow::_SendMouseMoved(BView* view, BPoint windowPoint, uint32 transit,
	const BMessage* dragMessage)
{
	if (view == NULL || view == fTopView)
		return;
	view->MouseMoved(windowPoint - view->_WindowOffset(), transit, dragMessage);
}


void
BWindow::_HandleMouse(BMessage* message)
{
	BPoint where;
	if (message->FindPoint("where", &where) != B_OK)
		return;
	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);
	BView* under = _ViewAt(fTopView, where);
	int32 windowTransit = B_INSIDE_VIEW;
	message->FindInt32("be:transit", &windowTransit);
	if (message->what == B_MOUSE_MOVED
		&& (windowTransit == B_EXITED_VIEW || windowTransit == B_OUTSIDE_VIEW)) {
		under = NULL;
	}

	switch (message->what) {
		case B_MOUSE_DOWN:
		{
			BView* view = under != NULL ? under : fTopView;
			fMouseTracking = view;
			fLastButtons = (uint32)buttons;
			if (view != fTopView) {
				BPoint local = where - view->_WindowOffset();
				message->AddPoint("be:view_where", local);
				view->MouseDown(local);
			}
			break;
		}
		case B_MOUSE_UP:
		{
			// The view that got the press gets the release, wherever it is.
			BView* view = fMouseTracking != NULL ? fMouseTracking : under;
			if (buttons == 0)
				fMouseTracking = NULL;
			fLastButtons = (uint32)buttons;
			if (view != NULL && view != fTopView) {
				BPoint local = where - view->_WindowOffset();
				message->AddPoint("be:view_where", local);
				view->MouseUp(local);
			}
			break;
		}
		case B_MOUSE_MOVED:
		{
			BMessage dragMessage;
			const BMessage* drag = NULL;
			if (message->FindMessage("be:drag_message", &dragMessage) == B_OK)
				drag = &dragMessage;
			BView* last = fLastMouseMoved;
			// While a message is dragged, the views under the pointer hear
			// of it, not the view that started the drag.
			if (fMouseTracking != NULL && buttons != 0 && drag == NULL) {
				BView* tracking = fMouseTracking;
				uint32 transit;
				if (under == tracking)
					transit = last == tracking ? B_INSIDE_VIEW : B_ENTERED_VIEW;
				else
					transit = last == tracking ? B_EXITED_VIEW : B_OUTSIDE_VIEW;
				fLastMouseMoved = under;
				_SendMouseMoved(tracking, where, transit, drag);
				break;
			}
			if (under != last) {
				fLastMouseMoved = under;
				_SendMouseMoved(last, where, B_EXITED_VIEW, drag);
				_SendMouseMoved(under, where, B_ENTERED_VIEW, drag);
			} else
				_SendMouseMoved(under, where, B_INSIDE_VIEW, drag);
			break;
		}
	}
}


void
BWindow::_HandleKey(BMessage* message)
{
	const char* bytes = NULL;
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL)
		bytes = "";
	int32 length = (int32)strlen(bytes);
	if (message->what == B_KEY_DOWN || message->what == B_UNMAPPED_KEY_DOWN) {
		if (message->what == B_KEY_DOWN && _HandleShortcut(message))
			return;
		if (length == 0)
			return;
		int32 modifiers = 0;
		message->FindInt32("modifiers", &modifiers);
		// Control+Tab jumps between groups, whatever the focus does with Tab.
		if (bytes[0] == B_TAB && (modifiers & B_CONTROL_KEY) != 0) {
			_JumpFocusGroup(fFocus, (modifiers & B_SHIFT_KEY) != 0);
			return;
		}
		if (fFocus != NULL) {
			fFocus->KeyDown(bytes, length);
			return;
		}
		if (bytes[0] == B_ENTER && fDefaultButton != NULL) {
			fDefaultButton->KeyDown(bytes, length);
			return;
		}
		if (bytes[0] == B_TAB)
			_NavigateFocus(NULL, (modifiers & B_SHIFT_KEY) != 0);
		return;
	}
	if (fFocus != NULL && length > 0)
		fFocus->KeyUp(bytes, length);
}
