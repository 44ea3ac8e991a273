// The screen the windows show on: their order, workspaces, the pointer and
// keyboard, and where input goes. The base class is the headless display
// (everything off screen; input comes from the test API); the X11 display
// adds real windows and real input.
#ifndef _VX_DISPLAY_H
#define _VX_DISPLAY_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <InterfaceDefs.h>
#include <Message.h>
#include <Region.h>

#include "display/WindowFrame.h"
#include "overlay/OverlayBuffer.h"

class BWindow;

namespace BPrivate {

class WindowBuffer;

// An overlay a view of the window shows.
struct DisplayOverlay {
	std::shared_ptr<OverlayBuffer> buffer;
	BRect source;			// in the bitmap's pixels
	BRect destination;		// window coordinates
	BRegion clip;			// window coordinates
	rgb_color key;
	uint32 options = 0;
};

// An overlay on the screen, taken with the display locked and composed
// without the lock.
struct ScreenOverlay {
	std::shared_ptr<OverlayBuffer> buffer;
	BRect source;
	BRect destination;		// screen coordinates
	BRegion clip;			// screen coordinates
	rgb_color key;
	uint32 options = 0;
};
typedef std::vector<ScreenOverlay> ScreenOverlays;

struct DisplayWindow {
	BWindow* window = nullptr;
	WindowBuffer* buffer = nullptr;
	BRect frame;
	bool shown = false;
	uint32 workspaces = 0;
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	uint32 flags = 0;
	std::string title;
	uint64 raise = 0;
	// The window got a press whose last button is not up yet: its moves
	// and releases still reach it, whatever showed since.
	bool pressed = false;
	void* native = nullptr;
	// Minimized windows are not shown, but their overlays are.
	bool minimized = false;
	std::vector<DisplayOverlay> overlays;
	// Flush() calls so far, and how many of them a display that sends the
	// pixels itself has sent.
	uint64 flushes = 0;
	uint64 sentFlushes = 0;
};

class Display {
public:
	// The display of this program, made on first use: X11 when DISPLAY is
	// set and VORNIX_HEADLESS is not, headless otherwise.
	static Display* Get();
	// Makes the program's display headless with this screen (before any
	// window exists; later calls only change the size and workspaces).
	static void UseHeadless(int32 width, int32 height, int32 workspaces);
	// The display, if one has been made.
	static Display* IfMade();

	Display(int32 width, int32 height, int32 workspaces);
	virtual ~Display();

	virtual bool IsHeadless() const { return true; }

	// Windows; each call is made with the window locked.
	DisplayWindow* AddWindow(BWindow* window, WindowBuffer* buffer,
		BRect frame, window_look look, window_feel feel, uint32 flags,
		uint32 workspaces, const char* title);
	void RemoveWindow(DisplayWindow* window);
	void SetShown(DisplayWindow* window, bool shown, bool activate);
	void SetFrame(DisplayWindow* window, BRect frame);
	void SetLook(DisplayWindow* window, window_look look, window_feel feel,
		uint32 flags);
	void SetWorkspaces(DisplayWindow* window, uint32 workspaces);
	void SetTitle(DisplayWindow* window, const char* title);
	void Activate(DisplayWindow* window, bool active);
	bool IsActive(DisplayWindow* window);
	bool IsFront(DisplayWindow* window);
	void ShapeChanged(DisplayWindow* window);
	// The window's buffer has new pixels.
	void Flush(DisplayWindow* window);
	// Runs flush (which flushes the window's buffer) and returns once the
	// pixels the buffer then had are on the screen, or the time ran out;
	// at once where the screen shows the buffers themselves. The wait is
	// known before the flush, so that whatever sends those pixels also
	// waits for the screen to have them.
	void WaitForScreen(DisplayWindow* window, bigtime_t timeout,
		const std::function<void()>& flush);
	// The window's overlays, replacing what it had.
	void SetOverlays(DisplayWindow* window,
		std::vector<DisplayOverlay> overlays);
	void SetMinimized(DisplayWindow* window, bool minimized);
	// A new frame is in an overlay's memory.
	void OverlayChanged(area_id area);

