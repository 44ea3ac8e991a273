// The X11 display: each shown window is a real X window of its frame,
// painted from the window's buffer; pointer and keyboard input from the X
// server become the platform's messages.
#include "display/Display.h"

#include <math.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <set>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <OS.h>
#include <Window.h>
#include <private/AppPrivate.h>

#include "window/WindowBuffer.h"

namespace BPrivate {

namespace {

int
IgnoreErrors(::Display*, XErrorEvent*)
{
	// Calls on windows the server has already dropped are harmless.
	return 0;
}


struct NativeWindow {
	::Window window = 0;
	bool mapped = false;
	// The server has mapped it (a window manager may take a while): only
	// then can it take the keyboard.
	bool viewable = false;
	// Without a window manager the display draws the frame itself: the X
	// window holds the frame, the content lies at an offset in it.
	bool framed = false;
};


// How windows stack against other programs' windows: the desktop at the
// bottom, floating and modal windows for all programs above the others.
long
StackLevel(const DisplayWindow* window)
{
	switch (window->feel) {
		case B_MODAL_ALL_WINDOW_FEEL: return 4;
		case B_FLOATING_ALL_WINDOW_FEEL: return 3;
		default:
			// A borderless window that never comes to the front is a
			// desktop.
			if ((window->flags & B_AVOID_FRONT) != 0
				&& window->look == B_NO_BORDER_WINDOW_LOOK)
				return -1;
			return 0;
	}
}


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


class X11Display : public Display {
public:
	X11Display(::Display* display);
	~X11Display() override;

	bool IsHeadless() const override { return false; }
	void GetPointer(BPoint* where, uint32* buttons) override;
	uint32 Modifiers() override;
	void SetKeyboardLocks(uint32 locks) override;

	status_t Start();
	// Hides the pointer over our windows until it moves.
	void ObscureCursor();

protected:
	void _Shown(DisplayWindow* window) override;
	void _Hidden(DisplayWindow* window) override;
	void _Removed(DisplayWindow* window) override;
	void _FrameChanged(DisplayWindow* window) override;
	void _LookChanged(DisplayWindow* window) override;
	void _Restacked() override;
	void _Shaped(DisplayWindow* window) override;
	void _Flushed(DisplayWindow* window) override;
	void _Activated(DisplayWindow* window) override;
	void _WorkspaceChanged() override;
	void _TitleChanged(DisplayWindow* window) override;
	void _OverlaysChanged() override;
	void _OverlayFrame(area_id area) override;
	bool _DrawsFrame(const DisplayWindow* window) override;
	void _FrameLookChanged(DisplayWindow* window) override;

private:
	static int32 _EventThread(void* data);
	void _EventLoop();
	void _HandleEvent(XEvent& event);
	DisplayWindow* _Find(::Window window);
	NativeWindow* _Native(DisplayWindow* window);
	void _Create(DisplayWindow* window);
	void _Paint(DisplayWindow* window, bool all);
	void _ApplyShape(DisplayWindow* window);
	void _RepaintOverlays(bool desktopToo);
	void _PaintDesktopOverlays();
	void _Wake();
	// Gives the X window the keyboard.
	void _Focus(NativeWindow* native);
	// The window a key event goes to: the active one, where the keyboard
	// was given, else the one the server sent it to.
	DisplayWindow* _KeyTarget(DisplayWindow* window);
	// Whether a window manager runs on the screen now.
	bool _WindowManagerRuns();
	// The X window's rectangle on the screen: the window's frame, with the
	// frame the display draws around it.
	BRect _NativeFrame(DisplayWindow* window);
	// Tells a window manager the window's title, type, state, transient
	// parent and size limits; tells other programs its stacking level.
	void _SetHints(DisplayWindow* window);
	// Puts this program's windows back where their levels keep them after
	// another program's windows were mapped or raised.
	void _KeepLevels();
	// The key's character without Control, Shift or Command mapping it, as
	// shortcuts compare it; keys that give no printable character keep
	// their first byte.
	uint32 _RawChar(const XKeyEvent& key, const std::string& bytes);

