#include "MainView.h"

#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <stdio.h>

#include <memory>

#include "ControlPanelSettings.h"
#include "PanelFactory.h"


// A switch shows the panel at once; this thread draws it again once the
// panel has picked up its background.
static const char* const kRefreshThreadName = "Clean this crap up!";
static const int32 kRefreshPriority = 15;
static const bigtime_t kRefreshDelay = 50000;

// The order in which the panels join the view; the switch finds the shown
// panel in this order.
static const int32 kAttachOrder[kPanelCount] = {
	kNetworkPanel, kUserPanel, kDevKitPanel, kDialUpPanel, kSoundPanel
};


View::View(BRect frame, BBitmap* background, BBitmap* pressed,
	BBitmap* selected)
	:
	IBaseView(frame, "", B_FOLLOW_ALL_SIDES, background, pressed, selected),
	fCurrent(-1),
	fRefreshThreads(0)
{
	for (int32 i = 0; i < kPanelCount; i++) {
		fPanels[i] = NULL;
		AddButton(kSideBarButtons[i].frame, kSideBarButtons[i].label);
	}
	BRect bounds = Bounds();
	fPanelFrame = BRect(kPanelLeft, kPanelMargin, bounds.right - kPanelMargin,
		bounds.bottom - kPanelMargin);
}


View::~View()
{
}


void
View::AttachedToWindow()
{
	IBaseView::AttachedToWindow();

	for (int32 i = 0; i < kPanelCount; i++) {
		fPanels[i] = CreatePanel(i, fPanelFrame, Background());
		fPanels[i]->Hide();
	}

	for (int32 index : kAttachOrder) {
		// The user options panel sets its own background when shown.
		if (index == kUserPanel)
			BView::AddChild(fPanels[index]);
		else
			IBaseView::AddChild(fPanels[index]);
	}
	Invalidate();
}


void
View::DetachedFromWindow()
{
	if (!SaveWindowFrame(Window()->Frame()))
		printf("Control Panel: could not save the window frame in %s\n",
			kControlPanelSettingsPath);
}


void
View::Draw(BRect updateRect)
{
	SetHighColor(0, 0, 0, 255);
	StrokeRect(fPanelFrame.InsetByCopy(-1, -1));
	IBaseView::Draw(updateRect);
}


void
View::ButtonPressed(int32 index, const char*)
{
	if (index == fCurrent)
		return;

	if (fCurrent != -1) {
		for (int32 i = 0; BView* child = ChildAt(i); i++) {
			if (!child->IsHidden())
				child->Hide();
		}
	}
	if (index >= 0 && index < kPanelCount && fPanels[index] != NULL)
		fPanels[index]->Show();
	fCurrent = index;

	for (int32 i = 0; BView* child = ChildAt(i); i++) {
		if (!child->IsHidden()) {
			Clean(child);
			break;
		}
	}
}


BView*
View::PanelAt(int32 index) const
{
	if (index < 0 || index >= kPanelCount)
		return NULL;
	return fPanels[index];
}


status_t
View::Clean(BView* panel)
{
	// The thread reaches the panel through a messenger: once the window
	// has gone it finds no target instead of a deleted view.
	std::unique_ptr<BMessenger> target(new BMessenger(panel));
	thread_id thread = spawn_thread(_RefreshThread, kRefreshThreadName,
		kRefreshPriority, target.get());
	if (thread < 0)
		return thread;
	target.release();
	fRefreshThreads++;
	return resume_thread(thread);
}


int32
View::_RefreshThread(void* data)
{
	std::unique_ptr<BMessenger> target((BMessenger*)data);
	snooze(kRefreshDelay);

	if (!target->LockTarget())
		return 0;
	BLooper* looper = NULL;
	BView* panel = dynamic_cast<BView*>(target->Target(&looper));
	if (panel != NULL)
		panel->Invalidate();
	if (looper != NULL)
		looper->Unlock();
	return 0;
}