	// Screen and workspaces.
	BRect Frame();
	int32 CountWorkspaces();
	void SetWorkspaceCount(int32 count);
	int32 CurrentWorkspace();
	void ActivateWorkspace(int32 workspace);
	rgb_color DesktopColor(int32 workspace);
	void SetDesktopColor(rgb_color color, int32 workspace);

	// Pointer and keyboard.
	BPoint Pointer();
	uint32 Buttons();
	// Both read at one moment: a pointer from before a release paired with
	// the buttons from after it would put the release in the wrong place.
	virtual void GetPointer(BPoint* where, uint32* buttons);
	virtual uint32 Modifiers();
	virtual void SetKeyboardLocks(uint32 locks);
	void GetKeyInfo(key_info* info);

	// Input from the test API (screen coordinates).
	void InjectMouse(BPoint where, uint32 buttons);
	void InjectKey(bool down, uint32 key, const char* bytes, uint32 modifiers);
	void InjectDrop(BMessage* message, BPoint where);
	// The pointer holds the message at offset from the dragged image's corner.
	void StartDrag(BMessage* message, BPoint offset);

	// Windows front to back on the current workspace, shown ones only.
	std::vector<BWindow*> Windows();
	// Calls the function for every shown window, with the display locked
	// (no window goes away meanwhile).
	void ForEachShown(const std::function<void(BWindow*)>& call);
	bool HasWindow(BWindow* window);
	// The screen as a person would see it: desktop colour and windows in
	// their frames.
	std::vector<uint8> ComposeScreen(int32* width, int32* height);
	// The window's frame as this display shows it (none where a window
	// manager draws it).
	WindowFrame FrameFor(DisplayWindow* window);
	// How far the frames of windows of this look reach beyond them, where
	// this display or a window manager draws them.
	virtual void GetFrameInsets(window_look look, uint32 flags, float* left,
		float* top, float* right, float* bottom);

protected:
	// Hooks for a display with real windows; called with fLock held.
	virtual void _Shown(DisplayWindow*) {}
	virtual void _Hidden(DisplayWindow*) {}
	virtual void _Removed(DisplayWindow*) {}
	virtual void _FrameChanged(DisplayWindow*) {}
	virtual void _LookChanged(DisplayWindow*) {}
	virtual void _Restacked() {}
	virtual void _Shaped(DisplayWindow*) {}
	virtual void _Flushed(DisplayWindow*) {}
	virtual void _Activated(DisplayWindow*) {}
	virtual void _WorkspaceChanged() {}
	virtual void _TitleChanged(DisplayWindow*) {}
	// Overlays came, went, moved (all) or have a new frame (area).
	virtual void _OverlaysChanged() {}
	virtual void _OverlayFrame(area_id) {}

	// Whether this display draws the window's frame itself.
	virtual bool _DrawsFrame(const DisplayWindow*) { return true; }
	// Whether the screen gets the windows' pixels only when this display
	// sends them, as it tells with _PixelsSent().
	virtual bool _SendsPixels() const { return false; }
	// The windows' flushes up to these have reached the screen.
	typedef std::vector<std::pair<DisplayWindow*, uint64>> SentFlushes;
	void _PixelsSent(const SentFlushes& sent);
	// The frame's look changed (activation, title, look).
	virtual void _FrameLookChanged(DisplayWindow*) {}
	WindowFrame _FrameOf(const DisplayWindow* window);
	// Pressing, dragging and releasing the pointer on a window's frame:
	// the tab moves, the corner resizes, the boxes close and zoom. A press
	// returns whether the frame took it.
	bool _FramePress(DisplayWindow* window, BPoint where);
	bool _FrameDrag(BPoint where);
	bool _FrameRelease(BPoint where);
	// Moves the window to a new left top, as a drag of its tab does.
	void _MoveByFrame(DisplayWindow* window, BPoint leftTop);

