/*
 * Builds a modal window from a text and up to three buttons, shows it, and hands back the index of
 * the button pressed. A click arrives as kAlertPress and a key through DispatchMessage(); both end
 * in _Pressed(), which stores the answer, tells the invoker if there is one, and quits the window.
 * The answer lives in an AlertState shared with the waiting Go(), because the window is gone by
 * the time Go() reads it. The destructor wakes that Go(), so closing without a button ends the
 * wait as well. After either Go() the caller must not count on the alert still existing.
 */
#include <Alert.h>

#include <math.h>
#include <stdio.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Button.h>
#include <Invoker.h>
#include <Message.h>
#include <Screen.h>
#include <TextView.h>
#include <private/TestDisplay.h>

#include "alert/AlertIcon.h"
#include "alert/AlertRegistry.h"
#include "modal/ModalWait.h"

using namespace BPrivate;

namespace {

const float kAlertWidth = 310;
const float kTextLeft = 55;
const float kMargin = 10;
const float kButtonGap = 9;
const float kMinimumButtonWidth = 75;
// Room the default button's frame takes around it.
const float kDefaultFrame = 3;

}


// The height is a placeholder; _Init() sets the real size once text and buttons are measured. This
// form spaces the buttons evenly.
BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	alert_type type)
	:
	BWindow(BRect(0, 0, kAlertWidth - 1, 99), title, B_MODAL_WINDOW_LOOK,
		B_MODAL_APP_WINDOW_FEEL, B_NOT_CLOSABLE | B_NOT_RESIZABLE
			| B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_ASYNCHRONOUS_CONTROLS)
{
	_Init(text, button0, button1, button2, width, B_EVEN_SPACING, type);
}


BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	button_spacing spacing, alert_type type)
	:
	BWindow(BRect(0, 0, kAlertWidth - 1, 99), title, B_MODAL_WINDOW_LOOK,
		B_MODAL_APP_WINDOW_FEEL, B_NOT_CLOSABLE | B_NOT_RESIZABLE
			| B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_ASYNCHRONOUS_CONTROLS)
{
	_Init(text, button0, button1, button2, width, spacing, type);
}


