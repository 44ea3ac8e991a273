// The X11 display's windows: making the X windows, the hints a window
// manager reads, stacking levels against other programs' windows, showing,
// moving, restacking and shaping them.
#include "display/X11Display.h"

#include <stdlib.h>
#include <string.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <Window.h>

#include "window/WindowBuffer.h"

namespace BPrivate {

namespace {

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
	// The window manager's close comes as a message; set as a property
	// with the atom interned ahead, as XSetWMProtocols() would wait for
	// the server to intern it.
	XChangeProperty(fDisplay, native->window, fAtoms[kAtomProtocols], XA_ATOM,
		32, PropModeReplace, (const unsigned char*)&fDeleteAtom, 1);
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

	XChangeProperty(fDisplay, xWindow, fAtoms[kAtomName],
		fAtoms[kAtomUTF8String], 8, PropModeReplace,
		(const unsigned char*)window->title.c_str(), (int)window->title.size());

	// The type, by look and feel.
	Atom typeAtom = fAtoms[kAtomTypeNormal];
	bool modal = window->feel == B_MODAL_APP_WINDOW_FEEL
		|| window->feel == B_MODAL_SUBSET_WINDOW_FEEL
		|| window->feel == B_MODAL_ALL_WINDOW_FEEL;
	bool floating = window->feel == B_FLOATING_APP_WINDOW_FEEL
		|| window->feel == B_FLOATING_SUBSET_WINDOW_FEEL
		|| window->feel == B_FLOATING_ALL_WINDOW_FEEL;
	if (StackLevel(window) < 0)
		typeAtom = fAtoms[kAtomTypeDesktop];
	else if (modal || window->look == B_MODAL_WINDOW_LOOK)
		typeAtom = fAtoms[kAtomTypeDialog];
	else if (floating || window->look == B_FLOATING_WINDOW_LOOK)
		typeAtom = fAtoms[kAtomTypeUtility];
	XChangeProperty(fDisplay, xWindow, fAtoms[kAtomWindowType], XA_ATOM, 32,
		PropModeReplace, (const unsigned char*)&typeAtom, 1);

	std::vector<Atom> states;
	if (modal)
		states.push_back(fAtoms[kAtomStateModal]);
	if (StackLevel(window) > 0)
		states.push_back(fAtoms[kAtomStateAbove]);
	else if (StackLevel(window) < 0)
		states.push_back(fAtoms[kAtomStateBelow]);
	XChangeProperty(fDisplay, xWindow, fAtoms[kAtomState], XA_ATOM, 32,
		PropModeReplace, (const unsigned char*)states.data(),
		(int)states.size());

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
	XChangeProperty(fDisplay, xWindow, fAtoms[kAtomMotifHints],
		fAtoms[kAtomMotifHints], 32, PropModeReplace,
		(const unsigned char*)&motif, 5);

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
	fToPrepare.erase(window);
	fPreparedImages.erase(window);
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
	if (native == NULL) {
		// Small images are made quickly enough when they are needed.
		const int64 kPreparedArea = 256 * 256;
		if (window->look == B_NO_BORDER_WINDOW_LOOK
			&& (int64)(window->frame.IntegerWidth() + 1)
				* (window->frame.IntegerHeight() + 1) >= kPreparedArea) {
			fToPrepare.insert(window);
			// Made at once, as a first frame is sent.
			fFirstFrame = true;
			_Wake();
		}
		return;
	}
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
	if (!fShapes)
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
X11Display::_TitleChanged(DisplayWindow* window)
{
	NativeWindow* native = (NativeWindow*)window->native;
	if (native != NULL) {
		XStoreName(fDisplay, native->window, window->title.c_str());
		XFlush(fDisplay);
	}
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

}
