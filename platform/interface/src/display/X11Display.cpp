// The X11 display's connection: opening it, the display's thread and its
// event loop, finding our windows among the server's.
#include "display/X11Display.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/shm.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <OS.h>
#include <Window.h>
#include <private/AppPrivate.h>

namespace BPrivate {

namespace {

// The shared memory extension's request code, and whether the server
// failed to attach a segment of ours.
std::atomic<int> sSharedMemoryOpcode(-1);
std::atomic<bool> sSharedMemoryFailed(false);
// The extension's request that attaches a segment (X_ShmAttach).
const int kShmAttach = 1;
// How many pixels of the first shared image show that the server reads it.
const int kCheckMarks = 4;


int
IgnoreErrors(::Display*, XErrorEvent* error)
{
	// Calls on windows the server has already dropped are harmless; a
	// segment the server cannot attach is noted.
	if (error->request_code == sSharedMemoryOpcode
		&& error->minor_code == kShmAttach) {
		sSharedMemoryFailed = true;
	}
	return 0;
}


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
	fUnsyncedPixels(false),
	fThread(-1),
	fQuitting(false),
	fDesktopOverlaid(false),
	fDesktopCleared(false),
	fFirstFrame(false),
	fBlankCursor(None),
	fCursorHidden(false),
	fFocusSerial(0)
{
	fWakePipe[0] = fWakePipe[1] = -1;
	XSetErrorHandler(IgnoreErrors);
	// Every atom the display uses, asked for at once: one round trip to
	// the server instead of one each.
	char selection[32];
	snprintf(selection, sizeof(selection), "WM_S%d", fScreen);
	const char* names[kAtomCount] = {};
	names[kAtomProtocols] = "WM_PROTOCOLS";
	names[kAtomDeleteWindow] = "WM_DELETE_WINDOW";
	names[kAtomManagerSelection] = selection;
	names[kAtomStackLevel] = "_VORNIX_STACK_LEVEL";
	names[kAtomUTF8String] = "UTF8_STRING";
	names[kAtomName] = "_NET_WM_NAME";
	names[kAtomWindowType] = "_NET_WM_WINDOW_TYPE";
	names[kAtomTypeNormal] = "_NET_WM_WINDOW_TYPE_NORMAL";
	names[kAtomTypeDesktop] = "_NET_WM_WINDOW_TYPE_DESKTOP";
	names[kAtomTypeDialog] = "_NET_WM_WINDOW_TYPE_DIALOG";
	names[kAtomTypeUtility] = "_NET_WM_WINDOW_TYPE_UTILITY";
	names[kAtomState] = "_NET_WM_STATE";
	names[kAtomStateModal] = "_NET_WM_STATE_MODAL";
	names[kAtomStateAbove] = "_NET_WM_STATE_ABOVE";
	names[kAtomStateBelow] = "_NET_WM_STATE_BELOW";
	names[kAtomMotifHints] = "_MOTIF_WM_HINTS";
	if (!XInternAtoms(fDisplay, const_cast<char**>(names), kAtomCount, False,
			fAtoms)) {
		// A name the server refused (none should be) is asked alone.
		for (int i = 0; i < kAtomCount; i++) {
			if (fAtoms[i] == None)
				fAtoms[i] = XInternAtom(fDisplay, names[i], False);
		}
	}
	fDeleteAtom = fAtoms[kAtomDeleteWindow];
	fManagerSelection = fAtoms[kAtomManagerSelection];
	fLevelAtom = fAtoms[kAtomStackLevel];
	// Shared images hold the pixels as this program has them, B, G, R, A:
	// the server must read them in that order.
	int opcode, event, error;
	fSharedMemory = XShmQueryExtension(fDisplay)
		&& XQueryExtension(fDisplay, "MIT-SHM", &opcode, &event, &error)
		&& ImageByteOrder(fDisplay) == LSBFirst;
	fSharedMemoryChecked = false;
	if (fSharedMemory)
		sSharedMemoryOpcode = opcode;
	int shapeEvent, shapeError;
	fShapes = XShapeQueryExtension(fDisplay, &shapeEvent, &shapeError);
	// Other programs' windows coming and going, for the stacking levels.
	XSelectInput(fDisplay, RootWindow(fDisplay, fScreen),
		SubstructureNotifyMask);
}


void
X11Display::ObscureCursor()
{
	std::lock_guard<std::recursive_mutex> guard(fLock);
	if (fBlankCursor == None) {
		// An empty cursor, made when first needed: making a cursor loads
		// the cursor library and reads the cursor themes.
		char empty = 0;
		Pixmap pixmap = XCreateBitmapFromData(fDisplay,
			RootWindow(fDisplay, fScreen), &empty, 1, 1);
		XColor black;
		memset(&black, 0, sizeof(black));
		fBlankCursor = XCreatePixmapCursor(fDisplay, pixmap, pixmap, &black,
			&black, 0, 0);
		XFreePixmap(fDisplay, pixmap);
	}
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
		// The windows painted, with the flush each had reached.
		SentFlushes painted;
		{
			std::lock_guard<std::recursive_mutex> guard(fLock);
			while (XPending(fDisplay) > 0) {
				XEvent event;
				XNextEvent(fDisplay, &event);
				_HandleEvent(event);
			}
			for (DisplayWindow* window : fDirty) {
				painted.emplace_back(window, window->flushes);
				if (fOverlaid.count(window) == 0)
					_Paint(window, false);
			}
			fDirty.clear();
			for (DisplayWindow* window : fOverlaid) {
				painted.emplace_back(window, window->flushes);
				_Paint(window, true);
			}
			fOverlaid.clear();
			if (!fToPrepare.empty())
				_PrepareImages();
			if (fDesktopOverlaid)
				_PaintDesktopOverlays();
			if (!fPendingImages.empty())
				overlays = _OverlaysOnScreen();
			XFlush(fDisplay);
		}
		// Composing a video frame takes a while: the producer's next frame
		// and the windows' drawing do not wait for it.
		_PutPendingImages(overlays);
		if (!painted.empty()) {
			// A window waiting for its pixels (Sync()) has them on the
			// screen once the server has drawn what was sent through the
			// socket, theirs and what went before them.
			if (fScreenWaiters > 0 && fUnsyncedPixels) {
				XSync(fDisplay, False);
				fUnsyncedPixels = false;
			}
			_PixelsSent(painted);
		}
		_TouchNewImages();
		struct pollfd fds[2] = {{connection, POLLIN, 0}, {fWakePipe[0], POLLIN, 0}};
		// Painting is gathered for a frame's time; a window's first frame
		// goes at once.
		if (poll(fds, 2, 1000) > 0 && (fds[1].revents & POLLIN) != 0) {
			char buffer[64];
			ssize_t got = read(fWakePipe[0], buffer, sizeof(buffer));
			(void)got;
			if (!fFirstFrame.exchange(false))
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



ServerImage::~ServerImage()
{
	if (image == NULL)
		return;
	if (segment.shmaddr != NULL) {
		// The server lets go of the segment once it has done what it was
		// asked before; it was marked to go away when both sides have.
		XShmDetach(display, &segment);
		XFlush(display);
		shmdt(segment.shmaddr);
		// Not for free().
		image->data = NULL;
	}
	XDestroyImage(image);
}


bool
X11Display::_ServerReadsSegment(const ServerImage& made)
{
	// A server that cannot attach the segment says so; one that lives in
	// another IPC namespace (another container, another machine) may
	// attach a segment of its own by the same number instead, and would
	// show that memory in our windows. Random pixels written here must
	// come back, read from the segment by the server, through the socket.
	XImage* image = made.image;
	uint32 marks[kCheckMarks];
	if (getrandom(marks, sizeof(marks), 0) != (ssize_t)sizeof(marks))
		return false;
	memcpy(image->data, marks, sizeof(marks));
	Pixmap scratch = XCreatePixmap(fDisplay, RootWindow(fDisplay, fScreen),
		kCheckMarks, 1, DefaultDepth(fDisplay, fScreen));
	XShmPutImage(fDisplay, scratch, DefaultGC(fDisplay, fScreen), image, 0,
		0, 0, 0, kCheckMarks, 1, False);
	XImage* back = XGetImage(fDisplay, scratch, 0, 0, kCheckMarks, 1,
		AllPlanes, ZPixmap);
	XFreePixmap(fDisplay, scratch);
	if (back == NULL)
		return false;
	Visual* visual = DefaultVisual(fDisplay, fScreen);
	unsigned long mask = visual->red_mask | visual->green_mask
		| visual->blue_mask;
	bool same = !sSharedMemoryFailed;
	for (int x = 0; x < kCheckMarks && same; x++) {
		same = (XGetPixel(image, x, 0) & mask)
			== (XGetPixel(back, x, 0) & mask);
	}
	XDestroyImage(back);
	return same;
}


std::shared_ptr<ServerImage>
X11Display::_MakeImage(int32 width, int32 height, bool share)
{
	auto made = std::make_shared<ServerImage>(fDisplay);
	Visual* visual = DefaultVisual(fDisplay, fScreen);
	int depth = DefaultDepth(fDisplay, fScreen);
	// The first shared image is checked (_ServerReadsSegment()): one too
	// narrow for that waits for the next.
	if (share && fSharedMemory
		&& (fSharedMemoryChecked || width >= kCheckMarks)) {
		XImage* image = XShmCreateImage(fDisplay, visual, depth, ZPixmap, NULL,
			&made->segment, width, height);
		if (image != NULL && image->bits_per_pixel == 32) {
			made->segment.shmid = shmget(IPC_PRIVATE,
				(size_t)image->bytes_per_line * height, IPC_CREAT | 0600);
			void* address = made->segment.shmid >= 0
				? shmat(made->segment.shmid, NULL, 0) : (void*)-1;
			if (made->segment.shmid >= 0) {
				// Gone once both sides let go of it.
				shmctl(made->segment.shmid, IPC_RMID, NULL);
			}
			if (address != (void*)-1) {
#ifdef MADV_POPULATE_WRITE
				// Its pages are all written soon: in place at once rather
				// than a fault at a time.
				madvise(address, (size_t)image->bytes_per_line * height,
					MADV_POPULATE_WRITE);
#endif
				// Whether the server could attach a later one is known
				// after the first images were put (_PutPendingImages()).
				made->segment.shmaddr = image->data = (char*)address;
				made->segment.readOnly = True;
				XShmAttach(fDisplay, &made->segment);
				made->image = image;
				if (!fSharedMemoryChecked) {
					fSharedMemoryChecked = true;
					if (!_ServerReadsSegment(*made)) {
						// Detached again as it goes; the pixels go through
						// the socket from now on.
						fSharedMemory = false;
						made.reset();
						return _MakeImage(width, height, false);
					}
				}
				// The server's first reading of each page of a new segment
				// costs far more than copying the pixels: it reads one
				// pixel of every page now, while the window draws, rather
				// than when the window's first frame is to show.
				int32 pixelsPerPage = (int32)(sysconf(_SC_PAGESIZE) / 4);
				Pixmap scratch = XCreatePixmap(fDisplay,
					RootWindow(fDisplay, fScreen), 1, height, depth);
				for (int32 x = 0; x < width; x += pixelsPerPage) {
					XShmPutImage(fDisplay, scratch,
						DefaultGC(fDisplay, fScreen), image, x, 0, 0, 0, 1,
						height, False);
				}
				XFreePixmap(fDisplay, scratch);
				made->shared = true;
				return made;
			}
		}
		if (image != NULL)
			XDestroyImage(image);
		// No segment to be had: the pixels go through the socket.
		fSharedMemory = false;
	}
	// XDestroyImage frees the data with free().
	char* data = (char*)malloc((size_t)width * height * 4);
	if (data == NULL)
		return nullptr;
	made->image = XCreateImage(fDisplay, visual, depth, ZPixmap, 0, data,
		width, height, 32, width * 4);
	if (made->image == NULL) {
		free(data);
		return nullptr;
	}
	made->image->byte_order = LSBFirst;
	return made;
}



void
X11Display::_SyncSharedImages()
{
	// The server has read the shared pixels once it answers: they may be
	// drawn over for the next frame.
	XSync(fDisplay, False);
	fUnsyncedPixels = false;
	if (!sSharedMemoryFailed)
		return;
	// It could not attach our segments (it runs on another machine, say):
	// these pixels, and all from now on, go through the socket.
	fSharedMemory = false;
	for (PendingImage& pending : fPendingImages) {
		if (pending.image->shared) {
			pending.image->shared = false;
			_PutImage(pending);
		}
	}
	_SendRequests();
}


void
X11Display::_SendRequests()
{
	// A window waiting for its pixels is told they are on the screen only
	// after the server has answered (_EventLoop()).
	XFlush(fDisplay);
	fUnsyncedPixels = true;
}

}
