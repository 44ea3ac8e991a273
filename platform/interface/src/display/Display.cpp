/*
 * Keeps the program's one screen model: a list of windows with stacking, focus and workspaces,
 * plus pointer, key and drag state, and posts the resulting messages to the windows. Setters
 * change a DisplayWindow under the recursive fLock and then call virtual hooks, which do nothing
 * here but let a derived display mirror the change. Injected input is routed by hit testing the
 * windows front to back, with frame actions, modal windows and mouse capture taking precedence
 * over the window under the pointer. The same stacking order, walked in reverse, paints the
 * composed screen, and overlays are painted afterwards from a snapshot without the lock.
 */
#include "Display.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>

#include <OS.h>
#include <Window.h>
#include <private/AppPrivate.h>
#include <private/OverlayHooks.h>

#include "SharedDesktopColors.h"
#include "SharedKeyboard.h"
#include "window/WindowBuffer.h"

namespace BPrivate {

Display* CreateX11Display();

namespace {

// Guards only the creation and lookup of sDisplay. UseHeadless() takes fLock while holding it, so
// code that holds fLock must not call Get(), UseHeadless() or IfMade(), or the two locks could be
// taken in opposite orders.
std::mutex sDisplayLock;
Display* sDisplay = nullptr;

// In microseconds, as system_time() counts: half a second between one press and the next.
const bigtime_t kDoubleClickTime = 500000;

// Stacking levels, higher in front. _Ordered() compares them before the raise counter, so raising
// a normal window (0) cannot put it above a floating one (1). _ModalOver() uses the same numbers
// to decide which windows can be blocked.
int32
FeelLevel(window_feel feel)
{
	switch (feel) {
		case B_MODAL_ALL_WINDOW_FEEL: return 4;
		case B_FLOATING_ALL_WINDOW_FEEL: return 3;
		case B_MODAL_APP_WINDOW_FEEL: case B_MODAL_SUBSET_WINDOW_FEEL: return 2;
		case B_FLOATING_APP_WINDOW_FEEL: case B_FLOATING_SUBSET_WINDOW_FEEL: return 1;
		default: return 0;
	}
}

}


Display*
Display::Get()
{
	std::lock_guard<std::mutex> guard(sDisplayLock);
	if (sDisplay == nullptr) {
		const char* headless = getenv("VORNIX_HEADLESS");
		const char* x = getenv("DISPLAY");
		// An unset, empty or "0" VORNIX_HEADLESS leaves X11 allowed; another value forces
		// headless. DISPLAY has to be non-empty as well.
		if ((headless == nullptr || headless[0] == '\0' || strcmp(headless, "0") == 0)
			&& x != nullptr && x[0] != '\0') {
			sDisplay = CreateX11Display();
		}
		// Also reached when CreateX11Display() returned null, so a failed X11 start ends in a
		// headless display and Get() still returns an object.
		if (sDisplay == nullptr)
			sDisplay = new Display(1024, 768, 4);
	}
	return sDisplay;
}


void
Display::UseHeadless(int32 width, int32 height, int32 workspaces)
{
	std::lock_guard<std::mutex> guard(sDisplayLock);
	if (sDisplay == nullptr) {
		sDisplay = new Display(width, height, workspaces);
		return;
	}
	// An existing display keeps its kind and windows; only its numbers change, under fLock because
	// other threads may be using it.
	std::lock_guard<std::recursive_mutex> displayGuard(sDisplay->fLock);
	sDisplay->fWidth = std::max(width, 1);
	sDisplay->fHeight = std::max(height, 1);
	sDisplay->fWorkspaceCount = std::clamp(workspaces, 1, 32);
	// Falls back to the first workspace directly, without the hooks and messages
	// ActivateWorkspace() would send.
	if (sDisplay->fCurrentWorkspace >= sDisplay->fWorkspaceCount)
		sDisplay->fCurrentWorkspace = 0;
}


Display*
Display::IfMade()
{
	std::lock_guard<std::mutex> guard(sDisplayLock);
	return sDisplay;
}


Display::Display(int32 width, int32 height, int32 workspaces)
	:
	fScreenWaiters(0),
	fWidth(std::max(width, 1)),
	fHeight(std::max(height, 1)),
	fWorkspaceCount(std::clamp(workspaces, 1, 32)),
	fCurrentWorkspace(0),
	fActive(nullptr),
	fCapture(nullptr),
	fUnder(nullptr),
	fPointer(0, 0),
	fButtons(0),
	fModifiers(0),
	fLocks(0),
	fRaiseCounter(0),
	fLastClickTime(0),
	fLastClickButtons(0),
	fClicks(0)
{
	// Gives all 32 possible workspaces a colour, whatever the current count, so raising the count
	// later needs no setup. Colours read from the shared store replace these.
	for (rgb_color& color : fDesktopColors)
		color = ui_color(B_DESKTOP_COLOR);
}


Display::~Display()
{
}


// Registers a window that is still hidden: no hook runs until SetShown(). The display owns the
// returned object, and RemoveWindow() deletes it.
DisplayWindow*
Display::AddWindow(BWindow* window, WindowBuffer* buffer, BRect frame,
	window_look look, window_feel feel, uint32 flags, uint32 workspaces,
	const char* title)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	DisplayWindow* displayWindow = new DisplayWindow;
	displayWindow->window = window;
	displayWindow->buffer = buffer;
	displayWindow->frame = frame;
	displayWindow->look = look;
	displayWindow->feel = feel;
	displayWindow->flags = flags;
	// B_CURRENT_WORKSPACE is resolved to a bit once, so the window stays where it was opened when
	// the user switches. On workspace 2 it becomes 1 << 2, which is 4.
	displayWindow->workspaces = workspaces == B_CURRENT_WORKSPACE
		? 1u << fCurrentWorkspace : workspaces;
	displayWindow->title = title != nullptr ? title : "";
	// The counter only grows, so each value is unique and the newest window is in front within its
	// level.
	displayWindow->raise = ++fRaiseCounter;
	fWindows.push_back(displayWindow);
	return displayWindow;
}


