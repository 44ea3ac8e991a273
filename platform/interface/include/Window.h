// A window: a looper with a thread of its own that owns a tree of views,
// draws them into its buffer and hands them the input aimed at them. The
// frame is the content area in screen coordinates.
#ifndef _WINDOW_H
#define _WINDOW_H

#include <atomic>
#include <memory>
#include <vector>

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>
#include <Region.h>

class BBitmap;
class BButton;
class BMessage;
class BPicture;
class BView;

namespace BPrivate {
class WindowAccess;
class WindowBuffer;
struct DisplayWindow;
class ViewRoot;
}

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspaces = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags,
		uint32 workspaces = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	// Hooks
	virtual void Quit();
	virtual bool QuitRequested();
	virtual void DispatchMessage(BMessage* message, BHandler* target);
	virtual void MessageReceived(BMessage* message);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WorkspacesChanged(uint32 oldWorkspaces, uint32 newWorkspaces);
	virtual void WorkspaceActivated(int32 workspace, bool state);
	virtual void WindowActivated(bool active);
	virtual void ScreenChanged(BRect screenSize, color_space depth);
	virtual void MenusBeginning();
	virtual void MenusEnded();
	virtual void Zoom(BPoint origin, float width, float height);
	virtual void Minimize(bool minimize);

	virtual thread_id Run();
	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	bool IsMinimized() const;
	void Activate(bool active = true);
	bool IsActive() const;
	bool IsFront() const;

	// Views
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* FindView(BPoint point) const;
	BView* CurrentFocus() const;
	BView* LastMouseMovedView() const;

	// Geometry
	BRect Frame() const;
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dw, float dh);
	void Zoom();
	void SetSizeLimits(float minWidth, float maxWidth, float minHeight,
		float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
		float* maxHeight);
	BPoint ConvertToScreen(BPoint point) const;
	BRect ConvertToScreen(BRect rect) const;
	BPoint ConvertFromScreen(BPoint point) const;
	BRect ConvertFromScreen(BRect rect) const;

	// Look, feel, flags, workspaces
	const char* Title() const;
	void SetTitle(const char* title);
	window_type Type() const;
	status_t SetType(window_type type);
	status_t SetLook(window_look look);
	window_look Look() const;
	status_t SetFeel(window_feel feel);
	window_feel Feel() const;
	status_t SetFlags(uint32 flags);
	uint32 Flags() const;
	void SetWorkspaces(uint32 workspaces);
	uint32 Workspaces() const;

	// Input
	void SetPulseRate(bigtime_t rate);
	bigtime_t PulseRate() const;
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message,
		BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);
	// Enter in the window presses the default button (NULL: none). Defined
	// with the controls, which know BButton; they keep the view through
	// _SetDefaultButtonView().
	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;
	bool NeedsUpdate() const;
	void UpdateIfNeeded();
	void DisableUpdates();
	void EnableUpdates();
	void BeginViewTransaction();
	void EndViewTransaction();
	void Flush() const;
	void Sync() const;

	// The window's visible and clickable shape becomes the pixels the
	// picture paints (offset in window coordinates); the window keeps a copy.
	status_t ClipWindowToPicture(BPicture* picture, BPoint offset,
		uint32 options);

	// Private: the view the controls treat as the default button.
	void _SetDefaultButtonView(BView* view);
	BView* _DefaultButtonView() const { return fDefaultButton; }

private:
	friend class BView;
	friend class BBitmap;
	friend class BPrivate::WindowAccess;

	struct Shortcut {
		uint32 key;
		uint32 modifiers;
		std::unique_ptr<BMessage> message;
		BHandler* target;
	};

	// A window that only holds a bitmap's views: never shown, no thread.
	BWindow(BRect frame, uint8* bits, int32 bytesPerRow, BBitmap* bitmap);
	void _Init(BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags, uint32 workspaces);
	void _AddDefaultShortcuts();
	void _Invalidate(const BRegion& region);
	void _UpdateNow();
	void _BufferChanged();
	void _DrawView(BView* view, const BRegion& update);
	void _HandleMouse(BMessage* message);
	void _HandleKey(BMessage* message);
	void _HandlePulse();
	void _PulseAll(BView* view);
	bool _HandleShortcut(BMessage* message);
	void _SetFocus(BView* view);
	void _NavigateFocus(BView* from, bool backward);
	void _JumpFocusGroup(BView* from, bool backward);
	void _ViewHidden(BView* view);
	void _ViewRemoved(BView* view);
	// A view's overlay was set or cleared; the display learns where
	// overlays show.
	void _OverlaysChanged(BView* view);
	void _PublishOverlays();
	void _FrameChanged(BRect oldFrame);
	void _StartPulsing();
	void _StopPulsing();
	static int32 _PulseThread(void* data);
	BView* _ViewAt(BView* view, BPoint point) const;
	void _SendMouseMoved(BView* view, BPoint windowPoint, uint32 transit,
		const BMessage* dragMessage);

	char* fTitle;
	BRect fFrame;
	// Where a zoomed window goes back to.
	BRect fUnzoomedFrame;
	window_type fType;
	window_look fLook;
	window_feel fFeel;
	uint32 fFlags;
	uint32 fWorkspaces;
	int32 fShowLevel;
	bool fMinimized;
	bool fActive;
	bool fOffscreen;
	BBitmap* fBitmap;
	BView* fTopView;
	BView* fFocus;
	BView* fDefaultButton;
	BView* fLastMouseMoved;
	BView* fMouseTracking;
	uint32 fLastButtons;
	BPoint fLastScreenPoint;
	bigtime_t fPulseRate;
	thread_id fPulseThread;
	sem_id fPulseSem;
	std::atomic<bool> fPulsePending;
	std::atomic<bool> fPulseQuit;
	bool fRunCalled;
	bool fUpdatePending;
	int32 fUpdatesDisabled;
	BRegion fPendingUpdate;
	bool fInUpdate;
	BRegion fCurrentUpdate;
	float fMinWidth, fMaxWidth, fMinHeight, fMaxHeight;
	std::vector<Shortcut> fShortcuts;
	std::vector<BView*> fOverlayViews;
	std::unique_ptr<BPrivate::WindowBuffer> fBuffer;
	BPrivate::DisplayWindow* fDisplayWindow;
};

#endif
