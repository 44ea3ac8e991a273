/*
 * Switches one window between its normal, full-screen, floating, all-workspaces and
 * desktop-background states. Menu choices arrive in MessageReceived, while the platform's hooks
 * for zooming, minimizing and activation bring the other changes. Full screen and background mode
 * both keep the frame to return to in mSavedFrame, so it must be stored before the window is
 * fitted to the screen. A held mBackground, not the flag, tells the hooks that the desktop is
 * still to be put back. The consumer may be NULL and is not deleted here.
 */
#include "HTVWindow.h"

#include <Application.h>
#include <Message.h>
#include <Screen.h>

#include "HTVConsumer.h"
#include "HTVView.h"
#include "KBackground.h"
#include "KUtility.h"
#include "constants.h"

namespace {

// In microseconds: one pulse every 2.5 seconds. A pointer is therefore hidden 2.5 to 5 seconds
// after it comes to rest, as two pulses must find it in the same place.
const bigtime_t kPulseRate = 2500000;
const float kDefaultWidth = 640;
const float kDefaultHeight = 480;

}	// namespace


HTVWindow::HTVWindow(HTVConsumer* consumer, BRect frame, const char* title,
	uint32 workspaces)
	:
	BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		B_ASYNCHRONOUS_CONTROLS | B_QUIT_ON_WINDOW_CLOSE, workspaces),
	mConsumer(consumer),
	mView(NULL),
	mSavedFrame(frame),
	mFullScreen(false),
	mAllWorkspaces(false),
	mBackgroundMode(false)
{
	mView = new HTVView(Bounds(), "Overlay View", B_FOLLOW_ALL_SIDES,
		B_PULSE_NEEDED);
	AddChild(mView);
	// The Command key is implied, so no modifiers need naming; the message reaches Zoom through
	// the window itself.
	AddShortcut('F', 0, new BMessage(B_ZOOM));
	SetPulseRate(kPulseRate);
}


HTVWindow::~HTVWindow()
{
	// The desktop comes back whichever way the window ends.
	_LeaveBackgroundMode();
}


// Compares frames instead of reading mFullScreen, so a window fitted for background mode counts as
// well.
bool
HTVWindow::IsFullscreen()
{
	return Frame() == BScreen(this).Frame();
}


bool
HTVWindow::IsAlwaysOnTop() const
{
	return Feel() == B_FLOATING_ALL_WINDOW_FEEL;
}


bool
HTVWindow::IsAllWorkspaces() const
{
	return Workspaces() == B_ALL_WORKSPACES;
}


void
HTVWindow::ObscureCursorIfFullscreen(bool knownFullscreen)
{
	if ((IsFront() || IsAlwaysOnTop())
		&& (knownFullscreen || IsFullscreen()))
		be_app->ObscureCursor();
}


void
HTVWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgSize:
			_Resize(message);
			break;
		case kMsgAlwaysOnTop:
			_ToggleAlwaysOnTop();
			break;
		case kMsgAllWorkspaces:
			_ToggleAllWorkspaces();
			break;
		case kMsgBackground:
			_EnterBackgroundMode();
			break;
		case kMsgOpenControls:
		case kMsgControlsQuit:
			// Only the command is passed on, not the message's fields.
			be_app->PostMessage(message->what);
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


bool
HTVWindow::QuitRequested()
{
	return true;
}


// Keeps the centre in place: a frame of (100, 100, 739, 579) resized to 319 by 239 gets left 100 +
// 319.5 - 159.5 = 260 and top 100 + 239.5 - 119.5 = 220.
void
HTVWindow::_Resize(BMessage* message)
{
	BRect current = Frame();
	BRect screen = BScreen(this).Frame();

	float width;
	float height;
	if (message->FindFloat("width", &width) != B_OK)
		width = kDefaultWidth;
	if (message->FindFloat("height", &height) != B_OK)
		height = kDefaultHeight;
	if (width == current.Width() && height == current.Height())
		return;

	// The new size about the centre of the old frame.
	BRect frame(0, 0, width, height);
	frame.OffsetTo(current.left + current.Width() * 0.5f - width * 0.5f,
		current.top + current.Height() * 0.5f - height * 0.5f);

	// Bottom and right come first so that top and left win when the frame is larger than the
	// screen. A width of 719 on a screen from 0 to 639 is first pulled to left -80, then pushed
	// back to 0.
	if (!screen.Contains(frame)) {
		if (frame.bottom > screen.bottom)
			frame.OffsetBy(0, screen.bottom - frame.bottom);
		if (frame.right > screen.right)
			frame.OffsetBy(screen.right - frame.right, 0);
		if (frame.top < screen.top)
			frame.OffsetBy(0, screen.top - frame.top);
		if (frame.left < screen.left)
			frame.OffsetBy(screen.left - frame.left, 0);
		// Keep the title tab on the screen.
		if (frame.left <= screen.left && frame.top <= screen.top)
			frame.OffsetTo(KUtility::StandardWindowLocation());
	}

	Hide();
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	Show();
	// Otherwise the next WorkspaceActivated would fit the window to the screen again.
	mFullScreen = false;
}


