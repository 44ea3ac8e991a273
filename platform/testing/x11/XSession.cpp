/*
 * Drives and inspects an X server over one Xlib connection. Input goes in as XTEST events, each
 * followed by XSync so that the server has handled it before the next step; Click, Drag and Type
 * are built from MoveTo, Button and Keys with short pauses. Window listings walk the root's direct
 * children and pass over windows that vanish midway, thanks to a process-wide error handler the
 * constructor installs. If the connection fails, fDisplay stays null, so callers must check Get()
 * first.
 */
#include "XSession.h"

#include <png.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vxtest {

namespace {

void
Pause(int milliseconds)
{
	struct timespec pause = {0, milliseconds * 1000000L};
	nanosleep(&pause, nullptr);
}


XErrorHandler sPreviousHandler = nullptr;

// The session looks at other programs' windows, which may be destroyed
// between a listing and a look: such a window reads as gone instead of
// ending the test program through Xlib's default handler.
int
IgnoreVanishedWindows(Display* display, XErrorEvent* event)
{
	// Returning lets the Xlib call that hit the error report failure, which Find, StackIndex and
	// Geometry treat as a window that is not there.
	if (event->error_code == BadWindow || event->error_code == BadDrawable)
		return 0;
	return sPreviousHandler != nullptr ? sPreviousHandler(display, event) : 0;
}

}


XSession::XSession(const std::string& name)
{
	XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindows);
	// A second session gets this very handler back as the previous one; storing it would make the
	// handler call itself without end on other errors.
	if (previous != IgnoreVanishedWindows)
		sPreviousHandler = previous;
	for (int tries = 0; tries < 100 && fDisplay == nullptr; tries++) {
		fDisplay = XOpenDisplay(name.c_str());
		if (fDisplay == nullptr)
			Pause(50);
	}
}


XSession::~XSession()
{
	if (fDisplay != nullptr)
		XCloseDisplay(fDisplay);
}


// The point must lie on the screen: outside it XGetImage raises BadMatch, which the handler passes
// on.
unsigned long
XSession::Pixel(int x, int y)
{
	XImage* image = XGetImage(fDisplay, DefaultRootWindow(fDisplay), x, y, 1, 1,
		AllPlanes, ZPixmap);
	// This value has bits above the low 24, so it never equals a real pixel, which is masked to
	// 0xffffff.
	if (image == nullptr)
		return 0xdeadbeef;
	unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
	XDestroyImage(image);
	return pixel;
}


void
XSession::MoveTo(int x, int y)
{
	XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), x, y, 0);
	XSync(fDisplay, False);
}


void
XSession::Button(bool down)
{
	XTestFakeButtonEvent(fDisplay, 1, down, 0);
	XSync(fDisplay, False);
}


void
XSession::Click(int x, int y)
{
	MoveTo(x, y);
	Pause(20);
	Button(true);
	Pause(20);
	Button(false);
}


void
XSession::Drag(int x, int y, int toX, int toY)
{
	MoveTo(x, y);
	Pause(20);
	Button(true);
	for (int step = 1; step <= 5; step++) {
		Pause(20);
		// Multiplying before dividing makes the fifth step land exactly on the target: from 10 to
		// 62 the stops are 20, 30, 41, 51 and 62.
		MoveTo(x + (toX - x) * step / 5, y + (toY - y) * step / 5);
	}
	Pause(20);
	Button(false);
}


void
XSession::Keys(const std::vector<KeySym>& keys)
{
	for (KeySym key : keys) {
		XTestFakeKeyEvent(fDisplay, XKeysymToKeycode(fDisplay, key), True, 0);
		XSync(fDisplay, False);
	}
	// Reverse order keeps a modifier listed first held until the other keys are up.
	for (auto it = keys.rbegin(); it != keys.rend(); it++) {
		XTestFakeKeyEvent(fDisplay, XKeysymToKeycode(fDisplay, *it), False, 0);
		XSync(fDisplay, False);
	}
}


void
XSession::Type(const std::string& text)
{
	for (char c : text) {
		KeySym key;
		switch (c) {
			case '\n': key = XK_Return; break;
			case '\t': key = XK_Tab; break;
			case '-': key = XK_minus; break;
			case ' ': key = XK_space; break;
			default: key = (KeySym)(unsigned char)c; break;
		}
		Keys({key});
		Pause(10);
	}
}


// Compares WM_NAME exactly and takes the lowest match in the stack. Under a window manager that
// wraps windows in frames, the root's children are those frames.
Window
XSession::Find(const char* title)
{
	Window root, parent, *children = nullptr;
	unsigned int count = 0;
	Window found = 0;
	if (!XQueryTree(fDisplay, DefaultRootWindow(fDisplay), &root, &parent,
			&children, &count)) {
		return 0;
	}
	for (unsigned int i = 0; i < count && found == 0; i++) {
		char* name = nullptr;
		if (XFetchName(fDisplay, children[i], &name) && name != nullptr) {
			if (strcmp(name, title) == 0)
				found = children[i];
			XFree(name);
		}
	}
	if (children != nullptr)
		XFree(children);
	return found;
}