void
Display::RemoveWindow(DisplayWindow* window)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	auto found = std::find(fWindows.begin(), fWindows.end(), window);
	if (found == fWindows.end())
		return;
	// The hook runs while the window is still listed and intact, so a derived display can release
	// what it attached to it.
	_Removed(window);
	fWindows.erase(found);
	// Every pointer the display keeps to the window is cleared before the delete, since later
	// input would follow them. Unlike hiding in SetShown(), this picks no successor for the focus
	// and posts nothing.
	if (fActive == window)
		fActive = nullptr;
	if (fCapture == window)
		fCapture = nullptr;
	if (fUnder == window)
		fUnder = nullptr;
	if (fFrameAction.window == window)
		fFrameAction = FrameAction();
	delete window;
}


void
Display::SetShown(DisplayWindow* window, bool shown, bool activate)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// A repeated call changes nothing, so showing a visible window neither raises nor activates
	// it.
	if (window->shown == shown)
		return;
	window->shown = shown;
	if (shown) {
		// shown is already set here, so a restacking hook that walks the windows counts this one
		// as visible.
		_Raise(window);
		_Shown(window);
		if (activate && (window->flags & B_AVOID_FOCUS) == 0)
			_SetActive(window);
	} else {
		_Hidden(window);
		if (fActive == window) {
			// The next window in front takes over.
			DisplayWindow* next = nullptr;
			for (DisplayWindow* other : _Ordered()) {
				if (other != window && other->shown && _OnCurrentWorkspace(other)
					&& (other->flags & B_AVOID_FOCUS) == 0) {
					next = other;
					break;
				}
			}
			// next stays null when no other visible window accepts the focus, and then nothing is
			// active.
			_SetActive(next);
		}
		if (fCapture == window)
			fCapture = nullptr;
	}
}


void
Display::SetFrame(DisplayWindow* window, BRect frame)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	window->frame = frame;
	_FrameChanged(window);
}


void
Display::SetLook(DisplayWindow* window, window_look look, window_feel feel,
	uint32 flags)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	window->look = look;
	window->feel = feel;
	window->flags = flags;
	// Both hooks are needed: the look may change the window itself, while a new feel can move it
	// to another stacking level without its raise value changing.
	_LookChanged(window);
	_Restacked();
}


void
Display::SetWorkspaces(DisplayWindow* window, uint32 workspaces)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	window->workspaces = workspaces == B_CURRENT_WORKSPACE
		? 1u << fCurrentWorkspace : workspaces;
	// The hook runs for a shown window even when its visibility did not change, so _Shown() and
	// _Hidden() must accept being repeated. A window that is not shown just remembers the mask
	// until SetShown().
	if (window->shown) {
		if (_OnCurrentWorkspace(window))
			_Shown(window);
		else
			_Hidden(window);
	}
}


void
Display::SetTitle(DisplayWindow* window, const char* title)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	window->title = title != nullptr ? title : "";
	_TitleChanged(window);
	_FrameLookChanged(window);
}


void
Display::Activate(DisplayWindow* window, bool active)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (active) {
		// Refuses the whole request, so a window that avoids the focus is not raised either.
		// B_AVOID_FRONT alone still lets it become active where it stands.
		if ((window->flags & B_AVOID_FOCUS) != 0)
			return;
		if ((window->flags & B_AVOID_FRONT) == 0)
			_Raise(window);
		_SetActive(window);
	} else if (fActive == window)
		_SetActive(nullptr);
}


bool
Display::IsActive(DisplayWindow* window)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	return fActive == window;
}


bool
Display::IsFront(DisplayWindow* window)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// The first visible window in stacking order decides. A normal window is therefore not the
	// front one while a floating window shows above it, even when it is active.
	for (DisplayWindow* other : _Ordered()) {
		if (other->shown && _OnCurrentWorkspace(other))
			return other == window;
	}
	return false;
}


void
Display::ShapeChanged(DisplayWindow* window)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	_Shaped(window);
}


void
Display::Flush(DisplayWindow* window)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// Counted before the hook, so a display that sends the pixels from _Flushed() sees the number
	// this flush has. WaitForScreen() compares that number with sentFlushes.
	window->flushes++;
	_Flushed(window);
}


