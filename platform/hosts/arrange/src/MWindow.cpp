/*
 * Takes its size limits from its first child that is an MView and lets that view fill it. Show
 * fits a hidden window before it appears, ReLayout does so on request, and FrameResized only lays
 * out again within the limits already set.
 */
#include <MWindow.h>

#include <Autolock.h>
#include <MView.h>
#include <View.h>

#include <algorithm>

#include "Limits.h"

using namespace BPrivate::arrange;


MWindow::MWindow(BRect frame, const char* title, window_type type,
	uint32 flags, uint32 workspaces)
	:
	BWindow(frame, title, type, flags, workspaces)
{
}


MWindow::~MWindow()
{
}


MView*
MWindow::_Root() const
{
	for (int32 i = 0; i < CountChildren(); i++) {
		MView* view = dynamic_cast<MView*>(ChildAt(i));
		if (view != NULL)
			return view;
	}
	return NULL;
}


void
MWindow::_Fit()
{
	MView* root = _Root();
	if (root == NULL)
		return;
	minimax limits = root->layoutprefs();
	// Layout sizes count pixels, while a window's width is one less: 100 pixels become 99.
	SetSizeLimits(limits.mini.x - 1, limits.maxi.x - 1, limits.mini.y - 1,
		limits.maxi.y - 1);
	BRect bounds = Bounds();
	float width = std::clamp(bounds.Width(), limits.mini.x - 1,
		limits.maxi.x - 1);
	float height = std::clamp(bounds.Height(), limits.mini.y - 1,
		limits.maxi.y - 1);
	// The resize reaches FrameResized later; lay out for the new size now
	ResizeTo(width, height);
	root->layout(Bounds());
}


void
MWindow::Show()
{
	{
		// The views need the window's lock, which is let go before BWindow::Show. ReLayout takes
		// none, so its caller must hold it.
		BAutolock locker(this);
		if (IsHidden())
			_Fit();
	}
	BWindow::Show();
}


void
MWindow::ReLayout()
{
	_Fit();
}


void
MWindow::MessageReceived(BMessage* message)
{
	BWindow::MessageReceived(message);
}


void
MWindow::FrameResized(float width, float height)
{
	MView* root = _Root();
	if (root != NULL)
		root->layout(Bounds());
	BWindow::FrameResized(width, height);
}
