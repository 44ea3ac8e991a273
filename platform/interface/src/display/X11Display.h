// The X11 display: each shown window is a real X window of its frame,
// painted from the window's buffer; pointer and keyboard input from the X
// server become the platform's messages. Its parts: X11Display.cpp (the
// connection and the event loop), X11DisplayWindows.cpp (the X windows,
// their hints, levels and shapes), X11DisplayPainting.cpp (sending the
// buffers and the overlays to the server), X11DisplayInput.cpp (the
// server's events, pointer and keyboard).
#ifndef _VX_X11_DISPLAY_H
#define _VX_X11_DISPLAY_H

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "display/Display.h"
#include "display/WindowFrame.h"
#include "engine/Surface.h"

namespace BPrivate {

// Pixels made here for the server to put on the screen, kept from one frame
// to the next: in memory the server shares (MIT-SHM) where it can, so
// that they are not copied through the socket; else sent through it.
struct ServerImage {
	ServerImage(::Display* display) : display(display) {}
	~ServerImage();

	ServerImage(const ServerImage&) = delete;
	ServerImage& operator=(const ServerImage&) = delete;

	uint8* Bits() const { return (uint8*)image->data; }
	int32 BytesPerRow() const { return image->bytes_per_line; }
	int32 Width() const { return image->width; }
	int32 Height() const { return image->height; }

	::Display* display;
	XImage* image = NULL;
	// The server reads the pixels from the segment: they are put with
	// XShmPutImage().
	bool shared = false;
	XShmSegmentInfo segment = {};
};


struct NativeWindow {
	::Window window = 0;
	bool mapped = false;
	// The server has mapped it (a window manager may take a while): only
	// then can it take the keyboard.
	bool viewable = false;
	// Without a window manager the display draws the frame itself: the X
	// window holds the frame, the content lies at an offset in it.
	bool framed = false;
	// The window has drawn since it was made: until then its buffer holds
	// nothing worth sending, and its first frame is sent whole.
	bool drawn = false;
	// The X window's pixels as last sent, of its size.
	std::shared_ptr<ServerImage> image;
};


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
	bool _SendsPixels() const override { return true; }

private:
	static int32 _EventThread(void* data);
	void _EventLoop();
	void _HandleEvent(XEvent& event);
	DisplayWindow* _Find(::Window window);
	NativeWindow* _Native(DisplayWindow* window);
	void _Create(DisplayWindow* window);
	void _Paint(DisplayWindow* window, bool all);
	void _TouchNewImages();
	// Makes the images of the windows in fToPrepare.
	void _PrepareImages();
	void _PutPixels(DisplayWindow* window,
		const std::shared_ptr<ServerImage>& image, const Surface& surface,
		clipping_rect r, const WindowFrame* frame, int32 offsetX,
		int32 offsetY);
	// Whether the server reads the segment of this image, just attached,
	// as ours.
	bool _ServerReadsSegment(const ServerImage& image);
	// An image of that size, shared with the server when it can be;
	// NULL when there is no memory for it.
	std::shared_ptr<ServerImage> _MakeImage(int32 width, int32 height,
		bool share);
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

	// A part of an image made with the display locked, put on the screen
	// after the lock is let go, the overlays composed into it on the way.
	struct PendingImage {
		::Window target = 0;
		std::shared_ptr<ServerImage> image;
		int32 sourceX = 0;			// the part of the image
		int32 sourceY = 0;
		int32 width = 0;
		int32 height = 0;
		int32 x = 0;				// where in the target
		int32 y = 0;
		// The part of the image the overlays show in, and the screen point
		// of its first pixel; none when composeWidth is 0.
		int32 composeLeft = 0;
		int32 composeTop = 0;
		int32 composeWidth = 0;
		int32 composeHeight = 0;
		BPoint origin;
	};
	// Composes and sends the images made meanwhile; without fLock.
	void _PutPendingImages(const ScreenOverlays& overlays);
	void _PutImage(const PendingImage& pending);
	// Waits until the server has read the shared images put; where it
	// could not attach their memory, sends them through the socket.
	void _SyncSharedImages();
	// Sends what was asked of the server, without waiting for it.
	void _SendRequests();

	::Display* fDisplay;
	int fScreen;
	// The server takes images in shared memory: it has the extension, and
	// has not failed to attach a segment of ours (as one on another
	// machine or in another IPC namespace does).
	bool fSharedMemory;
	// Whether the server was seen to read the first segment as ours
	// (_ServerReadsSegment()).
	bool fSharedMemoryChecked;
	// The server can shape windows (asked once, when the display is made,
	// so that making a window waits for no answer).
	bool fShapes;
	// Pixels were sent through the socket since the server last answered:
	// it may not have drawn them yet (a large image goes in several
	// requests).
	bool fUnsyncedPixels;
	// Made by _Paint() and _PaintDesktopOverlays() in the display's
	// thread, sent by it.
	std::vector<PendingImage> fPendingImages;
	// Images made for windows that have not drawn yet, to be written once
	// with the display unlocked.
	std::vector<std::shared_ptr<ServerImage>> fNewImages;
	// Borderless windows not shown yet whose size changed, and the images
	// made for them at that size ahead of their first frame.
	std::set<DisplayWindow*> fToPrepare;
	std::map<DisplayWindow*, std::shared_ptr<ServerImage>> fPreparedImages;
	// The atoms the display uses, interned together when it is made.
	enum {
		kAtomProtocols,
		kAtomDeleteWindow,
		kAtomManagerSelection,
		kAtomStackLevel,
		kAtomUTF8String,
		kAtomName,
		kAtomWindowType,
		kAtomTypeNormal,
		kAtomTypeDesktop,
		kAtomTypeDialog,
		kAtomTypeUtility,
		kAtomState,
		kAtomStateModal,
		kAtomStateAbove,
		kAtomStateBelow,
		kAtomMotifHints,
		kAtomCount
	};
	Atom fAtoms[kAtomCount];
	Atom fDeleteAtom;
	Atom fManagerSelection;
	Atom fLevelAtom;
	int fWakePipe[2];
	thread_id fThread;
	bool fQuitting;
	std::set<DisplayWindow*> fDirty;
	// Windows to paint whole, for the overlays over them or for their
	// first frame; the desktop too.
	std::set<DisplayWindow*> fOverlaid;
	bool fDesktopOverlaid;
	bool fDesktopCleared;
	// A window's first frame waits to be sent, or a window's image to be
	// readied: not gathered with others.
	std::atomic<bool> fFirstFrame;
	Cursor fBlankCursor;
	bool fCursorHidden;
	// The request that last gave one of our windows the keyboard: focus
	// events from before it tell of a state that is gone.
	unsigned long fFocusSerial;
};

}

#endif