void
Display::WaitForScreen(DisplayWindow* window, bigtime_t timeout,
	const std::function<void()>& flush)
{
	if (!_SendsPixels()) {
		flush();
		return;
	}
	// Raised before flush() so that the sending side can already see a waiter when the pixels
	// arrive.
	fScreenWaiters++;
	flush();
	{
		// The wait gives up one level of the recursive lock. A caller that already holds fLock
		// would keep _PixelsSent() out and run into the timeout.
		std::unique_lock<std::recursive_mutex> lock(fLock);
		// Read after flush(), so it includes that flush. With flushes at 7 and sentFlushes at 5,
		// the wait ends once 7 is reported; if 7 was sent before the lock was taken, the condition
		// holds at once and nothing is missed.
		uint64 flushes = window->flushes;
		fPixelsSent.wait_for(lock, std::chrono::microseconds(timeout),
			[&] { return window->sentFlushes >= flushes; });
	}
	fScreenWaiters--;
}


void
Display::_PixelsSent(const SentFlushes& sent)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	for (const auto& [window, flush] : sent) {
		// The window may have gone since it was painted.
		if (std::find(fWindows.begin(), fWindows.end(), window)
				!= fWindows.end()) {
			// The larger value is kept so that a report arriving late cannot move the count back:
			// after 7, a report of 6 leaves 7.
			window->sentFlushes = std::max(window->sentFlushes, flush);
		}
	}
	// Waiters for different windows share this condition, so all are woken and each checks its own
	// count.
	fPixelsSent.notify_all();
}


void
Display::SetOverlays(DisplayWindow* window,
	std::vector<DisplayOverlay> overlays)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// Skips the hook for windows that had no overlays and still have none. Replacing a list with
	// an empty one does go on, because the old overlays must leave the screen.
	if (window->overlays.empty() && overlays.empty())
		return;
	window->overlays = std::move(overlays);
	_OverlaysChanged();
}


void
Display::SetMinimized(DisplayWindow* window, bool minimized)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (window->minimized == minimized)
		return;
	window->minimized = minimized;
	// Only overlays depend on the minimized flag here, through _ShowsOverlays(); hiding the window
	// itself is left to SetShown().
	if (!window->overlays.empty())
		_OverlaysChanged();
}


void
Display::OverlayChanged(area_id area)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	for (DisplayWindow* window : fWindows) {
		if (!_ShowsOverlays(window))
			continue;
		for (const DisplayOverlay& overlay : window->overlays) {
			if (overlay.buffer->Area() == area) {
				// The hook is given the area, not the window, so one call covers every overlay
				// that uses this memory and the search can stop.
				_OverlayFrame(area);
				return;
			}
		}
	}
}


bool
Display::_ShowsOverlays(const DisplayWindow* window) const
{
	return !window->overlays.empty() && (window->shown || window->minimized)
		&& _OnCurrentWorkspace(window);
}


ScreenOverlays
Display::_OverlaysOnScreen()
{
	// Front to back: a pixel an overlay took no longer has the key colour.
	ScreenOverlays overlays;
	for (DisplayWindow* window : _Ordered()) {
		if (!_ShowsOverlays(window))
			continue;
		BPoint offset = window->frame.LeftTop();
		for (const DisplayOverlay& overlay : window->overlays) {
			ScreenOverlay onScreen;
			onScreen.buffer = overlay.buffer;
			onScreen.source = overlay.source;
			// Window coordinates become screen coordinates: in a window at (100, 50), a
			// destination starting at (10, 20) starts at (110, 70). The copied buffer pointer
			// keeps the memory alive after the lock is released, even if the window drops the
			// overlay.
			onScreen.destination = overlay.destination.OffsetByCopy(offset);
			onScreen.clip = overlay.clip;
			onScreen.clip.OffsetBy(offset);
			onScreen.key = overlay.key;
			onScreen.options = overlay.options;
			overlays.push_back(std::move(onScreen));
		}
	}
	return overlays;
}


void
Display::_ComposeOverlays(const ScreenOverlays& overlays, uint8* target,
	int32 bytesPerRow, int32 width, int32 height, BPoint origin)
{
	const OverlayHooks* hooks = overlay_hooks();
	// Without a compose hook the target keeps the windows' pixels, key colour included.
	if (hooks == NULL || hooks->compose == NULL)
		return;
	for (const ScreenOverlay& overlay : overlays) {
		const OverlayBuffer& buffer = *overlay.buffer;
		// Screen coordinates become positions in the target: with the origin at (100, 50), the
		// screen point (110, 70) is pixel (10, 20).
		BRect destination = overlay.destination.OffsetByCopy(-origin);
		// One call for each visible rectangle, so an overlay with an empty clip paints nothing.
		for (int32 i = 0; i < overlay.clip.CountRects(); i++) {
			hooks->compose(target, bytesPerRow, width, height, destination,
				overlay.clip.RectAt(i).OffsetByCopy(-origin), buffer.Bits(),
				buffer.BytesPerRow(), buffer.Space(), buffer.Width(),
				buffer.Height(), overlay.source, overlay.key,
				overlay.options);
		}
	}
}