	// Whether the window's overlays are on the screen.
	bool _ShowsOverlays(const DisplayWindow* window) const;
	// The screen as ComposeScreen() gives it, without the overlays; fLock
	// held.
	std::vector<uint8> _ComposeWindows(int32* width, int32* height);
	// The overlays on the screen, front to back; fLock held.
	ScreenOverlays _OverlaysOnScreen();
	// Paints overlays over a part of the screen image (32-bit B, G, R, A)
	// whose first pixel is the screen point origin. Needs no lock: a
	// producer's next frame and the windows' drawing do not wait for it.
	static void _ComposeOverlays(const ScreenOverlays& overlays,
		uint8* target, int32 bytesPerRow, int32 width, int32 height,
		BPoint origin);

	// Sends an input message to a window; fLock held.
	void _Post(DisplayWindow* window, BMessage* message);
	void _PostMouse(DisplayWindow* window, uint32 what, BPoint screen,
		uint32 buttons, uint32 modifiers, int32 clicks, uint32 transit);
	// rawChar is the key's character without the modifiers' mapping; 0
	// takes the first byte.
	void _PostKey(DisplayWindow* window, bool down, uint32 key,
		const char* bytes, uint32 modifiers, uint32 rawChar = 0);
	// A press of the buttons pressed at where: counts it into a multiple
	// click (fClicks), and the first press of the buttons brings the
	// window forward and makes it active, unless it avoids that.
	void _Press(DisplayWindow* window, BPoint where, uint32 pressed,
		bool first);
	void _SetActive(DisplayWindow* window);
	void _Raise(DisplayWindow* window);
	bool _OnCurrentWorkspace(const DisplayWindow* window) const;
	// The workspace's colour as the root keeps it; fLock held.
	rgb_color _DesktopColorOf(int32 workspace);
	// The front window of modal-application feel that takes the input of
	// this one (the program's windows below that level) while it shows;
	// none when the window takes its own input.
	DisplayWindow* _ModalOver(const DisplayWindow* window);
	// Where input meant for the window goes: to it, or to the modal
	// window that takes its input.
	DisplayWindow* _InputTarget(DisplayWindow* window);
	// A press on a window a modal window blocks: the modal window comes
	// to the front and takes the focus instead. True when it was blocked.
	bool _BlockedPress(DisplayWindow* window);
	// The shown window at a screen point, its frame included.
	DisplayWindow* _WindowAt(BPoint where);
	std::vector<DisplayWindow*> _Ordered();

	std::recursive_mutex fLock;
	// Signalled when pixels reached the screen (_PixelsSent()); how many
	// threads wait for it.
	std::condition_variable_any fPixelsSent;
	std::atomic<int32> fScreenWaiters;
	std::vector<DisplayWindow*> fWindows;
	int32 fWidth;
	int32 fHeight;
	int32 fWorkspaceCount;
	int32 fCurrentWorkspace;
	rgb_color fDesktopColors[32];
	DisplayWindow* fActive;
	DisplayWindow* fCapture;
	DisplayWindow* fUnder;
	BPoint fPointer;
	uint32 fButtons;
	uint32 fModifiers;
	uint32 fLocks;
	uint64 fRaiseCounter;
	bigtime_t fLastClickTime;
	BPoint fLastClickPoint;
	uint32 fLastClickButtons;
	int32 fClicks;
	std::unique_ptr<BMessage> fDrag;
	BPoint fDragOffset;
	// A press on a window's frame, followed until the buttons go up.
	struct FrameAction {
		DisplayWindow* window = nullptr;
		frame_part part = kFrameNone;
		BPoint start;
		BRect startFrame;
	} fFrameAction;
};

}

#endif