	// An image made with the display locked, put on the screen after the
	// lock is let go, the overlays composed into it on the way.
	struct PendingImage {
		::Window target = 0;
		char* data = NULL;			// freed with free()
		int32 width = 0;
		int32 height = 0;
		int32 x = 0;				// where in the target
		int32 y = 0;
		// The part the overlays show in, and the screen point of its
		// first pixel; none when composeWidth is 0.
		int32 composeLeft = 0;
		int32 composeTop = 0;
		int32 composeWidth = 0;
		int32 composeHeight = 0;
		BPoint origin;
	};
	// Composes and sends the images made meanwhile; without fLock.
	void _PutPendingImages(const ScreenOverlays& overlays);

	::Display* fDisplay;
	int fScreen;
	// Made by _Paint() and _PaintDesktopOverlays() in the display's
	// thread, sent by it.
	std::vector<PendingImage> fPendingImages;
	Atom fDeleteAtom;
	Atom fManagerSelection;
	Atom fLevelAtom;
	int fWakePipe[2];
	thread_id fThread;
	bool fQuitting;
	std::set<DisplayWindow*> fDirty;
	// Windows to paint whole, for the overlays over them; the desktop too.
	std::set<DisplayWindow*> fOverlaid;
	bool fDesktopOverlaid;
	bool fDesktopCleared;
	Cursor fBlankCursor;
	bool fCursorHidden;
	// The request that last gave one of our windows the keyboard: focus
	// events from before it tell of a state that is gone.
	unsigned long fFocusSerial;
};


namespace {

X11Display* sX11Display = NULL;

void
ObscureCursorHook()
{
	if (sX11Display != NULL)
		sX11Display->ObscureCursor();
}

}


Display*
CreateX11Display()
{
	XInitThreads();
	::Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return nullptr;
	X11Display* x11 = new X11Display(display);
	if (x11->Start() != B_OK) {
		delete x11;
		return nullptr;
	}
	sX11Display = x11;
	SetObscureCursorHook(ObscureCursorHook);
	return x11;
}


X11Display::X11Display(::Display* display)
	:
	Display(DisplayWidth(display, DefaultScreen(display)),
		DisplayHeight(display, DefaultScreen(display)), 4),
	fDisplay(display),
	fScreen(DefaultScreen(display)),
	fThread(-1),
	fQuitting(false),
	fDesktopOverlaid(false),
	fDesktopCleared(false),
	fCursorHidden(false),
	fFocusSerial(0)
{
	fWakePipe[0] = fWakePipe[1] = -1;
	XSetErrorHandler(IgnoreErrors);
	fDeleteAtom = XInternAtom(fDisplay, "WM_DELETE_WINDOW", False);
	char selection[32];
	snprintf(selection, sizeof(selection), "WM_S%d", fScreen);
	fManagerSelection = XInternAtom(fDisplay, selection, False);
	fLevelAtom = XInternAtom(fDisplay, "_VORNIX_STACK_LEVEL", False);
	// Other programs' windows coming and going, for the stacking levels.
	XSelectInput(fDisplay, RootWindow(fDisplay, fScreen),
		SubstructureNotifyMask);
	// An empty cursor for ObscureCursor().
	char empty = 0;
	Pixmap pixmap = XCreateBitmapFromData(fDisplay,
		RootWindow(fDisplay, fScreen), &empty, 1, 1);
	XColor black;
	memset(&black, 0, sizeof(black));
	fBlankCursor = XCreatePixmapCursor(fDisplay, pixmap, pixmap, &black, &black,
		0, 0);
	XFreePixmap(fDisplay, pixmap);
}


void
X11Display::ObscureCursor()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	for (DisplayWindow* window : fWindows) {
		NativeWindow* native = (NativeWindow*)window->native;
		if (native != NULL)
			XDefineCursor(fDisplay, native->window, fBlankCursor);
	}
	fCursorHidden = true;
	XFlush(fDisplay);
}


X11Display::~X11Display()
{
	// The display lives as long as the program; this only runs when
	// starting failed.
	if (fWakePipe[0] >= 0) {
		close(fWakePipe[0]);
		close(fWakePipe[1]);
	}
	XCloseDisplay(fDisplay);
}


status_t
X11Display::Start()
{
	if (DefaultDepth(fDisplay, fScreen) < 24)
		return B_UNSUPPORTED;
	if (pipe(fWakePipe) != 0)
		return B_ERROR;
	fThread = spawn_thread(_EventThread, "x11 display", B_DISPLAY_PRIORITY, this);
	if (fThread < 0)
		return fThread;
	return resume_thread(fThread);
}


int32
X11Display::_EventThread(void* data)
{
	((X11Display*)data)->_EventLoop();
	return 0;
}


void
X11Display::_Wake()
{
	char byte = 1;
	ssize_t written = write(fWakePipe[1], &byte, 1);
	(void)written;
}


void
X11Display::_EventLoop()
{
	int connection = ConnectionNumber(fDisplay);
	while (!fQuitting) {
		ScreenOverlays overlays;
		{
			std::lock_guard<std::recursive_mutex> guard(fLock);
			while (XPending(fDisplay) > 0) {
				XEvent event;
				XNextEvent(fDisplay, &event);
				_HandleEvent(event);
			}
			for (DisplayWindow* window : fDirty) {
				if (fOverlaid.count(window) == 0)
					_Paint(window, false);
			}
			fDirty.clear();
			for (DisplayWindow* window : fOverlaid)
				_Paint(window, true);
			fOverlaid.clear();
			if (fDesktopOverlaid)
				_PaintDesktopOverlays();
			if (!fPendingImages.empty())
				overlays = _OverlaysOnScreen();
			XFlush(fDisplay);
		}
		// Composing a video frame takes a while: the producer's next frame
		// and the windows' drawing do not wait for it.
		_PutPendingImages(overlays);
		struct pollfd fds[2] = {{connection, POLLIN, 0}, {fWakePipe[0], POLLIN, 0}};
		// Painting is gathered for a frame's time.
		if (poll(fds, 2, 1000) > 0 && (fds[1].revents & POLLIN) != 0) {
			char buffer[64];
			ssize_t got = read(fWakePipe[0], buffer, sizeof(buffer));
			(void)got;
			snooze(4000);
		}
	}
}


DisplayWindow*
X11Display::_Find(::Window window)
{
	for (DisplayWindow* displayWindow : fWindows) {
		NativeWindow* native = (NativeWindow*)displayWindow->native;
		if (native != NULL && native->window == window)
			return displayWindow;
	}
	return NULL;
}


NativeWindow*
X11Display::_Native(DisplayWindow* window)
{
	if (window->native == NULL)
		_Create(window);
	return (NativeWindow*)window->native;
}


bool
X11Display::_WindowManagerRuns()
{
	return XGetSelectionOwner(fDisplay, fManagerSelection) != None;
}


BRect
X11Display::_NativeFrame(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native != NULL && native->framed)
		return _FrameOf(window).outer;
	return window->frame;
}