BRect
Display::Frame()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// BRect edges are inclusive, so a 1024 by 768 screen is (0, 0, 1023, 767).
	return BRect(0, 0, fWidth - 1, fHeight - 1);
}


int32
Display::CountWorkspaces()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	return fWorkspaceCount;
}


void
Display::SetWorkspaceCount(int32 count)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	fWorkspaceCount = std::clamp(count, 1, 32);
	// The new count is set first, and its last workspace passes the range check in
	// ActivateWorkspace(). Going from 4 to 2 while on workspace 3 switches to 1, with the usual
	// hooks and messages.
	if (fCurrentWorkspace >= fWorkspaceCount)
		ActivateWorkspace(fWorkspaceCount - 1);
}


int32
Display::CurrentWorkspace()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	return fCurrentWorkspace;
}


void
Display::ActivateWorkspace(int32 workspace)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (workspace < 0 || workspace >= fWorkspaceCount
		|| workspace == fCurrentWorkspace) {
		return;
	}
	int32 old = fCurrentWorkspace;
	// Set before the loop, so hooks that ask _OnCurrentWorkspace() get the new answer.
	fCurrentWorkspace = workspace;
	for (DisplayWindow* window : fWindows) {
		bool was = (window->workspaces & (1u << old)) != 0;
		bool is = (window->workspaces & (1u << workspace)) != 0;
		if (window->shown && was != is) {
			if (is)
				_Shown(window);
			else
				_Hidden(window);
		}
		// Hidden windows are told too. Going from 0 to 2, a window with mask 1 gets workspace 0
		// with active false, and one with mask 5 gets workspace 2 with active true but no hook, as
		// it stays visible.
		if (was || is) {
			BMessage message(B_WORKSPACE_ACTIVATED);
			message.AddInt64("when", system_time());
			message.AddInt32("workspace", is ? workspace : old);
			message.AddBool("active", is);
			_Post(window, &message);
		}
	}
	// The focus is dropped, not handed to a window of the new workspace.
	if (fActive != nullptr && !_OnCurrentWorkspace(fActive))
		_SetActive(nullptr);
	_WorkspaceChanged();
}


rgb_color
Display::DesktopColor(int32 workspace)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// The limit is the size of the colour array, not the workspace count, so a colour can be read
	// for a workspace that does not exist yet. Other values mean the current one.
	if (workspace < 0 || workspace >= 32)
		workspace = fCurrentWorkspace;
	return _DesktopColorOf(workspace);
}


void
Display::SetDesktopColor(rgb_color color, int32 workspace)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (workspace < 0 || workspace >= 32)
		workspace = fCurrentWorkspace;
	color.alpha = 255;
	// Without a root the colours stay this program's own.
	if (WriteSharedDesktopColor(workspace, color) != B_OK)
		fDesktopColors[workspace] = color;
	if (workspace == fCurrentWorkspace)
		_WorkspaceChanged();
}


BPoint
Display::Pointer()
{
	BPoint where;
	// Goes through the virtual GetPointer(), so a display with a real pointer overrides one method
	// and Pointer() and Buttons() follow.
	GetPointer(&where, nullptr);
	return where;
}


uint32
Display::Buttons()
{
	uint32 buttons = 0;
	GetPointer(nullptr, &buttons);
	return buttons;
}


void
Display::GetPointer(BPoint* where, uint32* buttons)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (where != nullptr)
		*where = fPointer;
	if (buttons != nullptr)
		*buttons = fButtons;
}


uint32
Display::Modifiers()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// Another program may have set the machine's locks since.
	uint32 shared;
	// Only the headless display takes the locks from the shared state, and a failed read keeps the
	// last known ones.
	if (IsHeadless() && ReadSharedKeyboardLocks(&shared))
		fLocks = shared;
	return fModifiers | fLocks;
}


void
Display::SetKeyboardLocks(uint32 locks)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// Other modifier bits are removed because fLocks is combined with fModifiers on every read,
	// and a stray bit would look like a key held down.
	fLocks = locks & (B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK);
	if (IsHeadless())
		WriteSharedKeyboardLocks(fLocks);
}


void
Display::GetKeyInfo(key_info* info)
{
	// Only the modifiers are filled in; the key states stay zero.
	memset(info, 0, sizeof(*info));
	info->modifiers = Modifiers();
}


rgb_color
Display::_DesktopColorOf(int32 workspace)
{
	// Another program of the root may have set it since.
	rgb_color shared[kDesktopColorCount];
	// On failure fDesktopColors is untouched, so the last known or locally set colours stay in
	// use.
	if (ReadSharedDesktopColors(shared) == B_OK)
		std::copy(shared, shared + kDesktopColorCount, fDesktopColors);
	return fDesktopColors[workspace];
}


bool
Display::_OnCurrentWorkspace(const DisplayWindow* window) const
{
	return (window->workspaces & (1u << fCurrentWorkspace)) != 0;
}


