/*
 * Drives the viewer from start to quit through application messages. ReadyToRun() makes sure of a
 * media roster and opens the node selection window; a later message names the node, on which the
 * chain is planned, connected and started. Another message opens the controls window, tracked by a
 * pointer together with a messenger that tells whether it is still there. Failures at startup or
 * while building the chain post B_QUIT_REQUESTED, which leads to the teardown in QuitRequested().
 */
#include "HTVApp.h"

#include <Alert.h>
#include <MediaRoster.h>
#include <MediaTheme.h>
#include <Message.h>
#include <MessageFilter.h>
#include <ParameterWeb.h>
#include <ResourceStrings.h>
#include <Roster.h>
#include <String.h>
#include <TypeConstants.h>
#include <View.h>
#include <Window.h>

#include <getopt.h>
#include <stdio.h>

#include "KMediaCtrlWindow.h"
#include "KNodeSelectWindow.h"
#include "KUtility.h"
#include "constants.h"

namespace {

// The nodes go before the application does.
const bigtime_t kQuitDelay = 200000;


// Answers a window's close request by asking the application to quit instead. The window never
// sees the message, so it stays until the application closes it.
filter_result
B_QUIT_REQUESTED_filter(BMessage*, BHandler**, BMessageFilter*)
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return B_SKIP_MESSAGE;
}

}	// namespace


void
ShowVersion()
{
	printf("\n%s %s %s\n\n%s\n", kAppName, kVersion, kLegalNotice,
		kAuthorCredit);
	printf("\n");
	fflush(stdout);
}


HTVApp::HTVApp()
	:
	BApplication(kSignature),
	mTimeSource(media_node::null),
	mReleased(false),
	mControlWindow(NULL),
	mStrings(new BResourceStrings())
{
}


HTVApp::~HTVApp()
{
}


const char*
HTVApp::FindString(int32 id)
{
	const char* string = mStrings->FindString(id);
	return string != NULL ? string : "??";
}


// #pragma mark - Start and arguments


void
HTVApp::ArgvReceived(int32 argc, char** argv)
{
	static const option kOptions[] = {
		{ "version", no_argument, NULL, 'V' },
		{ NULL, 0, NULL, 0 }
	};

	// A fresh scan: the parser keeps its place between calls.
	optind = 0;
	int option;
	// Each option ends in Quit(), an unknown one too, since getopt_long() reports it as '?'. Plain
	// arguments give -1 and the start goes on.
	while ((option = getopt_long(argc, argv, "V", kOptions, NULL)) != -1) {
		if (option == 'V')
			ShowVersion();
		Quit();
	}
}