bool
X11Display::_DrawsFrame(const DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	return native != NULL && native->framed;
}


void
X11Display::_Create(DisplayWindow* window)
{
	NativeWindow* native = new NativeWindow;
	XSetWindowAttributes attributes;
	memset(&attributes, 0, sizeof(attributes));
	attributes.background_pixmap = None;
	attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask
		| PointerMotionMask | KeyPressMask | KeyReleaseMask | EnterWindowMask
		| LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
	// Borderless windows place themselves; the others go through the
	// window manager, if one runs, and otherwise get the display's frame.
	attributes.override_redirect = window->look == B_NO_BORDER_WINDOW_LOOK;
	native->framed = window->look != B_NO_BORDER_WINDOW_LOOK
		&& !_WindowManagerRuns();
	window->native = native;
	BRect frame = _NativeFrame(window);
	native->window = XCreateWindow(fDisplay, RootWindow(fDisplay, fScreen),
		(int)frame.left, (int)frame.top, frame.IntegerWidth() + 1,
		frame.IntegerHeight() + 1, 0, CopyFromParent, InputOutput, CopyFromParent,
		CWBackPixmap | CWEventMask | CWOverrideRedirect, &attributes);
	XStoreName(fDisplay, native->window, window->title.c_str());
	XSetWMProtocols(fDisplay, native->window, &fDeleteAtom, 1);
	_SetHints(window);
	_ApplyShape(window);
}


