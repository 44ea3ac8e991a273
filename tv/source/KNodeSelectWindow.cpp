/*
 * Builds a modal window with a menu of video sources and turns the user's pick into one message to
 * the application. The constructor fills mNodeList first, because each menu entry carries an index
 * into it. A pick only updates mSelectedItem, and nothing leaves the window until OK or Cancel.
 * The list must therefore stay unchanged once the menu exists.
 */
#include "KNodeSelectWindow.h"

#include <Application.h>
#include <Button.h>
#include <MediaRoster.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Message.h>
#include <TypeConstants.h>

#include <stdio.h>
#include <string.h>

#include "constants.h"

namespace {

// Caps the live nodes looked at, and the dormant nodes taken from each format query.
const int32 kMaxNodes = 32;
// A dormant node must have all of these kinds to be offered.
const uint64 kVideoInputKinds = B_BUFFER_PRODUCER | B_CONTROLLABLE
	| B_PHYSICAL_INPUT;
const float kSpacing = 16;
const uint32 kViewResizing = B_FOLLOW_LEFT | B_FOLLOW_TOP;
const uint32 kViewFlags = B_WILL_DRAW | B_NAVIGABLE;
const char* const kItemField = "item";
const char* const kInputLabel = "Video Input:";


// Node names fill their field and need not end in a NUL.
void
CopyName(char* target, size_t size, const char* name)
{
	snprintf(target, size, "%.*s", B_MEDIA_NAME_LENGTH, name);
}


// Reads no further than the name field, so it also works on names that fill it completely.
bool
SameName(const char* a, const char* b)
{
	return strncmp(a, b, B_MEDIA_NAME_LENGTH) == 0;
}

}	// namespace


KNodeSelectWindow::KNodeSelectWindow(BRect frame, const char* title)
	:
	BWindow(frame, title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
		B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE
			| B_NOT_MINIMIZABLE, B_CURRENT_WORKSPACE),
	mSelectedItem(-1)
{
	SetupNodeList();

	// Template for the entries' messages: -1 stands for the default input, other values index
	// mNodeList. Each entry gets its own copy, as a menu item owns its message.
	BMessage item(kMsgPickInput);
	item.AddInt32(kItemField, -1);
	BPopUpMenu* menu = new BPopUpMenu("Node", true, true, B_ITEMS_IN_COLUMN);

	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	// Without a roster SetupNodeList() found nothing either, so Show() answers without displaying
	// this window. The menu has no parent yet and must be deleted by hand.
	if (roster == NULL) {
		delete menu;
		return;
	}

	// The default input's live name labels its entry; a platform without
	// one still offers the entry, under a plain label.
	char defaultName[B_MEDIA_NAME_LENGTH + 1] = "";
	media_node input;
	if (roster->GetVideoInput(&input) == B_OK) {
		live_node_info info;
		if (roster->GetLiveNodeInfo(input, &info) == B_OK)
			CopyName(defaultName, sizeof(defaultName), info.name);
		// The node was needed only for its name; this gives back the reference GetVideoInput()
		// took.
		roster->ReleaseNode(input);
	}
	BMenuItem* defaultItem = new BMenuItem(
		defaultName[0] != '\0' ? defaultName : "Default Video Input",
		new BMessage(item));
	// Matches the initial mSelectedItem of -1, so OK without a pick means the default input.
	defaultItem->SetMarked(true);
	menu->AddItem(defaultItem);

	if (!mNodeList.empty())
		menu->AddSeparatorItem();

	for (size_t i = 0; i < mNodeList.size(); i++) {
		// The default input has its entry already. Skipping it does not renumber the rest: if node
		// 1 of 0 to 2 is skipped, the entries still carry 0 and 2.
		if (SameName(mNodeList[i].name, defaultName))
			continue;
		item.ReplaceInt32(kItemField, (int32)i);
		char name[B_MEDIA_NAME_LENGTH + 1];
		CopyName(name, sizeof(name), mNodeList[i].name);
		menu->AddItem(new BMenuItem(name, new BMessage(item)));
	}

	BMenuField* field = new BMenuField(BRect(kSpacing, kSpacing, 1040,
		kSpacing), "Input", kInputLabel, menu, kViewResizing, kViewFlags);
	AddChild(field);
	// Set before ResizeToPreferred(), so that the preferred width is worked out with this divider
	// and not the initial one.
	field->SetDivider(be_plain_font->StringWidth(kInputLabel) + 8);
	field->ResizeToPreferred();

	BRect fieldFrame = field->Frame();
	// Each button starts as an empty frame at its corner and is then resized. The next position
	// depends on the resized frame, so the order matters.
	BPoint cancelCorner(fieldFrame.left, fieldFrame.bottom + kSpacing);
	BButton* cancel = new BButton(BRect(cancelCorner, cancelCorner), "Cancel",
		"Cancel", new BMessage(kMsgCancel), kViewResizing, kViewFlags);
	AddChild(cancel);
	cancel->ResizeToPreferred();

	BRect cancelFrame = cancel->Frame();
	BPoint okCorner(cancelFrame.right + kSpacing, cancelFrame.top);
	BButton* ok = new BButton(BRect(okCorner, okCorner), "OK", "OK",
		new BMessage(kMsgOK), kViewResizing, kViewFlags);
	AddChild(ok);
	ok->ResizeToPreferred();

	BView* bar = (BView*)field->MenuBar();
	// The menu bar's frame is relative to the field; going through screen coordinates makes it
	// comparable with the OK button's frame. With right edges at 300 and 180, the window becomes
	// 316 wide.
	BRect barFrame = ConvertFromScreen(bar->ConvertToScreen(bar->Bounds()));
	BRect okFrame = ok->Frame();
	float width = (barFrame.right > okFrame.right ? barFrame.right
		: okFrame.right) + kSpacing;
	float height = okFrame.bottom + kSpacing;
	ResizeTo(width, height);

	// Enter presses OK.
	ok->MakeDefault(true);
}


