// BWindow's looper side: the messages it dispatches (mouse, keys, window
// manager), its shortcuts and its pulse.
#include <Window.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include <Message.h>
#include <View.h>

#include "display/Display.h"
#include "display/IdleChecks.h"
#include "window/WindowPrivate.h"

using namespace BPrivate;

namespace {

// Both stored and pressed modifiers are cut down to these bits before they are compared, so
// another bit, such as caps lock, does not keep a shortcut from matching.
const uint32 kShortcutModifiers = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY
	| B_OPTION_KEY;

// Marks the shortcut whose message goes to the application.
BHandler* const kToApplication = (BHandler*)-1;

}


// #pragma mark - dispatching


void
BWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	// Cases that return are finished here and do not reach BLooper, so the handler passed as
	// target plays no part in them. What is left over falls to the drop test and the base class
	// below.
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
			// With updates disabled the region stays in fPendingUpdate and just the flag is
			// cleared. EnableUpdates() posts a new kMsgUpdate only while the flag is false, so
			// leaving it set would keep that region from being drawn.
			if (fUpdatesDisabled == 0)
				_UpdateNow();
			else
				fUpdatePending = false;
			return;
		case kMsgIdleCheck:
		{
			// Pending drawing is done before the answer goes out, so whoever asked does not get it
			// ahead of the pixels.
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
			// Set before the hooks run, so that they find the new state when they ask the window.
			fActive = active;
			WindowActivated(active);
			// Goes depth first, each parent before its children. It is a std::function because a
			// lambda cannot call itself by name. The top view is just the starting point and gets
			// no call.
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
		// MoveTo() has changed the frame already; this is the late hook call. It reports the frame
		// as it is now: after moves to (10, 10) and (20, 20) in quick succession, both calls may
		// say (20, 20).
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
			// When the frame is there already, no hook runs. Otherwise the place is written
			// straight into the display window, without the SetFrame() of MoveTo(), because the
			// move has already happened.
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
				// ResizeTo() applies the size limits, resizes the buffer and posts
				// kMsgHooksResized, so FrameResized() is called from that later message and not
				// here.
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
			// The target passed in is replaced: the view found here gets the message, or the
			// window itself when there is neither a view nor a focus.
			BLooper::DispatchMessage(message, view != NULL ? (BHandler*)view
				: (BHandler*)this);
			return;
		}
		case B_MINIMIZE:
		{
			// A message without the field minimizes. The default shortcut on "M" relies on this,
			// as its message carries no "minimize".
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

	// A drop already aimed at another handler keeps its target; just one for the window or for
	// nobody is redirected.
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
	// Callers may pass NULL for "no view". The top view is left out as well, so moves over bare
	// window area reach no hook.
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
	// A message without "be:transit" counts as inside the window. When the pointer has left, the
	// view under it becomes NULL, which makes the move code below send B_EXITED_VIEW to the last
	// view.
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
			// A press on bare window area tracks the top view, so that moves with the button held
			// and the release go to no other view. A further press hands tracking to the view
			// under it.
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
			// Tracking lasts until no button is down: with two held, releasing the first keeps the
			// view. It is cleared before MouseUp() runs, so the hook sees the state after the
			// release.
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
				// The pressed view hears of moves outside it too. Press in A and drag to B: A gets
				// B_EXITED_VIEW, then B_OUTSIDE_VIEW for further moves, and B_ENTERED_VIEW on
				// coming back. B is told nothing meanwhile.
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
				// The old view is told of the exit before the new one hears of the entry. Either
				// may be NULL, at the edge of the window for example.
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
		// A matching shortcut uses up the key, so the focus view gets no KeyDown() for it.
		// Unmapped keys are not tried as shortcuts.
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
		// The focus comes first: Enter reaches the default button from here just when no view has
		// the focus. In the same state Tab picks a first view to focus.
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


void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


// #pragma mark - pulse


void
BWindow::SetPulseRate(bigtime_t rate)
{
	if (rate < 0)
		return;
	fPulseRate = rate;
	// Wakes the pulse thread, which might otherwise sleep out the old rate, or without end at rate
	// 0.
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
	// Cleared before the thread starts, or a thread started after a stop would see the old flag
	// and end at once. The semaphore too must exist first, as the thread waits on it.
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
	// The flag goes up before the release, so the woken thread sees it and leaves its loop. The
	// semaphore is deleted once the thread has ended, since until then the thread may still be
	// waiting on it.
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
		// Rate 0 waits without a timeout until a release. With 500000 the wait ends after half a
		// second, or earlier when SetPulseRate() or _StopPulsing() releases the semaphore.
		bigtime_t rate = window->fPulseRate;
		if (rate == 0)
			acquire_sem(window->fPulseSem);
		else
			acquire_sem_etc(window->fPulseSem, 1, B_RELATIVE_TIMEOUT, rate);
		if (window->fPulseQuit)
			break;
		// The rate may have changed during the wait. Going from 0 to 500000 wakes the thread
		// without a pulse; the next round then waits the half second.
		if (rate == 0 || window->fPulseRate == 0)
			continue;
		// One pulse at a time: a busy window is not flooded.
		bool expected = false;
		// _HandlePulse() clears the flag. While a pulse is still queued, further ticks are
		// dropped, not saved up.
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
		// Pulse() may add or remove views, hence the index loop and the second look at the slot:
		// the child's own children are visited just if it still stands there.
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
	// Cleared before the views are pulsed, so a tick that falls in a long Pulse() can queue the
	// next one.
	fPulsePending = false;
	_PulseAll(fTopView);
}


// #pragma mark - shortcuts


void
BWindow::_AddDefaultShortcuts()
{
	// Command is added by AddShortcut(). The marker makes "Q" quit the application, and its
	// message is not sent; "W" has no target and so asks this window to quit.
	AddShortcut('Q', 0, new BMessage(B_QUIT_REQUESTED), kToApplication);
	if ((fFlags & B_NOT_CLOSABLE) == 0)
		AddShortcut('W', 0, new BMessage(B_QUIT_REQUESTED));
	AddShortcut('Z', B_CONTROL_KEY, new BMessage(B_ZOOM));
	AddShortcut('M', B_CONTROL_KEY, new BMessage(B_MINIMIZE));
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
	// The shortcut takes over the message and frees it when it is replaced or removed.
	if (message == NULL)
		return;
	// Key and modifiers are brought to one form, so 'Q' with 0 and 'q' with B_COMMAND_KEY are the
	// same shortcut. Removing that one first leaves at most one entry for a combination.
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
		// The cast keeps a byte above 0x7f from turning negative, which tolower() does not accept.
		raw = (uchar)bytes[0];
	}
	uint32 key = (uint32)tolower(raw);
	uint32 pressed = (uint32)modifiers & kShortcutModifiers;
	for (const Shortcut& shortcut : fShortcuts) {
		// The modifiers must match exactly: Command+Shift+Q does not set off a shortcut on
		// Command+Q.
		if (shortcut.key != key || shortcut.modifiers != pressed)
			continue;
		// A copy is sent, so the stored message serves again and does not gather a "when" with
		// each press.
		BMessage copy(*shortcut.message);
		copy.AddInt64("when", system_time());
		// The marker is no real handler and has to be ruled out before Looper() is called on the
		// target. A target in another looper is passed over, and the message goes to the window.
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
