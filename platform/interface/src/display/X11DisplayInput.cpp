// The X11 display's input: the server's events become the platform's
// messages; activation and the keyboard focus, the pointer and the
// modifier keys.
#include "display/X11Display.h"

#include <math.h>
#include <string.h>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <OS.h>
#include <Window.h>

#include "window/WindowBuffer.h"

namespace BPrivate {

namespace {

uint32
ModifiersFromState(unsigned int state)
{
	uint32 modifiers = 0;
	if ((state & ShiftMask) != 0)
		modifiers |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	if ((state & ControlMask) != 0)
		modifiers |= B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	// Alt is the Command key, as on the platform's PC keyboards.
	if ((state & Mod1Mask) != 0)
		modifiers |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
	if ((state & Mod4Mask) != 0)
		modifiers |= B_OPTION_KEY | B_LEFT_OPTION_KEY;
	if ((state & LockMask) != 0)
		modifiers |= B_CAPS_LOCK;
	if ((state & Mod2Mask) != 0)
		modifiers |= B_NUM_LOCK;
	return modifiers;
}


uint32
ButtonsFromState(unsigned int state)
{
	uint32 buttons = 0;
	if ((state & Button1Mask) != 0)
		buttons |= B_PRIMARY_MOUSE_BUTTON;
	if ((state & Button3Mask) != 0)
		buttons |= B_SECONDARY_MOUSE_BUTTON;
	if ((state & Button2Mask) != 0)
		buttons |= B_TERTIARY_MOUSE_BUTTON;
	return buttons;
}


uint32
ButtonFor(unsigned int button)
{
	switch (button) {
		case Button1: return B_PRIMARY_MOUSE_BUTTON;
		case Button3: return B_SECONDARY_MOUSE_BUTTON;
		case Button2: return B_TERTIARY_MOUSE_BUTTON;
		default: return 0;
	}
}

}


void
X11Display::_Activated(DisplayWindow* window)
{
	// A window the server has not mapped yet gets the keyboard once it
	// has (MapNotify); the keys typed meanwhile go to it all the same.
	// Either way, focus events the server makes for an earlier request
	// (the window that was active before, say) no longer count.
	NativeWindow* native = (NativeWindow*)window->native;
	if (native != NULL && native->viewable)
		_Focus(native);
	else
		fFocusSerial = NextRequest(fDisplay);
	XFlush(fDisplay);
}


void
X11Display::_Focus(NativeWindow* native)
{
	fFocusSerial = NextRequest(fDisplay);
	XSetInputFocus(fDisplay, native->window, RevertToParent, CurrentTime);
}


DisplayWindow*
X11Display::_KeyTarget(DisplayWindow* window)
{
	// The server sends keys to where the keyboard was while a new window
	// is mapped or a closed one reverts the focus; they belong to the
	// window made active, in the order typed.
	return _InputTarget(fActive != NULL ? fActive : window);
}


uint32
X11Display::_RawChar(const XKeyEvent& key, const std::string& bytes)
{
	XKeyEvent plain = key;
	plain.state &= ~(ControlMask | ShiftMask | Mod1Mask | LockMask);
	char text[8] = {};
	KeySym keysym = 0;
	int length = XLookupString(&plain, text, sizeof(text) - 1, &keysym, NULL);
	if (length == 1 && (uchar)text[0] >= 0x20 && (uchar)text[0] < 0x7f)
		return (uchar)text[0];
	return (uchar)bytes[0];
}


void
X11Display::GetPointer(BPoint* where, uint32* buttons)
{
	::Window root, child;
	int rootX, rootY, x, y;
	unsigned int mask;
	if (!XQueryPointer(fDisplay, RootWindow(fDisplay, fScreen), &root,
			&child, &rootX, &rootY, &x, &y, &mask)) {
		Display::GetPointer(where, buttons);
		return;
	}
	if (where != NULL)
		*where = BPoint(rootX, rootY);
	if (buttons != NULL)
		*buttons = ButtonsFromState(mask);
}


uint32
X11Display::Modifiers()
{
	XkbStateRec state;
	uint32 modifiers = 0;
	if (XkbGetState(fDisplay, XkbUseCoreKbd, &state) == Success)
		modifiers = ModifiersFromState(state.mods | state.locked_mods);
	unsigned int indicators = 0;
	if (XkbGetIndicatorState(fDisplay, XkbUseCoreKbd, &indicators) == Success
		&& (indicators & 0x4) != 0) {
		modifiers |= B_SCROLL_LOCK;
	}
	std::lock_guard<std::recursive_mutex> guard(fLock);
	return modifiers | (fLocks & B_SCROLL_LOCK);
}


void
X11Display::SetKeyboardLocks(uint32 locks)
{
	Display::SetKeyboardLocks(locks);
	unsigned int numLock = XkbKeysymToModifiers(fDisplay, XK_Num_Lock);
	if (numLock == 0)
		numLock = Mod2Mask;
	unsigned int affect = LockMask | numLock;
	unsigned int values = ((locks & B_CAPS_LOCK) != 0 ? LockMask : 0)
		| ((locks & B_NUM_LOCK) != 0 ? numLock : 0);
	XkbLockModifiers(fDisplay, XkbUseCoreKbd, affect, values);
	// Scroll Lock has no modifier; its light is set directly.
	XKeyboardControl control;
	control.led = 3;
	control.led_mode = (locks & B_SCROLL_LOCK) != 0 ? LedModeOn : LedModeOff;
	XChangeKeyboardControl(fDisplay, KBLed | KBLedMode, &control);
	XSync(fDisplay, False);
}


void
X11Display::_HandleEvent(XEvent& event)
{
	if (event.xany.window == RootWindow(fDisplay, fScreen)) {
		// Another program's window came or moved in the stack.
		::Window changed = event.type == MapNotify ? event.xmap.window
			: event.type == ConfigureNotify ? event.xconfigure.window : None;
		if (changed != None && _Find(changed) == NULL)
			_KeepLevels();
		return;
	}
	DisplayWindow* window = _Find(event.xany.window);
	if (window == NULL)
		return;
	switch (event.type) {
		case MapNotify:
		{
			NativeWindow* native = (NativeWindow*)window->native;
			if (!native->mapped)
				break;
			native->viewable = true;
			if (window == fActive)
				_Focus(native);
			break;
		}
		case UnmapNotify:
			((NativeWindow*)window->native)->viewable = false;
			break;
		case Expose:
			if (event.xexpose.count == 0)
				_Paint(window, true);
			break;
		case ButtonPress:
		case ButtonRelease:
		{
			uint32 button = ButtonFor(event.xbutton.button);
			BPoint where(event.xbutton.x_root, event.xbutton.y_root);
			fPointer = where;
			uint32 held = ButtonsFromState(event.xbutton.state);
			uint32 modifiers = ModifiersFromState(event.xbutton.state);
			if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
				if (event.type == ButtonPress && _ModalOver(window) == NULL) {
					BMessage wheel(B_MOUSE_WHEEL_CHANGED);
					wheel.AddInt64("when", system_time());
					wheel.AddFloat("be:wheel_delta_x", 0);
					wheel.AddFloat("be:wheel_delta_y",
						event.xbutton.button == Button4 ? -1 : 1);
					_Post(window, &wheel);
				}
				break;
			}
			if (button == 0)
				break;
			// The frame this display draws keeps the pointer from its press
			// until the last button goes up.
			if (fFrameAction.window != NULL) {
				fButtons = event.type == ButtonPress ? held | button
					: held & ~button;
				if (fButtons == 0)
					_FrameRelease(where);
				break;
			}
			// Behind a modal window of the program only a press already
			// under way goes on.
			if (!window->pressed && _ModalOver(window) != NULL) {
				fButtons = event.type == ButtonPress ? held | button
					: held & ~button;
				if (event.type == ButtonPress && held == 0)
					_BlockedPress(window);
				break;
			}
			if (event.type == ButtonPress && held == 0
				&& _FramePress(window, where)) {
				fButtons = button;
				break;
			}
			if (event.type == ButtonPress) {
				fButtons = held | button;
				_Press(window, where, button, held == 0);
				_PostMouse(window, B_MOUSE_DOWN, where, fButtons, modifiers,
					fClicks, 0);
			} else {
				fButtons = held & ~button;
				_PostMouse(window, B_MOUSE_UP, where, fButtons, modifiers, 0, 0);
			}
			break;
		}
		case MotionNotify:
		{
			if (fCursorHidden) {
				for (DisplayWindow* other : fWindows) {
					NativeWindow* native = (NativeWindow*)other->native;
					if (native != NULL)
						XUndefineCursor(fDisplay, native->window);
				}
				fCursorHidden = false;
			}
			BPoint where(event.xmotion.x_root, event.xmotion.y_root);
			fPointer = where;
			fButtons = ButtonsFromState(event.xmotion.state);
			if (fFrameAction.window != NULL) {
				_FrameDrag(where);
				break;
			}
			if (!window->pressed && _ModalOver(window) != NULL)
				break;
			_PostMouse(window, B_MOUSE_MOVED, where, fButtons,
				ModifiersFromState(event.xmotion.state), 0,
				window->frame.Contains(where) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW);
			break;
		}
		case LeaveNotify:
			if (event.xcrossing.mode == NotifyNormal
				&& ButtonsFromState(event.xcrossing.state) == 0
				&& _ModalOver(window) == NULL) {
				_PostMouse(window, B_MOUSE_MOVED,
					BPoint(event.xcrossing.x_root, event.xcrossing.y_root), 0,
					ModifiersFromState(event.xcrossing.state), 0, B_EXITED_VIEW);
			}
			break;
		case KeyPress:
		case KeyRelease:
		{
			char text[32] = {};
			KeySym keysym = 0;
			int length = XLookupString(&event.xkey, text, sizeof(text) - 1, &keysym,
				NULL);
			std::string bytes;
			switch (keysym) {
				case XK_Return: case XK_KP_Enter: bytes = "\n"; break;
				case XK_BackSpace: bytes = "\x08"; break;
				case XK_Tab: case XK_ISO_Left_Tab: bytes = "\t"; break;
				case XK_Escape: bytes = "\x1b"; break;
				case XK_Left: bytes = "\x1c"; break;
				case XK_Right: bytes = "\x1d"; break;
				case XK_Up: bytes = "\x1e"; break;
				case XK_Down: bytes = "\x1f"; break;
				case XK_Home: bytes = "\x01"; break;
				case XK_End: bytes = "\x04"; break;
				case XK_Page_Up: bytes = "\x0b"; break;
				case XK_Page_Down: bytes = "\x0c"; break;
				case XK_Insert: bytes = "\x05"; break;
				case XK_Delete: bytes = "\x7f"; break;
				default:
					if (keysym >= XK_F1 && keysym <= XK_F12)
						bytes = "\x10";
					else if (length == 1 && (uchar)text[0] >= 0x80) {
						// Latin-1 to UTF-8.
						uchar c = (uchar)text[0];
						bytes += (char)(0xc0 | (c >> 6));
						bytes += (char)(0x80 | (c & 0x3f));
					} else
						bytes.assign(text, length);
					break;
			}
			uint32 modifiers = ModifiersFromState(event.xkey.state);
			fModifiers = modifiers & ~(B_CAPS_LOCK | B_NUM_LOCK | B_SCROLL_LOCK);
			if (bytes.empty())
				break;
			_PostKey(_KeyTarget(window), event.type == KeyPress,
				event.xkey.keycode, bytes.c_str(), modifiers,
				_RawChar(event.xkey, bytes));
			break;
		}
		case FocusIn:
			// Someone else (a window manager) gave the window the
			// keyboard. Not so: focus that merely follows the pointer
			// (after a focused window went away), focus we moved on from
			// since, windows that never take the focus, and windows a
			// modal window of the program keeps from it.
			if (event.xfocus.mode != NotifyNormal
				|| event.xfocus.detail == NotifyPointer
				|| event.xfocus.detail == NotifyPointerRoot
				|| event.xfocus.detail == NotifyDetailNone
				|| (long)(event.xfocus.serial - fFocusSerial) < 0
				|| (window->flags & B_AVOID_FOCUS) != 0
				|| _ModalOver(window) != NULL) {
				break;
			}
			if (fActive != window)
				_SetActive(window);
			break;
		case ConfigureNotify:
		{
			// Moves by a window manager.
			BPoint where(event.xconfigure.x, event.xconfigure.y);
			if (event.xconfigure.send_event && where != window->frame.LeftTop()) {
				window->frame.OffsetTo(where);
				BMessage moved(B_WINDOW_MOVED);
				moved.AddInt64("when", system_time());
				moved.AddPoint("where", where);
				_Post(window, &moved);
			}
			break;
		}
		case ClientMessage:
			if ((Atom)event.xclient.data.l[0] == fDeleteAtom) {
				BMessage quit(B_QUIT_REQUESTED);
				_Post(window, &quit);
			}
			break;
		default:
			break;
	}
}

}