std::vector<DisplayWindow*>
Display::_Ordered()
{
	// Sorts a copy, so fWindows keeps its order of creation and callers may raise windows while
	// they walk the result.
	std::vector<DisplayWindow*> ordered = fWindows;
	std::stable_sort(ordered.begin(), ordered.end(),
		[](const DisplayWindow* a, const DisplayWindow* b) {
			// Level first, then the later raise. A floating window raised at 3 comes before a
			// normal one raised at 9, which comes before a normal one raised at 5.
			int32 la = FeelLevel(a->feel), lb = FeelLevel(b->feel);
			if (la != lb)
				return la > lb;
			return a->raise > b->raise;
		});
	return ordered;
}


void
Display::_Raise(DisplayWindow* window)
{
	window->raise = ++fRaiseCounter;
	_Restacked();
}


void
Display::_Press(DisplayWindow* window, BPoint where, uint32 pressed,
	bool first)
{
	// Presses of the same buttons close in time and place make one
	// multiple click.
	bigtime_t now = system_time();
	// Time and place are compared with the previous press, not the first of the series. Presses at
	// 0, 300 and 600 ms in one spot count 1, 2 and 3, though the last is more than half a second
	// after the first.
	if (now - fLastClickTime < kDoubleClickTime && pressed == fLastClickButtons
		&& fabsf(where.x - fLastClickPoint.x) <= 4
		&& fabsf(where.y - fLastClickPoint.y) <= 4) {
		fClicks++;
	} else
		fClicks = 1;
	fLastClickTime = now;
	fLastClickPoint = where;
	fLastClickButtons = pressed;
	// A further button pressed while another is down counts as a click but leaves order and focus
	// alone.
	if (first && (window->flags & B_AVOID_FOCUS) == 0) {
		if ((window->flags & B_AVOID_FRONT) == 0)
			_Raise(window);
		_SetActive(window);
	}
}


void
Display::_SetActive(DisplayWindow* window)
{
	if (fActive == window)
		return;
	if (fActive != nullptr) {
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddInt64("when", system_time());
		message.AddBool("active", false);
		_Post(fActive, &message);
	}
	DisplayWindow* previous = fActive;
	// Switched before the frame hooks run, because a frame is drawn as active by comparing its
	// window with fActive. The old window's message is posted first, so deactivation precedes
	// activation.
	fActive = window;
	if (previous != nullptr)
		_FrameLookChanged(previous);
	if (window != nullptr) {
		_FrameLookChanged(window);
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddInt64("when", system_time());
		message.AddBool("active", true);
		_Post(window, &message);
		_Activated(window);
	}
}


DisplayWindow*
Display::_ModalOver(const DisplayWindow* window)
{
	// Only windows below the modal level can be blocked: normal (0) and application floating (1)
	// windows are, while modal ones and those floating over all windows keep their own input.
	if (window == nullptr
		|| FeelLevel(window->feel) >= FeelLevel(B_MODAL_APP_WINDOW_FEEL))
		return nullptr;
	for (DisplayWindow* other : _Ordered()) {
		// Only B_MODAL_APP_WINDOW_FEEL blocks, not subset modals, though both share level 2. With
		// several open, the front one takes the input.
		if (other != window && other->shown && _OnCurrentWorkspace(other)
			&& other->feel == B_MODAL_APP_WINDOW_FEEL)
			return other;
	}
	return nullptr;
}


DisplayWindow*
Display::_InputTarget(DisplayWindow* window)
{
	DisplayWindow* modal = _ModalOver(window);
	return modal != nullptr ? modal : window;
}


bool
Display::_BlockedPress(DisplayWindow* window)
{
	DisplayWindow* modal = _ModalOver(window);
	if (modal == nullptr)
		return false;
	// Raised whatever its flags say, so the user sees what holds up the program; only the focus
	// depends on B_AVOID_FOCUS.
	_Raise(modal);
	if ((modal->flags & B_AVOID_FOCUS) == 0)
		_SetActive(modal);
	return true;
}


DisplayWindow*
Display::_WindowAt(BPoint where)
{
	for (DisplayWindow* window : _Ordered()) {
		if (!window->shown || !_OnCurrentWorkspace(window))
			continue;
		if (!window->frame.Contains(where)) {
			// Its frame takes the pointer where it shows.
			if (_DrawsFrame(window)) {
				// The point is outside the content here, so only a tab, border or box can match.
				// Otherwise the search goes on to the windows behind.
				frame_part part = FramePartAt(_FrameOf(window), where);
				if (part != kFrameNone && part != kFrameContent)
					return window;
			}
			continue;
		}
		// A shaped window takes only the clicks on its shape.
		std::shared_ptr<const Mask> shape;
		{
			// The buffer lock is held only to fetch the shape; the shared pointer keeps that mask
			// alive while it is read afterwards.
			std::lock_guard<std::mutex> bufferGuard(window->buffer->Lock());
			shape = window->buffer->Shape();
		}
		if (shape != nullptr) {
			int32 x = (int32)floorf(where.x - window->frame.left);
			int32 y = (int32)floorf(where.y - window->frame.top);
			// A hole in the shape lets the click through to the window behind.
			if (shape->At(x, y) == 0)
				continue;
		}
		return window;
	}
	return nullptr;
}


