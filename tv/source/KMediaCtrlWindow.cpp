/*
 * Shows the controls of one media node and replaces them when its parameter web changes. The
 * caller supplies the first view; later ones come from _RebuildView, which gets the web from the
 * roster and a view from the media theme. On closing, the target is told before the window goes,
 * and the destructor ends the watch.
 */
#include "KMediaCtrlWindow.h"

#include <MediaRoster.h>
#include <Message.h>
#include <MediaTheme.h>
#include <ParameterWeb.h>
#include <TabView.h>

#include "constants.h"


KMediaCtrlWindow::KMediaCtrlWindow(const BRect& frame, BLooper* target,
	BView* view, media_node node)
	:
	BWindow(frame, "Video Controls", B_TITLED_WINDOW,
		B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE),
	mTarget(target),
	mView(view),
	mNode(node)
{
	if (mView != NULL)
		AddChild(mView);
}


KMediaCtrlWindow::~KMediaCtrlWindow()
{
	// CurrentRoster, unlike Roster, does not create a roster when there is none.
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster != NULL)
		roster->StopWatching(BMessenger(this), mNode, B_MEDIA_WEB_CHANGED);
}


bool
KMediaCtrlWindow::QuitRequested()
{
	mTarget.SendMessage(kMsgControlsQuit);
	return true;
}


void
KMediaCtrlWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_MEDIA_WEB_CHANGED:
			_RebuildView();
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


void
KMediaCtrlWindow::_RebuildView()
{
	// Read before the old view is deleted; -1 means there was no tab view.
	int32 tab = -1;
	if (BTabView* tabView = dynamic_cast<BTabView*>(mView))
		tab = tabView->Selection();

	if (mView != NULL) {
		RemoveChild(mView);
		delete mView;
		mView = NULL;
	}

	BMediaRoster* roster = BMediaRoster::Roster();
	if (roster == NULL)
		return;
	BParameterWeb* web = NULL;
	if (roster->GetParameterWebFor(mNode, &web) != B_OK || web == NULL)
		return;

	mView = BMediaTheme::ViewFor(web, NULL, NULL);
	if (mView == NULL)
		return;
	AddChild(mView);

	// A new tab view starts on its first tab.
	if (BTabView* tabView = dynamic_cast<BTabView*>(mView)) {
		if (tab >= 1)
			tabView->Select(tab);
	}
}