void
X11Display::_SetHints(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL)
		return;
	::Window xWindow = native->window;
	BRect frame = window->frame;

	XSizeHints hints;
	memset(&hints, 0, sizeof(hints));
	hints.flags = PPosition | USPosition;
	hints.x = (int)frame.left;
	hints.y = (int)frame.top;
	if (!native->framed) {
		int width = frame.IntegerWidth() + 1;
		int height = frame.IntegerHeight() + 1;
		if ((window->flags & B_NOT_H_RESIZABLE) != 0) {
			hints.flags |= PMinSize | PMaxSize;
			hints.min_width = hints.max_width = width;
			hints.max_height = 32767;
		}
		if ((window->flags & B_NOT_V_RESIZABLE) != 0) {
			hints.flags |= PMinSize | PMaxSize;
			hints.min_height = hints.max_height = height;
			if ((window->flags & B_NOT_H_RESIZABLE) == 0)
				hints.max_width = 32767;
		}
	}
	XSetWMNormalHints(fDisplay, xWindow, &hints);

	Atom utf8 = XInternAtom(fDisplay, "UTF8_STRING", False);
	XChangeProperty(fDisplay, xWindow, XInternAtom(fDisplay, "_NET_WM_NAME",
		False), utf8, 8, PropModeReplace,
		(const unsigned char*)window->title.c_str(), (int)window->title.size());

	// The type, by look and feel.
	const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
	bool modal = window->feel == B_MODAL_APP_WINDOW_FEEL
		|| window->feel == B_MODAL_SUBSET_WINDOW_FEEL
		|| window->feel == B_MODAL_ALL_WINDOW_FEEL;
	bool floating = window->feel == B_FLOATING_APP_WINDOW_FEEL
		|| window->feel == B_FLOATING_SUBSET_WINDOW_FEEL
		|| window->feel == B_FLOATING_ALL_WINDOW_FEEL;
	if (StackLevel(window) < 0)
		type = "_NET_WM_WINDOW_TYPE_DESKTOP";
	else if (modal || window->look == B_MODAL_WINDOW_LOOK)
		type = "_NET_WM_WINDOW_TYPE_DIALOG";
	else if (floating || window->look == B_FLOATING_WINDOW_LOOK)
		type = "_NET_WM_WINDOW_TYPE_UTILITY";
	Atom typeAtom = XInternAtom(fDisplay, type, False);
	XChangeProperty(fDisplay, xWindow, XInternAtom(fDisplay,
		"_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
		(const unsigned char*)&typeAtom, 1);

	std::vector<Atom> states;
	if (modal)
		states.push_back(XInternAtom(fDisplay, "_NET_WM_STATE_MODAL", False));
	if (StackLevel(window) > 0)
		states.push_back(XInternAtom(fDisplay, "_NET_WM_STATE_ABOVE", False));
	else if (StackLevel(window) < 0)
		states.push_back(XInternAtom(fDisplay, "_NET_WM_STATE_BELOW", False));
	XChangeProperty(fDisplay, xWindow, XInternAtom(fDisplay, "_NET_WM_STATE",
		False), XA_ATOM, 32, PropModeReplace,
		(const unsigned char*)states.data(), (int)states.size());

	// Modal and floating windows of a program belong to its front normal
	// window.
	::Window parent = None;
	if (window->feel != B_NORMAL_WINDOW_FEEL
		&& window->feel != B_MODAL_ALL_WINDOW_FEEL
		&& window->feel != B_FLOATING_ALL_WINDOW_FEEL) {
		for (DisplayWindow* other : _Ordered()) {
			NativeWindow* otherNative = (NativeWindow*)other->native;
			if (other != window && other->shown && otherNative != NULL
				&& other->feel == B_NORMAL_WINDOW_FEEL) {
				parent = otherNative->window;
				break;
			}
		}
	}
	if (parent != None)
		XSetTransientForHint(fDisplay, xWindow, parent);
	else
		XDeleteProperty(fDisplay, xWindow, XA_WM_TRANSIENT_FOR);

	// Which decorations a window manager draws: a border without a title
	// for modal and bordered looks.
	struct {
		unsigned long flags, functions, decorations;
		long inputMode;
		unsigned long status;
	} motif = {2, 0, 1, 0, 0};
	if (window->look == B_MODAL_WINDOW_LOOK
		|| window->look == B_BORDERED_WINDOW_LOOK)
		motif.decorations = 2;
	XChangeProperty(fDisplay, xWindow, XInternAtom(fDisplay,
		"_MOTIF_WM_HINTS", False), XInternAtom(fDisplay, "_MOTIF_WM_HINTS",
		False), 32, PropModeReplace, (const unsigned char*)&motif, 5);

	long level = StackLevel(window);
	XChangeProperty(fDisplay, xWindow, fLevelAtom, XA_CARDINAL, 32,
		PropModeReplace, (const unsigned char*)&level, 1);
}