void
HTVWindow::_ToggleAlwaysOnTop()
{
	if (IsAlwaysOnTop()) {
		SetLook(B_TITLED_WINDOW_LOOK);
		SetFeel(B_NORMAL_WINDOW_FEEL);
	} else {
		SetLook(B_FLOATING_WINDOW_LOOK);
		SetFeel(B_FLOATING_ALL_WINDOW_FEEL);
	}
}


void
HTVWindow::_ToggleAllWorkspaces()
{
	if (IsAllWorkspaces()) {
		// Workspaces are a bit mask: index 2 becomes 4.
		SetWorkspaces(1u << current_workspace());
		mAllWorkspaces = false;
	} else {
		SetWorkspaces(B_ALL_WORKSPACES);
		mAllWorkspaces = true;
	}
}


void
HTVWindow::_EnterBackgroundMode()
{
	mSavedFrame = Frame();
	SetWorkspaces(B_ALL_WORKSPACES);
	Minimize(true);
	_FitToScreen();
	// A second KBackground would record the key colour as the desktop's own colours, and the real
	// ones would be lost.
	if (mBackground == NULL)
		mBackground.reset(new KBackground(mView->ViewColor()));
	mBackgroundMode = true;
}


void
HTVWindow::_LeaveBackgroundMode()
{
	mBackground.reset();
	mBackgroundMode = false;
}


// The frame is the content area, so the title tab and borders end up outside the screen.
void
HTVWindow::_FitToScreen()
{
	BRect screen = BScreen(this).Frame();
	MoveTo(screen.LeftTop());
	ResizeTo(screen.Width(), screen.Height());
}


void
HTVWindow::_RestoreSavedFrame()
{
	Hide();
	MoveTo(mSavedFrame.LeftTop());
	ResizeTo(mSavedFrame.Width(), mSavedFrame.Height());
	Show();
	mView->Invalidate();
}


void
HTVWindow::Minimize(bool minimize)
{
	BWindow::Minimize(minimize);
	if (minimize) {
		_FitToScreen();
		PostMessage(kMsgAllWorkspaces);
	} else if (mBackground != NULL)
		_LeaveBackgroundMode();
}


// Ignores the proposed position and size and toggles between the full screen and mSavedFrame.
void
HTVWindow::Zoom(BPoint, float, float)
{
	if (IsFullscreen()) {
		Hide();
		MoveTo(mSavedFrame.LeftTop());
		ResizeTo(mSavedFrame.Width(), mSavedFrame.Height());
		Show();
		mView->Invalidate();
		mFullScreen = false;
	} else {
		mSavedFrame = Frame();
		Hide();
		_FitToScreen();
		Show();
		mView->Invalidate();
		ObscureCursorIfFullscreen(true);
		mFullScreen = true;
	}
}


void
HTVWindow::WindowActivated(bool active)
{
	BWindow::WindowActivated(active);
	if (!active || mBackground == NULL)
		return;

	// The user brought the background window back.
	_LeaveBackgroundMode();
	_RestoreSavedFrame();
	if (!mAllWorkspaces) {
		SetWorkspaces(1u << current_workspace());
		mAllWorkspaces = false;
	}
}


// Relies on the two mode flags, since after a change of resolution the old frame no longer equals
// the screen and IsFullscreen would answer false.
void
HTVWindow::WorkspaceActivated(int32, bool active)
{
	if (!active) {
		if (mConsumer != NULL)
			mConsumer->Stop();
		return;
	}

	// The workspace may have another resolution.
	if (mFullScreen || mBackgroundMode)
		_FitToScreen();
	if (mConsumer != NULL)
		mConsumer->Start();
	mView->Invalidate();
	ObscureCursorIfFullscreen();
	// Makes the platform place the overlay anew.
	MoveBy(1, 1);
	MoveBy(-1, -1);
}


void
HTVWindow::WorkspacesChanged(uint32, uint32 newWorkspaces)
{
	// With workspaces 0 and 2 the mask is 5; on workspace 2 the test is 5 & 4, so the window is
	// visible.
	if ((newWorkspaces & (1u << current_workspace())) != 0) {
		if (mConsumer != NULL)
			mConsumer->Start();
		mView->Invalidate();
		ObscureCursorIfFullscreen();
	} else if (mConsumer != NULL)
		mConsumer->Stop();
}


void
HTVWindow::ScreenChanged(BRect, color_space)
{
	if (mConsumer != NULL)
		mConsumer->CreateBufferGroup();
	mView->Invalidate();
}