void
BAlert::_Init(const char* text, const char* button0, const char* button1,
	const char* button2, button_width width, button_spacing spacing,
	alert_type type)
{
	fState = std::make_shared<AlertState>();
	fType = type;
	fInvoker = NULL;
	fButtonCount = 0;
	for (int32 i = 0; i < 3; i++) {
		fButtons[i] = NULL;
		fKeys[i] = 0;
	}

	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	BView* back = new BView(Bounds(), "_back_", B_FOLLOW_ALL, B_WILL_DRAW);
	back->SetViewColor(panel);
	AddChild(back);

	// Without an icon the text starts at the margin.
	float textLeft = type == B_EMPTY_ALERT ? kMargin : kTextLeft;
	fIcon = new AlertIcon(BRect(0, 0, textLeft - 6, 99), type);
	back->AddChild(fIcon);

	const char* labels[3] = {button0, button1, button2};
	float widths[3] = {0, 0, 0};
	float buttonHeight = 0;
	float widest = 0;
	// Stops at the first missing label, so a third label after a NULL second one is ignored.
	// "which" carries the index that _Pressed() takes.
	for (int32 i = 0; i < 3 && labels[i] != NULL; i++) {
		BMessage* message = new BMessage(kAlertPress);
		message->AddInt32("which", i);
		char name[8];
		snprintf(name, sizeof(name), "_b%d_", (int)i);
		fButtons[i] = new BButton(BRect(0, 0, 10, 10), name, labels[i],
			message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		float w, h;
		fButtons[i]->GetPreferredSize(&w, &h);
		widths[i] = width == B_WIDTH_FROM_LABEL ? w
			: std::max(w, kMinimumButtonWidth);
		widest = std::max(widest, widths[i]);
		buttonHeight = std::max(buttonHeight, h);
		fButtonCount++;
	}
	// Labels that need 60 and 90 give widths of 75 and 90 as usual, 90 and 90 from the widest, and
	// 60 and 90 from the label.
	if (width == B_WIDTH_FROM_WIDEST) {
		for (int32 i = 0; i < fButtonCount; i++)
			widths[i] = widest;
	}

	// The window widens when the buttons need more room.
	float buttonsWidth = 0;
	for (int32 i = 0; i < fButtonCount; i++)
		buttonsWidth += widths[i] + (i > 0 ? kButtonGap : 0);
	// Three buttons of 75 take 225 plus two gaps of 9, 243 in all. Beside an icon that makes 55 +
	// 243 + 6 + 10 = 314, more than the usual 309, so the window grows.
	float windowWidth = std::max(kAlertWidth - 1,
		textLeft + buttonsWidth + 2 * kDefaultFrame + kMargin);
	if (spacing == B_OFFSET_SPACING && fButtonCount > 1)
		windowWidth += kMargin * 2;

	float textWidth = windowWidth - textLeft - kMargin;
	fTextView = new BTextView(BRect(textLeft, kMargin, textLeft + textWidth,
			kMargin + 20), "_tv_", BRect(0, 0, textWidth, 20),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fTextView->SetViewColor(panel);
	fTextView->SetLowColor(panel);
	fTextView->MakeEditable(false);
	fTextView->MakeSelectable(false);
	fTextView->SetWordWrap(true);
	fTextView->SetText(text);
	// The height depends on how the text wraps, so it is measured after the width, the wrapping
	// and the text are set. The 20 above was a placeholder.
	float textHeight = fTextView->TextHeight(0, fTextView->CountLines() - 1);
	fTextView->ResizeTo(textWidth, textHeight);
	back->AddChild(fTextView);

	// The buttons go below the text or the icon, whichever reaches lower, so a one-line text does
	// not pull them up beside the icon.
	float top = std::max(kMargin + textHeight,
		type == B_EMPTY_ALERT ? 0.0f : kAlertIconTop + kAlertIconSize)
		+ kMargin + kDefaultFrame;
	float windowHeight = top + buttonHeight + kDefaultFrame + kMargin;
	ResizeTo(windowWidth, windowHeight);
	fIcon->ResizeTo(fIcon->Bounds().Width(), windowHeight);

	// Right to left from the last button; with offset spacing the first
	// one stands at the left.
	float right = windowWidth - kMargin - kDefaultFrame;
	// In a window 309 wide, right starts at 296. With widths of 75 the last button stands at 221,
	// and the one before it ends at 212 and stands at 137.
	for (int32 i = fButtonCount - 1; i >= 0; i--) {
		float left = right - widths[i];
		if (spacing == B_OFFSET_SPACING && i == 0 && fButtonCount > 1)
			left = textLeft;
		fButtons[i]->MoveTo(left, top);
		fButtons[i]->ResizeTo(widths[i], buttonHeight);
		// Added after the window has its final size; otherwise following the right and bottom
		// edges would shift the buttons during the resize.
		back->AddChild(fButtons[i]);
		right = left - kButtonGap;
	}

	// Enter presses the last button, drawn as the default one; Escape the
	// one labelled Cancel, or the first.
	if (fButtonCount > 0) {
		Lock();
		fButtons[fButtonCount - 1]->MakeDefault(true);
		Unlock();
		fKeys[fButtonCount - 1] = B_ENTER;
		int32 escape = 0;
		for (int32 i = 0; i < fButtonCount; i++) {
			if (strcasecmp(labels[i], "Cancel") == 0)
				escape = i;
		}
		// A button has one key, and Enter was given first. A lone button, or a Cancel in last
		// place, keeps Enter, and Escape is then bound to none.
		if (fKeys[escape] == 0)
			fKeys[escape] = B_ESCAPE;
	}
}


BAlert::~BAlert()
{
	AlertRegistry::Get().Closed(this);
	// Closed without a button, Go() answers -1, never 0; either way it
	// returns once the alert is gone.
	if (!fState->finished.exchange(true))
		fState->result = -1;
	// Go() without an invoker has put its semaphore here and is waiting on it.
	if (fState->done >= 0)
		release_sem(fState->done);
	// The alert owns the invoker given to Go(), so the caller must not delete it or use it after
	// the alert closes.
	delete fInvoker;
}


void
BAlert::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kAlertPress:
		{
			int32 which = -1;
			if (message->FindInt32("which", &which) == B_OK)
				_Pressed(which);
			break;
		}
		case kAlertTimedOut:
			fprintf(stderr, "alert: nobody answered \"%s\"; closed\n",
				fTextView->Text());
			// No answer is stored, so the destructor makes it -1.
			Quit();
			break;
		case B_KEY_DOWN:
		default:
			BWindow::MessageReceived(message);
	}
}