void
X11Display::_KeepLevels()
{
	::Window root = RootWindow(fDisplay, fScreen);
	::Window rootReturn, parentReturn, *children = NULL;
	unsigned int count = 0;
	if (!XQueryTree(fDisplay, root, &rootReturn, &parentReturn, &children,
			&count)) {
		return;
	}
	// Bottom to top: each mapped window's level.
	std::vector<std::pair<::Window, long>> stack;
	for (unsigned int i = 0; i < count; i++) {
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(fDisplay, children[i], &attributes)
			|| attributes.map_state != IsViewable) {
			continue;
		}
		long level = 0;
		Atom type;
		int format;
		unsigned long items, after;
		unsigned char* data = NULL;
		if (XGetWindowProperty(fDisplay, children[i], fLevelAtom, 0, 1, False,
				XA_CARDINAL, &type, &format, &items, &after, &data) == Success
			&& data != NULL) {
			if (items == 1 && format == 32)
				level = *(long*)data;
			XFree(data);
		}
		stack.emplace_back(children[i], level);
	}
	if (children != NULL)
		XFree(children);

	for (DisplayWindow* window : fWindows) {
		NativeWindow* native = (NativeWindow*)window->native;
		long level = StackLevel(window);
		if (native == NULL || !native->mapped || level == 0)
			continue;
		size_t index = 0;
		while (index < stack.size() && stack[index].first != native->window)
			index++;
		if (index == stack.size())
			continue;
		bool misplaced = false;
		if (level > 0) {
			for (size_t i = index + 1; i < stack.size() && !misplaced; i++)
				misplaced = stack[i].second < level;
			if (misplaced)
				XRaiseWindow(fDisplay, native->window);
		} else {
			for (size_t i = 0; i < index && !misplaced; i++)
				misplaced = stack[i].second > level;
			if (misplaced)
				XLowerWindow(fDisplay, native->window);
		}
	}
	XFlush(fDisplay);
}


void
X11Display::_Shown(DisplayWindow* window)
{
	if (!_OnCurrentWorkspace(window))
		return;
	NativeWindow* native = _Native(window);
	XMapRaised(fDisplay, native->window);
	native->mapped = true;
	_Restacked();
	fDirty.insert(window);
	_Wake();
}


void
X11Display::_Hidden(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL || !native->mapped)
		return;
	XUnmapWindow(fDisplay, native->window);
	native->mapped = false;
	native->viewable = false;
	XFlush(fDisplay);
}


void
X11Display::_Removed(DisplayWindow* window)
{
	fDirty.erase(window);
	fOverlaid.erase(window);
	if (_ShowsOverlays(window)) {
		// Its overlays leave the screen with it.
		window->overlays.clear();
		_RepaintOverlays(true);
	}
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL)
		return;
	XDestroyWindow(fDisplay, native->window);
	XFlush(fDisplay);
	delete native;
	window->native = NULL;
}


void
X11Display::_FrameChanged(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL)
		return;
	BRect frame = _NativeFrame(window);
	XMoveResizeWindow(fDisplay, native->window, (int)frame.left, (int)frame.top,
		frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
	if (native->framed) {
		// The frame follows the size; the shape holds the tab.
		_ApplyShape(window);
		fOverlaid.insert(window);
	} else
		fDirty.insert(window);
	_Wake();
}


void
X11Display::_LookChanged(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL)
		return;
	XSetWindowAttributes attributes;
	attributes.override_redirect = window->look == B_NO_BORDER_WINDOW_LOOK;
	XChangeWindowAttributes(fDisplay, native->window, CWOverrideRedirect,
		&attributes);
	_SetHints(window);
	_FrameChanged(window);
	XFlush(fDisplay);
}


void
X11Display::_FrameLookChanged(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL || !native->framed)
		return;
	// The title's width sizes the tab.
	_ApplyShape(window);
	fOverlaid.insert(window);
	_Wake();
}