void
HTVApp::ReadyToRun()
{
	status_t status = B_OK;
	BMediaRoster* roster = BMediaRoster::Roster(&status);
	if (status == B_MEDIA_SYSTEM_FAILURE) {
		BAlert* alert = new BAlert(B_EMPTY_STRING,
			FindString(kStrMediaServerAlert),
			FindString(kStrMediaServerQuit),
			FindString(kStrMediaServerLaunch), NULL, B_WIDTH_FROM_LABEL,
			B_WARNING_ALERT);
		// Go() returns the button's index: 1 is the launch button, and anything else quits.
		if (alert->Go() != 1) {
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
		if (launch_media_server(0) != B_OK) {
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
		status = B_OK;
		roster = BMediaRoster::Roster(&status);
		if (roster == NULL || status != B_OK) {
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
	} else if (roster == NULL || status != B_OK) {
		PostMessage(B_QUIT_REQUESTED);
		return;
	}

	BPoint where = KUtility::StandardWindowLocation();
	KNodeSelectWindow* window = new KNodeSelectWindow(BRect(where, where),
		"Select Node");
	window->Show();
}


void
HTVApp::AboutRequested()
{
	BString text;
	text << kAppName << " " << kVersion << " " << kLegalNotice << "\n\n"
		<< kAuthorCredit;
	BAlert* alert = new BAlert(B_EMPTY_STRING, text.String(), "OK", NULL,
		NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go();
}


// #pragma mark - Messages


void
HTVApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgUseNode:
			_UseNode(message);
			break;
		case kMsgOpenControls:
			_OpenControls();
			break;
		case kMsgControlsQuit:
			mControlWindow = NULL;
			mControlMessenger = BMessenger();
			break;
		case B_SCREEN_CHANGED:
		case B_MEDIA_WILDCARD:
			break;
		default:
			// Relies on the media notification codes lying between these two constants; they are
			// dropped without reaching the base class.
			if (message->what >= B_MEDIA_NODE_CREATED
				&& message->what <= B_MEDIA_FLAVORS_CHANGED)
				break;
			BApplication::MessageReceived(message);
			break;
	}
}


void
HTVApp::_UseNode(BMessage* message)
{
	// One chain per run: the selection window answers once.
	if (!mConnections.empty())
		return;

	// A record of another size is no record of a node.
	const void* data;
	ssize_t size;
	const dormant_node_info* info = NULL;
	if (message->FindData(kDormantNodeInfoField, B_RAW_TYPE, &data, &size)
			== B_OK && size == (ssize_t)sizeof(dormant_node_info))
		info = (const dormant_node_info*)data;

	// info points into the message, so it holds only as long as the message does, and it is NULL
	// when the field is missing or of the wrong size. Get() is called even then and its status
	// decides. Each later step runs only after the one before gave B_OK.
	status_t status = Get(info);
	if (status == B_OK)
		status = Connect();
	if (status == B_OK)
		status = Start();
	if (status != B_OK)
		PostMessage(B_QUIT_REQUESTED);
}


void
HTVApp::_OpenControls()
{
	if (mControlWindow != NULL) {
		// The pointer may be stale, so it is not used until the messenger has locked the window's
		// looper. LockTarget() fails when the window is gone; on success the lock keeps it alive
		// until Unlock().
		if (mControlMessenger.LockTarget()) {
			mControlWindow->Activate(true);
			mControlWindow->Unlock();
			return;
		}
		// Gone before its 'cqui' arrived.
		mControlWindow = NULL;
	}

	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	// The controls are those of the second record's producer, so a chain with fewer than two
	// records has none to offer.
	if (roster == NULL || mConnections.size() < 2)
		return;
	media_node node = mConnections[1].producer;

	BParameterWeb* web = NULL;
	if (roster->GetParameterWebFor(node, &web) != B_OK || web == NULL)
		return;
	BView* view = BMediaTheme::ViewFor(web, NULL, NULL);
	if (view == NULL)
		return;

	BRect frame = view->Bounds();
	frame.OffsetBy(KUtility::StandardWindowLocation());
	KMediaCtrlWindow* window = new KMediaCtrlWindow(frame, this, view, node);
	mControlWindow = window;
	mControlMessenger = BMessenger(window);
	roster->StartWatching(mControlMessenger, node, B_MEDIA_WEB_CHANGED);
	window->Show();
}


bool
HTVApp::QuitRequested()
{
	Disconnect();
	Release();
	snooze(kQuitDelay);
	return BApplication::QuitRequested();
}


// #pragma mark - Alerts


void
HTVApp::_ShowChainAlert()
{
	BAlert* alert = new BAlert(B_EMPTY_STRING, FindString(kStrChainAlert),
		FindString(kStrQuit), NULL, NULL, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	alert->Go();
}


void
HTVApp::_ShowConnectionAlert()
{
	BAlert* alert = new BAlert(B_EMPTY_STRING,
		FindString(kStrConnectionAlert), FindString(kStrLaunchTVApp),
		FindString(kStrQuit), NULL, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	// Button 0 launches the TV application. The other button only closes the alert; quitting is
	// left to the caller.
	if (alert->Go() == 0)
		be_roster->Launch(kTVAppSignature, (BMessage*)NULL, NULL);
}


// #pragma mark - Controls without a caller


BWindow*
HTVApp::CreateControlPanel(const media_node& node)
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return NULL;

	BParameterWeb* web = NULL;
	if (roster->GetParameterWebFor(node, &web) != B_OK || web == NULL)
		return NULL;
	BView* view = BMediaTheme::ViewFor(web, NULL, NULL);
	if (view == NULL)
		return NULL;

	live_node_info info;
	if (roster->GetLiveNodeInfo(node, &info) != B_OK) {
		// No window has taken the view yet, so it has to be deleted here.
		delete view;
		return NULL;
	}

	BPoint where = KUtility::StandardWindowLocation();
	BWindow* window = new BWindow(BRect(where, where), info.name,
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		B_ASYNCHRONOUS_CONTROLS | B_NOT_ZOOMABLE | B_NOT_RESIZABLE,
		B_CURRENT_WORKSPACE);
	// Sized first: the view follows the window's sides.
	BRect bounds = view->Bounds();
	window->ResizeTo(bounds.Width(), bounds.Height());
	window->AddChild(view);
	window->AddCommonFilter(new BMessageFilter(B_QUIT_REQUESTED,
		B_QUIT_REQUESTED_filter));
	return window;
}