bool
BAlert::QuitRequested()
{
	return true;
}


void
BAlert::_Pressed(int32 index)
{
	// One answer counts: a second press already in the queue is dropped.
	if (index < 0 || index >= fButtonCount || fState->finished)
		return;
	fState->result = index;
	fState->finished = true;
	if (fInvoker != NULL) {
		// The invoker's own message stays as it was; "which" is added to a copy, or to an empty
		// message if it has none.
		BMessage copy(fInvoker->Message() != NULL ? *fInvoker->Message()
			: BMessage());
		copy.AddInt32("which", index);
		fInvoker->Invoke(&copy);
	}
	// Comes last, because the window and its members must not be touched after it.
	Quit();
}


void
BAlert::SetShortcut(int32 index, char key)
{
	if (index < 0 || index >= fButtonCount)
		return;
	// A key presses one button, so it is taken from the one that had it. Key 0 leaves the button
	// without a shortcut.
	for (int32 i = 0; i < fButtonCount; i++) {
		if (fKeys[i] == key)
			fKeys[i] = 0;
	}
	fKeys[index] = key;
}


char
BAlert::Shortcut(int32 index) const
{
	if (index < 0 || index >= fButtonCount)
		return 0;
	return fKeys[index];
}


void
BAlert::_PlaceOnScreen()
{
	BRect screen = BScreen().Frame();
	BRect frame = Frame();
	// Centered across, with a third of the free height above. On a screen 1023 wide, a window of
	// 309 starts at 357; floorf() keeps it on whole pixels.
	MoveTo(floorf(screen.left + (screen.Width() - frame.Width()) / 2),
		floorf(screen.top + (screen.Height() - frame.Height()) / 3));
}


int32
BAlert::Go()
{
	sem_id done = create_sem(0, "alert answered");
	if (done < 0) {
		Quit();
		return -1;
	}
	// This reference keeps the state alive after the window is deleted. The semaphore is stored
	// before the alert is shown, so that even an immediate close finds it.
	std::shared_ptr<AlertState> state = fState;
	state->done = done;
	_Show();
	// The alert may be gone from here on.
	ModalWait(done);
	delete_sem(done);
	return state->result;
}


status_t
BAlert::Go(BInvoker* invoker)
{
	// Returns without waiting; _Pressed() sends the answer through the invoker later. An alert
	// closed without a button sends nothing.
	fInvoker = invoker;
	_Show();
	return B_OK;
}


void
BAlert::_Show()
{
	_PlaceOnScreen();
	std::vector<std::string> labels;
	for (int32 i = 0; i < fButtonCount; i++)
		labels.push_back(fButtons[i]->Label());
	if (TestDisplay::IsHeadless()) {
		// Set before the window is shown. A timeout of 0 leaves the icon without a deadline, and
		// the alert waits as long as it takes.
		bigtime_t timeout = AlertRegistry::Get().UnansweredTimeout();
		if (timeout > 0)
			fIcon->SetDeadline(system_time() + timeout);
	}
	AlertRegistry::Get().Open(this, Title(), fTextView->Text(), labels,
		[this](int32 press) {
			// Queued before the window runs, handled once it does.
			if (press >= 0) {
				BMessage message(kAlertPress);
				message.AddInt32("which", press);
				PostMessage(&message);
			}
			Show();
		});
}


void
BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	// Looked at before the window hands keys to the focus view, so Enter and Escape work wherever
	// the focus is. Single bytes count, without Command or Control, which leaves the window's
	// shortcuts alone. Letters must match in case.
	if (message->what == B_KEY_DOWN) {
		const char* bytes = NULL;
		int32 modifiers = 0;
		message->FindInt32("modifiers", &modifiers);
		if (message->FindString("bytes", &bytes) == B_OK && bytes != NULL
			&& bytes[0] != '\0' && bytes[1] == '\0'
			&& (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) == 0) {
			for (int32 i = 0; i < fButtonCount; i++) {
				if (fKeys[i] != 0 && fKeys[i] == bytes[0]) {
					_Pressed(i);
					return;
				}
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}


BButton*
BAlert::ButtonAt(int32 index) const
{
	if (index < 0 || index >= fButtonCount)
		return NULL;
	return fButtons[index];
}


BTextView*
BAlert::TextView() const
{
	return fTextView;
}


int32
BAlert::CountButtons() const
{
	return fButtonCount;
}


alert_type
BAlert::Type() const
{
	return fType;
}