void
X11Display::_Restacked()
{
	// Back to front, so the front window ends on top.
	std::vector<DisplayWindow*> ordered = _Ordered();
	for (auto it = ordered.rbegin(); it != ordered.rend(); it++) {
		NativeWindow* native = (NativeWindow*)(*it)->native;
		if (native == NULL || !native->mapped)
			continue;
		// The desktop stays under every other program's windows too.
		if (StackLevel(*it) < 0)
			XLowerWindow(fDisplay, native->window);
		else
			XRaiseWindow(fDisplay, native->window);
	}
	XFlush(fDisplay);
}


void
X11Display::_ApplyShape(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL)
		return;
	int event, error;
	if (!XShapeQueryExtension(fDisplay, &event, &error))
		return;
	std::shared_ptr<const Mask> shape;
	int32 width, height;
	{
		std::lock_guard<std::mutex> guard(window->buffer->Lock());
		shape = window->buffer->Shape();
		width = window->buffer->Width();
		height = window->buffer->Height();
	}
	// A frame the display draws: the tab and the bordered rectangle, and
	// the content's own shape inside.
	int contentX = 0, contentY = 0;
	if (native->framed) {
		WindowFrame frame = _FrameOf(window);
		contentX = (int)(frame.content.left - frame.outer.left);
		contentY = (int)(frame.content.top - frame.outer.top);
		BRect bordered = frame.content.InsetByCopy(-frame.border,
			-frame.border);
		XRectangle rects[3];
		int count = 0;
		for (BRect rect : {bordered, frame.tab}) {
			if (!rect.IsValid())
				continue;
			rect.OffsetBy(-frame.outer.left, -frame.outer.top);
			rects[count++] = {(short)rect.left, (short)rect.top,
				(unsigned short)(rect.IntegerWidth() + 1),
				(unsigned short)(rect.IntegerHeight() + 1)};
		}
		for (int kind : {ShapeBounding, ShapeInput}) {
			XShapeCombineRectangles(fDisplay, native->window, kind, 0, 0, rects,
				count, ShapeSet, Unsorted);
		}
		if (shape != nullptr) {
			XRectangle content = {(short)contentX, (short)contentY,
				(unsigned short)width, (unsigned short)height};
			for (int kind : {ShapeBounding, ShapeInput}) {
				XShapeCombineRectangles(fDisplay, native->window, kind, 0, 0,
					&content, 1, ShapeSubtract, Unsorted);
			}
		}
	}
	if (shape == nullptr) {
		if (!native->framed) {
			XShapeCombineMask(fDisplay, native->window, ShapeBounding, 0, 0,
				None, ShapeSet);
			XShapeCombineMask(fDisplay, native->window, ShapeInput, 0, 0, None,
				ShapeSet);
		}
		XFlush(fDisplay);
		return;
	}
	// A one-bit picture of the shape, least significant bit first.
	int32 bytesPerRow = (width + 7) / 8;
	std::vector<char> bits((size_t)bytesPerRow * height, 0);
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width; x++) {
			if (shape->At(x, y) != 0)
				bits[(size_t)y * bytesPerRow + x / 8] |= (char)(1 << (x % 8));
		}
	}
	Pixmap mask = XCreateBitmapFromData(fDisplay, native->window, bits.data(),
		width, height);
	int operation = native->framed ? ShapeUnion : ShapeSet;
	XShapeCombineMask(fDisplay, native->window, ShapeBounding, contentX,
		contentY, mask, operation);
	XShapeCombineMask(fDisplay, native->window, ShapeInput, contentX, contentY,
		mask, operation);
	XFreePixmap(fDisplay, mask);
	XFlush(fDisplay);
}


void
X11Display::_Shaped(DisplayWindow* window)
{
	_ApplyShape(window);
}


void
X11Display::_Flushed(DisplayWindow* window)
{
	if (window->native == NULL)
		return;
	fDirty.insert(window);
	_Wake();
}


