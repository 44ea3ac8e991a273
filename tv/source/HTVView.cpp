/*
 * Builds the pop-up menu once in the constructor, completes it when the view joins its window, and
 * refreshes its marks just before each showing. The view carries out none of the choices itself:
 * an item holds a message that goes to its target, the application for About and Quit, the window
 * for the rest. Separately, each pulse compares the pointer's place with the one kept in sPoint to
 * notice a pointer at rest.
 */
#include "HTVView.h"

#include <Application.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <PropertyInfo.h>

#include "HTVWindow.h"
#include "KUtility.h"
#include "constants.h"

namespace {

// Where the pointer was at the previous pulse.
BPoint sPoint(0, 0);

// Scripting description sent out by GetSupportedSuites; the entry with a NULL name ends the table.
property_info sInfo[] = {
	{ "PopUpMenu",
		{ B_GET_PROPERTY, B_SET_PROPERTY, 0 },
		{ B_DIRECT_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER,
			B_NAME_SPECIFIER, 0 },
		NULL, 0, { 0 }, {}, {} },
	{ NULL, {}, {}, NULL, 0, {}, {}, {} }
};

const char* const kSuite = "suite/vnd.Olvenmark-HTVView";

// A NULL label stands for a separator line, and its sizes are not read.
struct SizeChoice {
	const char* label;
	float width;
	float height;
};

// The pixel count less one: the platform's measure of a frame's size.
const SizeChoice kSizes[] = {
	{ "640 x 480", 639, 479 },
	{ "320 x 240", 319, 239 },
	{ "160 x 120", 159, 119 },
	{ NULL, 0, 0 },
	{ "720 x 480", 719, 479 },
	{ "352 x 240", 351, 239 },
	{ "176 x 120", 175, 119 },
	{ NULL, 0, 0 }
};

}	// namespace


HTVView::HTVView(BRect frame, const char* name, uint32 resizingMode,
	uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	mPopUpMenu(NULL)
{
	BMessage size(kMsgSize);

	// Neither radio mode nor label-from-marked is on, so several items can carry a mark at the
	// same time.
	mPopUpMenu = new BPopUpMenu("Menu", false, false, B_ITEMS_IN_COLUMN);
	mPopUpMenu->AddItem(new BMenuItem("Full Screen", new BMessage(B_ZOOM),
		'F'));
	mPopUpMenu->AddItem(new BMenuItem("Always on top",
		new BMessage(kMsgAlwaysOnTop)));
	mPopUpMenu->AddItem(new BMenuItem("On all workspaces",
		new BMessage(kMsgAllWorkspaces)));
	mPopUpMenu->AddItem(new BMenuItem("Background TV",
		new BMessage(kMsgBackground)));
	mPopUpMenu->AddSeparatorItem();

	bool first = true;
	for (const SizeChoice& choice : kSizes) {
		if (choice.label == NULL) {
			mPopUpMenu->AddSeparatorItem();
			continue;
		}
		// Only the first size may use AddFloat. A second AddFloat would append another value under
		// the same name, and FindFloat would keep returning the first, 639, for every item.
		if (first) {
			size.AddFloat("width", choice.width);
			size.AddFloat("height", choice.height);
			first = false;
		} else {
			size.ReplaceFloat("width", choice.width);
			size.ReplaceFloat("height", choice.height);
		}
		mPopUpMenu->AddItem(new BMenuItem(choice.label, new BMessage(size)));
	}

	mPopUpMenu->AddItem(new BMenuItem("Video Controls",
		new BMessage(kMsgOpenControls)));
}


// The menu is never added to the view hierarchy, so the view must delete it; its items go with it.
HTVView::~HTVView()
{
	delete mPopUpMenu;
}


void
HTVView::AttachedToWindow()
{
	// Window() is NULL until the view is attached, so targets are set here. About and Quit are
	// added afterwards, with the application as their target.
	KUtility::SetTargetForItems(*mPopUpMenu, (BHandler*)Window());
	mPopUpMenu->AddSeparatorItem();
	BMenuItem* about = new BMenuItem("About HTV\xE2\x80\xA6",
		new BMessage(B_ABOUT_REQUESTED));
	BMenuItem* quit = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED),
		'Q');
	mPopUpMenu->AddItem(about);
	mPopUpMenu->AddItem(quit);
	about->SetTarget(be_app, NULL);
	quit->SetTarget(be_app, NULL);
}


void
HTVView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_ABOUT_REQUESTED:
		case B_QUIT_REQUESTED:
			// The application's, not the view's.
			break;
		default:
			BView::MessageReceived(message);
			break;
	}
}


BHandler*
HTVView::ResolveSpecifier(BMessage*, int32, BMessage*, int32, const char*)
{
	return this;
}


status_t
HTVView::GetSupportedSuites(BMessage* data)
{
	data->AddString("suites", kSuite);
	// The false keeps BPropertyInfo from freeing the static table.
	BPropertyInfo info(sInfo, NULL, false);
	data->AddFlat("messages", &info);
	return BView::GetSupportedSuites(data);
}


void
HTVView::MouseDown(BPoint where)
{
	HTVWindow* window = dynamic_cast<HTVWindow*>(Window());
	if (window == NULL)
		return;
	// Goes on only for a message with a "buttons" field; its value is not tested, so any button
	// opens the menu.
	BMessage* current = window->CurrentMessage();
	if (current == NULL || !current->HasInt32("buttons"))
		return;

	_UpdateMenu();

	BPoint screen = ConvertToScreen(where);
	if (mPopUpMenu == NULL)
		return;
	// A click at (100, 80) gives the rectangle (95, 75, 105, 85); releasing the button inside it
	// leaves the menu open.
	BRect clickToOpen(screen.x - 5, screen.y - 5, screen.x + 5,
		screen.y + 5);
	mPopUpMenu->Go(screen, true, false, clickToOpen, true);
}


void
HTVView::_UpdateMenu()
{
	HTVWindow* window = static_cast<HTVWindow*>(Window());
	BMenuItem* fullScreen = mPopUpMenu->FindItem(B_ZOOM);
	BMenuItem* onTop = mPopUpMenu->FindItem(kMsgAlwaysOnTop);
	BMenuItem* allWorkspaces = mPopUpMenu->FindItem(kMsgAllWorkspaces);
	BMenuItem* background = mPopUpMenu->FindItem(kMsgBackground);
	if (fullScreen == NULL || onTop == NULL || allWorkspaces == NULL
		|| background == NULL)
		return;

	fullScreen->SetMarked(window->IsFullscreen());
	onTop->SetMarked(window->IsAlwaysOnTop());
	if (window->IsAlwaysOnTop()) {
		// A floating window shows on every workspace anyway.
		allWorkspaces->SetEnabled(false);
		allWorkspaces->SetMarked(true);
		background->SetEnabled(false);
	} else {
		allWorkspaces->SetEnabled(true);
		// Enabled again explicitly, because an earlier showing may have disabled both items.
		background->SetEnabled(true);
		allWorkspaces->SetMarked(window->IsAllWorkspaces());
	}
}


void
HTVView::Pulse()
{
	HTVWindow* window = dynamic_cast<HTVWindow*>(Window());
	if (window == NULL)
		return;

	BPoint where;
	uint32 buttons;
	GetMouse(&where, &buttons, true);
	where = ConvertToScreen(where);
	// Screen coordinates keep a moved window from looking like a moved pointer. A held button also
	// keeps the pointer visible.
	if (buttons == 0 && where == sPoint)
		window->ObscureCursorIfFullscreen();
	sPoint = where;
}
