/*
 * A helper thread polls the pointer and, once it has rested, shows the help text of the view below
 * it in a floating window. SetHelp fills a list guarded by fListLock; FindHelp reads it from the
 * thread through GetHelp. DisplayHelp sizes and places the bubble, and ShowBubble and HideBubble
 * bring it in and take it away, each under the window's lock taken through fBubble. The flag fQuit
 * and the semaphore fWake cut the thread's sleeps short, so that the destructor can wait for it.
 */
#include "BubbleHelper.h"

#include <Application.h>
#include <Region.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

const bigtime_t kPollPeriod = 100000;
const bigtime_t kLaunchPoll = 200000;
// Window locks are tried in slices, so that a stop request is seen while
// another thread holds a window for long.
const bigtime_t kLockSlice = 10000;
const bigtime_t kWindowLockTimeout = 1000000;
// Polls the pointer must rest before the bubble is looked for.
const int32 kRestPolls = 6;
const int32 kShortestShow = 20;

}	// namespace


std::atomic<int32> LBubbleHelper::runcount(0);


LBubbleHelper::LBubbleHelper()
	:
	helperthread(-1),
	textwin(NULL),
	textview(NULL),
	enabled(false),
	fQuit(false),
	fWake(-1)
{
	// fetch_add returns the count before the addition, so 0 means no other instance is counted. A
	// refused instance has no thread and no semaphore, yet its destructor still takes back its
	// count.
	if (runcount.fetch_add(1) != 0) {
		fprintf(stderr, "only one LBubbleHelper instance allowed/necessary\n\n"
			"You may make it a global variable :-)\n");
		return;
	}
	// Made before the thread that sleeps on it. It starts at 0, so sleeps run their full time
	// until the destructor releases it.
	fWake = create_sem(0, "bubble helper wake");
	helperthread = spawn_thread(_helper, "helper", 10, this);
	if (helperthread >= 0 && resume_thread(helperthread) != B_OK) {
		// Waiting for a suspended thread lets it run, so the request to stop must be set first.
		fQuit = true;
		wait_for_thread(helperthread, NULL);
		helperthread = -1;
	}
	enabled = true;
}


LBubbleHelper::~LBubbleHelper()
{
	if (helperthread >= 0) {
		// The flag goes up before the release, so a woken sleep finds it set. The window and the
		// semaphore are disposed of only after the wait, because the thread uses both.
		fQuit = true;
		release_sem(fWake);
		status_t result;
		wait_for_thread(helperthread, &result);
	}
	if (fBubble.IsValid())
		fBubble.SendMessage(B_QUIT_REQUESTED);
	if (fWake >= 0)
		delete_sem(fWake);
	{
		std::lock_guard<std::mutex> guard(fListLock);
		helplist.clear();
	}
	runcount.fetch_sub(1);
}


void
LBubbleHelper::SetHelp(BView* view, const char* text)
{
	if (view == NULL)
		return;
	std::lock_guard<std::mutex> guard(fListLock);
	// A view has at most one entry: the old one goes before a new one is added, so a null text
	// just removes the help. The loop must stop after erase, which invalidates the iterator.
	for (auto it = helplist.begin(); it != helplist.end(); it++) {
		if (it->view == view) {
			helplist.erase(it);
			break;
		}
	}
	if (text != NULL)
		helplist.push_back(helppair{ view, BString(text) });
}


void
LBubbleHelper::EnableHelp(bool enable)
{
	enabled = enable;
}


int32
LBubbleHelper::_helper(void* data)
{
	((LBubbleHelper*)data)->Helper();
	return 0;
}


bool
LBubbleHelper::_Sleep(bigtime_t duration)
{
	if (fQuit)
		return false;
	// Getting the semaphore means a stop request. It is given back so that any later sleep also
	// returns at once.
	if (acquire_sem_etc(fWake, 1, B_RELATIVE_TIMEOUT, duration) == B_OK)
		release_sem(fWake);
	return !fQuit;
}


bool
LBubbleHelper::_LockBubble()
{
	// Locking through the messenger reports a window that is gone instead of touching its pointer.
	// Only after success may textwin and textview be used.
	return fBubble.LockTargetWithTimeout(kLockSlice) == B_OK;
}


void
LBubbleHelper::_UnlockBubble()
{
	textwin->Unlock();
}