void
Display::_Post(DisplayWindow* window, BMessage* message)
{
	if (window != nullptr && window->window != nullptr)
		window->window->PostMessage(message);
}


void
Display::_PostMouse(DisplayWindow* window, uint32 what, BPoint screen,
	uint32 buttons, uint32 modifiers, int32 clicks, uint32 transit)
{
	BMessage message(what);
	message.AddInt64("when", system_time());
	message.AddPoint("screen_where", screen);
	// The point relative to the window: screen (130, 70) on a window at (100, 50) gives (30, 20).
	// It can be negative or beyond the size while a captured window is dragged outside.
	message.AddPoint("where", BPoint(screen.x - window->frame.left,
		screen.y - window->frame.top));
	message.AddInt32("buttons", (int32)buttons);
	message.AddInt32("modifiers", (int32)modifiers);
	if (what == B_MOUSE_DOWN) {
		message.AddInt32("clicks", clicks);
		// This flag lets InjectMouse() finish a press already begun when a modal window appears in
		// between. It is cleared only when the last button goes up.
		window->pressed = true;
	} else if (what == B_MOUSE_UP && buttons == 0)
		window->pressed = false;
	if (what == B_MOUSE_MOVED) {
		message.AddInt32("be:transit", (int32)transit);
		if (fDrag != nullptr)
			message.AddMessage("be:drag_message", fDrag.get());
	}
	_Post(window, &message);
}


void
Display::_PostKey(DisplayWindow* window, bool down, uint32 key,
	const char* bytes, uint32 modifiers, uint32 rawChar)
{
	BMessage message(down ? B_KEY_DOWN : B_KEY_UP);
	message.AddInt64("when", system_time());
	message.AddInt32("modifiers", (int32)modifiers);
	message.AddInt32("key", (int32)key);
	if (bytes == nullptr)
		bytes = "";
	// The cast to uchar keeps a byte above 127 positive: 0xC3 is stored as 195, not -61. With no
	// bytes and no rawChar the value is 0.
	message.AddInt32("raw_char",
		(int32)(rawChar != 0 ? rawChar : (uchar)bytes[0]));
	for (const char* p = bytes; *p != '\0'; p++)
		message.AddInt8("byte", (int8)*p);
	message.AddString("bytes", bytes);
	_Post(window, &message);
}


// Turns a pointer state into messages by comparing it with the last one. Frame actions come first,
// then presses a modal window blocks, then presses on frames, and only the rest reaches a window's
// content.
void
Display::InjectMouse(BPoint where, uint32 buttons)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	uint32 previous = fButtons;
	fPointer = where;
	fButtons = buttons;
	uint32 modifiers = fModifiers | fLocks;

	// The frame keeps what it took until the buttons go up.
	if (fFrameAction.window != nullptr) {
		if (buttons == 0)
			_FrameRelease(where);
		else
			_FrameDrag(where);
		return;
	}
	// Only the first button of a press can be blocked or start a frame action. After a blocked
	// press the window's pressed flag is unset, so the moves and release that follow are dropped
	// below as well.
	if (previous == 0 && buttons != 0 && fCapture == nullptr) {
		DisplayWindow* pressed = _WindowAt(where);
		if (_BlockedPress(pressed))
			return;
		if (pressed != nullptr && _FramePress(pressed, where))
			return;
	}

	DisplayWindow* under = _WindowAt(where);
	if (under != fUnder) {
		// The window left behind hears that the pointer went.
		if (fUnder != nullptr && fUnder != fCapture
			&& _ModalOver(fUnder) == nullptr)
			_PostMouse(fUnder, B_MOUSE_MOVED, where, buttons, modifiers, 0,
				B_EXITED_VIEW);
		fUnder = under;
	}
	DisplayWindow* target = fCapture != nullptr ? fCapture : under;
	// Behind a modal window only a press already under way goes on.
	if (target != nullptr && !target->pressed && _ModalOver(target) != nullptr)
		target = nullptr;

	// Bits newly set and newly cleared. From 1 to 3, pressed is 2 and released is 0; from 3 to 1,
	// released is 2 and the capture stays because a button is still down.
	uint32 pressed = buttons & ~previous;
	uint32 released = previous & ~buttons;
	if (pressed != 0 && target != nullptr) {
		_Press(target, where, pressed, previous == 0);
		// From here moves and releases go to this window wherever the pointer is, until the last
		// button goes up.
		fCapture = target;
		_PostMouse(target, B_MOUSE_DOWN, where, buttons, modifiers, fClicks, 0);
	} else if (released != 0 && target != nullptr) {
		_PostMouse(target, B_MOUSE_UP, where, buttons, modifiers, 0, 0);
		if (buttons == 0) {
			if (fDrag != nullptr) {
				// The capturing window gets its B_MOUSE_UP before the window under the pointer
				// gets the drop; they may differ. Over no window the message is discarded.
				std::unique_ptr<BMessage> drop = std::move(fDrag);
				if (under != nullptr) {
					SetDropped(drop.get(), where, fDragOffset);
					_Post(under, drop.get());
				}
			}
			fCapture = nullptr;
		}
	} else if (target != nullptr) {
		_PostMouse(target, B_MOUSE_MOVED, where, buttons, modifiers, 0,
			target == under ? B_INSIDE_VIEW : B_OUTSIDE_VIEW);
	}
	// Also ends a drag whose release had no target, so no later move carries the old message.
	if (buttons == 0)
		fDrag.reset();
}