int
XSession::StackIndex(Window window)
{
	Window root, parent, *children = nullptr;
	unsigned int count = 0;
	int index = -1, mapped = 0;
	if (!XQueryTree(fDisplay, DefaultRootWindow(fDisplay), &root, &parent,
			&children, &count)) {
		return -1;
	}
	for (unsigned int i = 0; i < count; i++) {
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(fDisplay, children[i], &attributes)
			|| attributes.map_state != IsViewable) {
			continue;
		}
		// XQueryTree lists from the bottom up. With children unmapped, mapped, mapped, the last
		// one gets index 1, as the first is not counted.
		if (children[i] == window)
			index = mapped;
		mapped++;
	}
	if (children != nullptr)
		XFree(children);
	return index;
}


bool
XSession::HasFocusedWindow()
{
	Window focus = None;
	int revert;
	XGetInputFocus(fDisplay, &focus, &revert);
	if (focus == None || focus == PointerRoot
		|| focus == DefaultRootWindow(fDisplay)) {
		return false;
	}
	XWindowAttributes attributes;
	return XGetWindowAttributes(fDisplay, focus, &attributes)
		&& attributes.map_state == IsViewable;
}


int
XSession::CountMapped()
{
	Window root, parent, *children = nullptr;
	unsigned int count = 0;
	int mapped = 0;
	if (!XQueryTree(fDisplay, DefaultRootWindow(fDisplay), &root, &parent,
			&children, &count)) {
		return 0;
	}
	for (unsigned int i = 0; i < count; i++) {
		XWindowAttributes attributes;
		if (XGetWindowAttributes(fDisplay, children[i], &attributes)
			&& attributes.map_state == IsViewable) {
			mapped++;
		}
	}
	if (children != nullptr)
		XFree(children);
	return mapped;
}


bool
XSession::Geometry(Window window, int* x, int* y, int* width, int* height)
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(fDisplay, window, &attributes))
		return false;
	Window child;
	// The attributes hold a position relative to the parent, so the window's origin is translated
	// to the root instead.
	XTranslateCoordinates(fDisplay, window, DefaultRootWindow(fDisplay), 0, 0,
		x, y, &child);
	*width = attributes.width;
	*height = attributes.height;
	return true;
}


std::vector<Atom>
XSession::Atoms(Window window, const char* property)
{
	std::vector<Atom> atoms;
	Atom type;
	int format;
	unsigned long items, after;
	unsigned char* data = nullptr;
	// The length 32 is in 32-bit units, so at most 32 atoms are read. A missing property or one of
	// another type gives no items and an empty result.
	if (XGetWindowProperty(fDisplay, window, Intern(property), 0, 32, False,
			XA_ATOM, &type, &format, &items, &after, &data) == Success
		&& data != nullptr) {
		for (unsigned long i = 0; i < items; i++)
			atoms.push_back(((Atom*)data)[i]);
		XFree(data);
	}
	return atoms;
}


Atom
XSession::Intern(const char* name)
{
	// False creates a missing atom, so a name nobody has used yet still gets one.
	return XInternAtom(fDisplay, name, False);
}


bool
XSession::SaveScreen(const std::string& path)
{
	int width = DisplayWidth(fDisplay, DefaultScreen(fDisplay));
	int height = DisplayHeight(fDisplay, DefaultScreen(fDisplay));
	XImage* image = XGetImage(fDisplay, DefaultRootWindow(fDisplay), 0, 0,
		width, height, AllPlanes, ZPixmap);
	if (image == nullptr)
		return false;
	FILE* file = fopen(path.c_str(), "wb");
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
		nullptr, nullptr);
	png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
	bool ok = file != nullptr && info != nullptr;
	if (ok && setjmp(png_jmpbuf(png)) == 0) {
		png_init_io(png, file);
		png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
			PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
			PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		std::vector<unsigned char> row((size_t)width * 3);
		for (int y = 0; y < height; y++) {
			for (int x = 0; x < width; x++) {
				unsigned long pixel = XGetPixel(image, x, y);
				// Assumes red in the high byte: 0x336699 becomes 0x33, 0x66 and 0x99.
				row[x * 3] = (pixel >> 16) & 0xff;
				row[x * 3 + 1] = (pixel >> 8) & 0xff;
				row[x * 3 + 2] = pixel & 0xff;
			}
			png_write_row(png, row.data());
		}
		png_write_end(png, nullptr);
	} else
		ok = false;
	if (png != nullptr)
		png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
	// fclose writes what is still buffered and can fail then, on a full disk for one; it stands
	// before ok so that the file is closed either way.
	if (file != nullptr)
		ok = fclose(file) == 0 && ok;
	XDestroyImage(image);
	return ok;
}

}