void
LBubbleHelper::Helper()
{
	// The bubble is a window of the application, which must run first.
	while (be_app == NULL || !be_app_messenger.IsValid()
		|| be_app->IsLaunching()) {
		if (!_Sleep(kLaunchPoll))
			return;
	}

	textwin = new BWindow(BRect(-100, -100, -50, -50), "",
		B_BORDERED_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
		B_NOT_MOVABLE | B_AVOID_FOCUS, B_CURRENT_WORKSPACE);
	textwin->SetLook(B_NO_BORDER_WINDOW_LOOK);
	textview = new LTextView(BRect(0, 0, 50, 50), "", BRect(2, 2, 48, 48),
		B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	textview->MakeEditable(false);
	textview->MakeSelectable(false);
	textview->SetWordWrap(false);
	textwin->AddChild(textview);
	// Starts the window's thread without showing the window, which stays hidden until ShowBubble.
	textwin->Run();
	fBubble = BMessenger(NULL, textwin);
	if (textwin->Lock()) {
		textwin->Activate(false);
		rename_thread(textwin->Thread(), "bubble");
		textwin->Unlock();
	}

	BPoint last(-1, -1);
	int32 rest = 0;
	while (!fQuit && be_app_messenger.IsValid()) {
		if (!enabled || !_LockBubble()) {
			if (!_Sleep(kPollPeriod))
				return;
			continue;
		}
		BPoint where;
		uint32 buttons = 0;
		// The pointer is read through the bubble's own view, even while hidden, and compared in
		// screen coordinates, which do not change when the bubble moves.
		textview->GetMouse(&where, &buttons, true);
		where = textview->ConvertToScreen(where);
		_UnlockBubble();

		if (where != last || buttons != 0)
			rest = 0;
		else if (rest++ >= kRestPolls) {
			// The test uses rest before its increment, so the seventh unchanged poll gets here,
			// about 0.7 seconds after the last movement. Without help at this place, the search is
			// repeated after seven more.
			rest = 0;
			BString text;
			if (FindHelp(where, &text)) {
				DisplayHelp(text.String(), where);
				// One poll per byte of text, but no fewer than 21: a 50-byte text stays for 51
				// polls, about five seconds, a short one for about two.
				int32 checks = std::max(kShortestShow, (int32)text.Length()) + 1;
				for (int32 i = 0; i < checks; i++) {
					if (!_Sleep(kPollPeriod) || !_LockBubble())
						break;
					BPoint now;
					textview->GetMouse(&now, &buttons, true);
					now = textview->ConvertToScreen(now);
					_UnlockBubble();
					if (now != where || buttons != 0)
						break;
				}
				HideBubble();
				// The same bubble does not come back while the pointer
				// stays where it was.
				while (!fQuit) {
					if (!_Sleep(kPollPeriod) || !_LockBubble())
						break;
					BPoint now;
					textview->GetMouse(&now, &buttons, true);
					now = textview->ConvertToScreen(now);
					_UnlockBubble();
					if (now != where)
						break;
				}
			}
		}
		last = where;
		if (!_Sleep(kPollPeriod))
			return;
	}
}


bool
LBubbleHelper::GetHelp(BView* view, BString* text)
{
	std::lock_guard<std::mutex> guard(fListLock);
	for (const helppair& pair : helplist) {
		if (pair.view == view) {
			*text = pair.text;
			return true;
		}
	}
	return false;
}


bool
LBubbleHelper::FindHelp(BPoint where, BString* text)
{
	if (be_app == NULL)
		return false;
	for (int32 i = 0; !fQuit; i++) {
		BWindow* window = be_app->WindowAt(i);
		if (window == NULL)
			break;
		if (window == textwin)
			continue;
		BMessenger messenger(NULL, window);
		bool locked = false;
		for (bigtime_t waited = 0; !fQuit && waited < kWindowLockTimeout;
				waited += kLockSlice) {
			status_t status = messenger.LockTargetWithTimeout(kLockSlice);
			if (status == B_OK) {
				locked = true;
				break;
			}
			// Any error but a timeout means that waiting longer is no use; the search goes on with
			// the next window.
			if (status != B_TIMED_OUT)
				break;
		}
		if (!locked)
			continue;

		bool found = false;
		BRect frame = window->Frame();
		if (frame.Contains(where)) {
			// FindView wants window coordinates: with the window at (100, 50), screen point (130,
			// 80) becomes (30, 30).
			BView* view = window->FindView(where - frame.LeftTop());
			if (view != NULL) {
				BRegion clipping;
				view->GetClippingRegion(&clipping);
				// The clipping region leaves out what other windows cover, so a covered window is
				// passed over.
				if (clipping.Contains(view->ConvertFromScreen(where))) {
					// The nearest ancestor with help answers for a view that has none. The window
					// visible at the point settles the search, even when nothing is found.
					for (BView* each = view; each != NULL && !found;
							each = each->Parent()) {
						found = GetHelp(each, text);
					}
					window->Unlock();
					return found;
				}
			}
		}
		window->Unlock();
	}
	return false;
}


void
LBubbleHelper::DisplayHelp(const char* text, BPoint where)
{
	if (!_LockBubble())
		return;
	textview->SetText(text);
	float height = textview->TextHeight(0, 2000000) + 4;
	float width = 0;
	for (int32 i = 0; i < textview->CountLines(); i++)
		width = std::max(width, textview->LineWidth(i));
	width = (float)(int32)width;
	textwin->ResizeTo(width + 4, height);
	textview->SetTextRect(BRect(2, 2, width + 2, height + 2));

	BPoint place = where + BPoint(0, 20);
	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	// Near the bottom edge the bubble goes above the pointer. With the screen's bottom at 767,
	// pointer y 750 and height 20, y changes from 770 to 726, and the bubble ends 4 pixels above
	// the pointer.
	if (screen.bottom - 3 < place.y + height)
		place.y -= height + 24;
	if (place.x + width + 4 > screen.right)
		place.x -= place.x + width + 4 - screen.right;
	_UnlockBubble();
	ShowBubble(place);
}


void
LBubbleHelper::ShowBubble(BPoint where)
{
	if (!_LockBubble())
		return;
	textwin->MoveTo(where);
	textwin->SetWorkspaces(1 << current_workspace());
	// Show and Hide calls are counted by the window; testing IsHidden here and in HideBubble keeps
	// them balanced.
	if (textwin->IsHidden())
		textwin->Show();
	_UnlockBubble();
}


void
LBubbleHelper::HideBubble()
{
	if (!_LockBubble())
		return;
	textwin->MoveTo(-1000, -1000);
	if (!textwin->IsHidden())
		textwin->Hide();
	_UnlockBubble();
}