void
Display::InjectKey(bool down, uint32 key, const char* bytes, uint32 modifiers)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (modifiers != fModifiers) {
		uint32 old = fModifiers | fLocks;
		// Lock bits are kept in fLocks alone; left in here, they would stay reported after the
		// lock is switched off.
		fModifiers = modifiers & ~(B_CAPS_LOCK | B_SCROLL_LOCK | B_NUM_LOCK);
		if (fActive != nullptr) {
			BMessage message(B_MODIFIERS_CHANGED);
			message.AddInt64("when", system_time());
			message.AddInt32("modifiers", (int32)(fModifiers | fLocks));
			message.AddInt32("be:old_modifiers", (int32)old);
			_Post(fActive, &message);
		}
	}
	// With no active window the key is lost, but the modifiers above are still remembered.
	if (fActive != nullptr)
		_PostKey(_InputTarget(fActive), down, key, bytes, fModifiers | fLocks);
}


void
Display::InjectDrop(BMessage* message, BPoint where)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	DisplayWindow* under = _WindowAt(where);
	if (under == nullptr || message == nullptr)
		return;
	// A copy, so that the drop details are added without touching the caller's message.
	BMessage drop(*message);
	SetDropped(&drop, where, BPoint(0, 0));
	_Post(under, &drop);
}


void
Display::StartDrag(BMessage* message, BPoint offset)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// Without a button down there would be no release to end the drag, so the call is ignored.
	if (message != nullptr && fButtons != 0) {
		fDrag = std::make_unique<BMessage>(*message);
		fDragOffset = offset;
	}
}


std::vector<BWindow*>
Display::Windows()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	std::vector<BWindow*> windows;
	for (DisplayWindow* window : _Ordered()) {
		if (window->shown && _OnCurrentWorkspace(window))
			windows.push_back(window->window);
	}
	return windows;
}


void
Display::ForEachShown(const std::function<void(BWindow*)>& call)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	// Covers shown windows on other workspaces too. The list itself is walked and the lock is
	// recursive, so the callback must not add or remove windows, which would invalidate the
	// iteration.
	for (DisplayWindow* window : fWindows) {
		if (window->shown)
			call(window->window);
	}
}


bool
Display::HasWindow(BWindow* window)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	for (DisplayWindow* displayWindow : fWindows) {
		if (displayWindow->window == window)
			return true;
	}
	return false;
}


std::vector<uint8>
Display::ComposeScreen(int32* width, int32* height)
{
	std::vector<uint8> pixels;
	ScreenOverlays overlays;
	{
		std::lock_guard<std::recursive_mutex> guard(fLock);
		pixels = _ComposeWindows(width, height);
		// Taken under the same lock as the pixels, so overlay positions match the windows just
		// painted. Composing then happens outside the lock.
		overlays = _OverlaysOnScreen();
	}
	// Overlays show on the screen, not in the windows' buffers.
	_ComposeOverlays(overlays, pixels.data(), *width * 4, *width, *height,
		BPoint(0, 0));
	return pixels;
}


std::vector<uint8>
Display::_ComposeWindows(int32* width, int32* height)
{
	*width = fWidth;
	*height = fHeight;
	std::vector<uint8> pixels((size_t)fWidth * fHeight * 4);
	rgb_color desktop = _DesktopColorOf(fCurrentWorkspace);
	for (size_t i = 0; i < pixels.size(); i += 4) {
		pixels[i] = desktop.blue;
		pixels[i + 1] = desktop.green;
		pixels[i + 2] = desktop.red;
		pixels[i + 3] = 255;
	}
	std::vector<DisplayWindow*> ordered = _Ordered();
	// Back to front, so that nearer windows overwrite farther ones. Each buffer is locked while it
	// is copied, after fLock; code that holds a buffer lock must not wait for fLock.
	for (auto it = ordered.rbegin(); it != ordered.rend(); it++) {
		DisplayWindow* window = *it;
		if (!window->shown || !_OnCurrentWorkspace(window))
			continue;
		std::lock_guard<std::mutex> bufferGuard(window->buffer->Lock());
		std::shared_ptr<const Mask> shape = window->buffer->Shape();
		int32 left = (int32)floorf(window->frame.left);
		int32 top = (int32)floorf(window->frame.top);
		for (int32 y = 0; y < window->buffer->Height(); y++) {
			int32 sy = top + y;
			if (sy < 0 || sy >= fHeight)
				continue;
			for (int32 x = 0; x < window->buffer->Width(); x++) {
				int32 sx = left + x;
				if (sx < 0 || sx >= fWidth)
					continue;
				if (shape != nullptr && shape->At(x, y) == 0)
					continue;
				rgb_color c = window->buffer->PixelAt(x, y);
				// Rows are packed, four bytes a pixel: on a screen 1024 wide, point (10, 2) starts
				// at (2 * 1024 + 10) * 4 = 8232. The range checks above keep windows partly off
				// the screen inside the array.
				uint8* p = &pixels[((size_t)sy * fWidth + sx) * 4];
				p[0] = c.blue;
				p[1] = c.green;
				p[2] = c.red;
				p[3] = 255;
			}
		}
		if (_DrawsFrame(window)) {
			DrawWindowFrame(pixels.data(), fWidth * 4, fWidth, fHeight,
				BPoint(0, 0), _FrameOf(window), window->look, window->title,
				window == fActive);
		}
	}
	// Makes the whole image opaque whatever alpha the frame drawing left.
	for (size_t i = 3; i < pixels.size(); i += 4)
		pixels[i] = 255;
	return pixels;
}