KNodeSelectWindow::~KNodeSelectWindow()
{
}


// Runs one dormant-node query per format, raw before encoded, and keeps nodes whose names are not
// live. It appends without clearing mNodeList, so it is meant to run once per window.
void
KNodeSelectWindow::SetupNodeList()
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return;

	// A failed query finds nothing.
	live_node_info liveNodes[kMaxNodes];
	// Goes in as the array's capacity and comes back as the number found.
	int32 liveCount = kMaxNodes;
	if (roster->GetLiveNodes(liveNodes, &liveCount, NULL, NULL, NULL, 0)
			!= B_OK || liveCount < 0)
		liveCount = 0;

	media_format queries[3];
	queries[0].type = B_MEDIA_RAW_VIDEO;
	queries[0].u.raw_video = media_raw_video_format::wildcard;
	queries[1].type = B_MEDIA_ENCODED_VIDEO;
	queries[1].u.encoded_video = media_encoded_video_format::wildcard;
	// Ends the loop below; a further format must go before it.
	queries[2].type = B_MEDIA_NO_TYPE;

	for (int32 pass = 0; queries[pass].type != B_MEDIA_NO_TYPE; pass++) {
		dormant_node_info dormant[kMaxNodes];
		int32 count = kMaxNodes;
		if (roster->GetDormantNodes(dormant, &count, NULL, &queries[pass],
				NULL, kVideoInputKinds, 0) != B_OK || count < 0)
			count = 0;
		for (int32 i = 0; i < count && i < kMaxNodes; i++) {
			bool live = false;
			for (int32 j = 0; j < liveCount && j < kMaxNodes && !live; j++)
				live = SameName(dormant[i].name, liveNodes[j].name);
			if (!live)
				mNodeList.push_back(dormant[i]);
		}
	}
}


void
KNodeSelectWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgPickInput:
		{
			int32 item;
			// _PostChoice() indexes the list without checking, so a bad index is dropped here and
			// the earlier choice stays. With three nodes, -1 to 2 pass.
			if (message->FindInt32(kItemField, &item) == B_OK
				&& item >= -1 && item < (int32)mNodeList.size())
				mSelectedItem = item;
			break;
		}
		case kMsgCancel:
			be_app->PostMessage(B_QUIT_REQUESTED);
			// Quit() destroys the window, so the message to the application must be posted before
			// it.
			Quit();
			break;
		case kMsgOK:
			_PostChoice();
			Quit();
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


void
KNodeSelectWindow::Show()
{
	if (mNodeList.empty()) {
		// A message without a node record, just as _PostChoice() sends for the default input.
		be_app->PostMessage(kMsgUseNode);
		// Never shown, so never run: the window goes by itself.
		if (Lock())
			Quit();
		// The window may be gone by now: neither this method nor its caller may touch it
		// afterwards.
		return;
	}
	BWindow::Show();
}


void
KNodeSelectWindow::_PostChoice()
{
	BMessage choice(kMsgUseNode);
	// Leaving the field out is what tells the application to use the default input. Otherwise the
	// whole record is copied into the message, so it outlives this window.
	if (mSelectedItem != -1) {
		choice.AddData(kDormantNodeInfoField, B_RAW_TYPE,
			&mNodeList[mSelectedItem], sizeof(dormant_node_info), true, 1);
	}
	be_app->PostMessage(&choice);
}