void
X11Display::_Paint(DisplayWindow* window, bool all)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native == NULL || !native->mapped)
		return;
	WindowFrame frame;
	int32 offsetX = 0, offsetY = 0;
	if (native->framed) {
		frame = _FrameOf(window);
		offsetX = (int32)(frame.content.left - frame.outer.left);
		offsetY = (int32)(frame.content.top - frame.outer.top);
		// A document window's knob lies over its content.
		if (frame.resize.IsValid() && window->look == B_DOCUMENT_WINDOW_LOOK)
			all = true;
	}
	std::lock_guard<std::mutex> guard(window->buffer->Lock());
	BRegion dirty = window->buffer->TakeDirty();
	Surface surface = window->buffer->GetSurface();
	clipping_rect r;
	if (all || dirty.CountRects() == 0) {
		if (!all)
			return;
		r = surface.Frame();
	} else {
		r = dirty.FrameInt();
		r.left = std::max(r.left, 0);
		r.top = std::max(r.top, 0);
		r.right = std::min(r.right, surface.width - 1);
		r.bottom = std::min(r.bottom, surface.height - 1);
		if (r.left > r.right || r.top > r.bottom)
			return;
	}
	// What is sent: the content's dirty part, or all of a framed window.
	bool whole = all && native->framed;
	int32 width = whole ? frame.outer.IntegerWidth() + 1 : r.right - r.left + 1;
	int32 height = whole ? frame.outer.IntegerHeight() + 1
		: r.bottom - r.top + 1;
	int32 left = whole ? offsetX + r.left : 0;
	int32 top = whole ? offsetY + r.top : 0;
	// XDestroyImage frees the data with free().
	char* data = (char*)calloc((size_t)width * height, 4);
	if (data == NULL)
		return;
	int32 rows = r.bottom - r.top + 1;
	int32 columns = r.right - r.left + 1;
	for (int32 y = 0; y < rows; y++) {
		if (top + y < 0 || top + y >= height)
			continue;
		const uint8* source = surface.bits + (size_t)(r.top + y) * surface.bytesPerRow
			+ r.left * 4;
		uint8* target = (uint8*)data + ((size_t)(top + y) * width + left) * 4;
		for (int32 x = 0; x < columns && left + x < width; x++) {
			target[x * 4] = source[x * 4];
			target[x * 4 + 1] = source[x * 4 + 1];
			target[x * 4 + 2] = source[x * 4 + 2];
			target[x * 4 + 3] = 0;
		}
	}
	if (whole) {
		DrawWindowFrame((uint8*)data, width * 4, width, height,
			frame.outer.LeftTop(), frame, window->look, window->title,
			window == fActive);
	}
	// The overlays show through the key colour, as on the screen; they
	// are composed once the display's lock is let go.
	PendingImage pending;
	pending.target = native->window;
	pending.data = data;
	pending.width = width;
	pending.height = height;
	pending.x = whole ? 0 : offsetX + r.left;
	pending.y = whole ? 0 : offsetY + r.top;
	pending.composeLeft = left;
	pending.composeTop = top;
	pending.composeWidth = std::min(columns, width - left);
	pending.composeHeight = std::min(rows, height - top);
	pending.origin = window->frame.LeftTop() + BPoint(r.left, r.top);
	fPendingImages.push_back(pending);
}


void
X11Display::_PutPendingImages(const ScreenOverlays& overlays)
{
	Visual* visual = DefaultVisual(fDisplay, fScreen);
	int depth = DefaultDepth(fDisplay, fScreen);
	GC gc = DefaultGC(fDisplay, fScreen);
	for (PendingImage& pending : fPendingImages) {
		if (pending.composeWidth > 0 && pending.composeHeight > 0
			&& !overlays.empty()) {
			_ComposeOverlays(overlays, (uint8*)pending.data
					+ ((size_t)pending.composeTop * pending.width
						+ pending.composeLeft) * 4,
				pending.width * 4, pending.composeWidth, pending.composeHeight,
				pending.origin);
		}
		XImage* image = XCreateImage(fDisplay, visual, depth, ZPixmap, 0,
			pending.data, pending.width, pending.height, 32,
			pending.width * 4);
		if (image == NULL) {
			free(pending.data);
			continue;
		}
		image->byte_order = LSBFirst;
		// A window gone meanwhile takes nothing: the error is ignored.
		XPutImage(fDisplay, pending.target, gc, image, 0, 0, pending.x,
			pending.y, pending.width, pending.height);
		XDestroyImage(image);
	}
	if (!fPendingImages.empty())
		XFlush(fDisplay);
	fPendingImages.clear();
}


void
X11Display::_OverlaysChanged()
{
	_RepaintOverlays(true);
}