WindowFrame
Display::FrameFor(DisplayWindow* window)
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (_DrawsFrame(window))
		return _FrameOf(window);
	WindowFrame frame;
	// Where this display draws no frame, the outer rectangle equals the content, so callers see
	// borders of zero width.
	frame.content = frame.outer = window->frame;
	return frame;
}


void
Display::GetFrameInsets(window_look look, uint32 flags, float* left,
	float* top, float* right, float* bottom)
{
	FrameInsets(look, flags, left, top, right, bottom);
}


WindowFrame
Display::_FrameOf(const DisplayWindow* window)
{
	return FrameOf(window->frame, window->look, window->flags, window->title);
}


bool
Display::_FramePress(DisplayWindow* window, BPoint where)
{
	if (!_DrawsFrame(window))
		return false;
	frame_part part = FramePartAt(_FrameOf(window), where);
	if (part == kFrameNone || part == kFrameContent)
		return false;
	if ((window->flags & B_AVOID_FOCUS) == 0) {
		if ((window->flags & B_AVOID_FRONT) == 0)
			_Raise(window);
		_SetActive(window);
	}
	// From now on InjectMouse() sends the pointer here and the window's content hears nothing
	// until the buttons go up.
	fFrameAction.window = window;
	fFrameAction.part = part;
	fFrameAction.start = where;
	fFrameAction.startFrame = window->frame;
	return true;
}


bool
Display::_FrameDrag(BPoint where)
{
	DisplayWindow* window = fFrameAction.window;
	if (window == nullptr)
		return false;
	// Measured from the press, not the last move, so rounding does not add up: a start at 100
	// moved by 3.6 gives 104, whatever steps led there.
	BPoint moved = where - fFrameAction.start;
	BRect start = fFrameAction.startFrame;
	switch (fFrameAction.part) {
		case kFrameTab:
			if ((window->flags & B_NOT_MOVABLE) == 0) {
				BPoint leftTop(roundf(start.left + moved.x),
					roundf(start.top + moved.y));
				if (leftTop != window->frame.LeftTop())
					_MoveByFrame(window, leftTop);
			}
			break;
		case kFrameResize:
		{
			float width = start.Width();
			float height = start.Height();
			// A locked axis keeps its starting size. The other stops at 0, which for a BRect is
			// still one pixel. The frame stored here is not changed; only the message carries the
			// new size.
			if ((window->flags & B_NOT_H_RESIZABLE) == 0)
				width = std::max(0.0f, roundf(width + moved.x));
			if ((window->flags & B_NOT_V_RESIZABLE) == 0)
				height = std::max(0.0f, roundf(height + moved.y));
			// The window applies its size limits.
			BMessage resized(B_WINDOW_RESIZED);
			resized.AddInt64("when", system_time());
			resized.AddFloat("width", width);
			resized.AddFloat("height", height);
			_Post(window, &resized);
			break;
		}
		default:
			break;
	}
	return true;
}


bool
Display::_FrameRelease(BPoint where)
{
	DisplayWindow* window = fFrameAction.window;
	if (window == nullptr)
		return false;
	frame_part part = fFrameAction.part;
	// Cleared first, so the next pointer event takes the normal path. Tab and corner need nothing
	// more, as _FrameDrag() has already applied their moves.
	fFrameAction = FrameAction();
	// A box acts when the pointer is let go over it.
	if (part == kFrameClose || part == kFrameZoom) {
		if (FramePartAt(_FrameOf(window), where) == part) {
			BMessage message(part == kFrameClose ? B_QUIT_REQUESTED : B_ZOOM);
			_Post(window, &message);
		}
	}
	return true;
}


void
Display::_MoveByFrame(DisplayWindow* window, BPoint leftTop)
{
	// The frame is updated before the hook and the message, so both find the display already at
	// the new position.
	window->frame.OffsetTo(leftTop);
	_FrameChanged(window);
	BMessage moved(B_WINDOW_MOVED);
	moved.AddInt64("when", system_time());
	moved.AddPoint("where", leftTop);
	_Post(window, &moved);
}

}