void
X11Display::_OverlayFrame(area_id)
{
	_RepaintOverlays(false);
}


void
X11Display::_RepaintOverlays(bool desktopToo)
{
	// Where overlays show on the screen.
	BRegion shown;
	for (DisplayWindow* window : fWindows) {
		if (!_ShowsOverlays(window))
			continue;
		for (const DisplayOverlay& overlay : window->overlays) {
			BRegion area = overlay.clip;
			BRegion destination(overlay.destination);
			area.IntersectWith(&destination);
			area.OffsetBy(window->frame.LeftTop());
			shown.Include(&area);
		}
	}
	for (DisplayWindow* window : fWindows) {
		NativeWindow* native = (NativeWindow*)window->native;
		if (native != NULL && native->mapped
			&& (desktopToo || shown.Intersects(window->frame))) {
			fOverlaid.insert(window);
		}
	}
	// Overlays that went leave the desktop's own colour behind.
	if (desktopToo)
		fDesktopCleared = true;
	fDesktopOverlaid = true;
	_Wake();
}


void
X11Display::_PaintDesktopOverlays()
{
	fDesktopOverlaid = false;
	::Window root = RootWindow(fDisplay, fScreen);
	if (fDesktopCleared) {
		XClearWindow(fDisplay, root);
		fDesktopCleared = false;
	}
	rgb_color desktop = _DesktopColorOf(fCurrentWorkspace);
	for (DisplayWindow* window : fWindows) {
		if (!_ShowsOverlays(window))
			continue;
		for (const DisplayOverlay& overlay : window->overlays) {
			// Only a desktop of the key colour shows an overlay.
			if (overlay.key.red != desktop.red || overlay.key.green
					!= desktop.green || overlay.key.blue != desktop.blue) {
				continue;
			}
			BRect area = overlay.clip.Frame() & overlay.destination;
			area.OffsetBy(window->frame.LeftTop());
			area = area & Frame();
			if (!area.IsValid())
				continue;
			int32 left = (int32)floorf(area.left), top = (int32)floorf(area.top);
			int32 width = (int32)floorf(area.right) - left + 1;
			int32 height = (int32)floorf(area.bottom) - top + 1;
			char* data = (char*)malloc((size_t)width * height * 4);
			if (data == NULL)
				continue;
			for (size_t i = 0; i < (size_t)width * height; i++) {
				data[i * 4] = (char)desktop.blue;
				data[i * 4 + 1] = (char)desktop.green;
				data[i * 4 + 2] = (char)desktop.red;
				data[i * 4 + 3] = 0;
			}
			// The default context leaves the windows on the desktop alone.
			PendingImage pending;
			pending.target = root;
			pending.data = data;
			pending.width = pending.composeWidth = width;
			pending.height = pending.composeHeight = height;
			pending.x = left;
			pending.y = top;
			pending.origin = BPoint(left, top);
			fPendingImages.push_back(pending);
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


void
X11Display::_WorkspaceChanged()
{
	// The root window shows the desktop colour of the workspace.
	rgb_color color = _DesktopColorOf(fCurrentWorkspace);
	unsigned long pixel = ((unsigned long)color.red << 16)
		| ((unsigned long)color.green << 8) | color.blue;
	::Window root = RootWindow(fDisplay, fScreen);
	XSetWindowBackground(fDisplay, root, pixel);
	XClearWindow(fDisplay, root);
	XFlush(fDisplay);
	// A desktop of the key colour shows the overlays over it.
	_RepaintOverlays(false);
}


void
X11Display::_TitleChanged(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native != NULL) {
		XStoreName(fDisplay, native->window, window->title.c_str());
		XFlush(fDisplay);
	}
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
				bigtime_t now = system_time();
				if (now - fLastClickTime < 500000 && button == fLastClickButtons
					&& fabsf(where.x - fLastClickPoint.x) <= 4
					&& fabsf(where.y - fLastClickPoint.y) <= 4) {
					fClicks++;
				} else
					fClicks = 1;
				fLastClickTime = now;
				fLastClickPoint = where;
				fLastClickButtons = button;
				if (held == 0 && (window->flags & B_AVOID_FOCUS) == 0) {
					if ((window->flags & B_AVOID_FRONT) == 0)
						_Raise(window);
					_SetActive(window);
				}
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
