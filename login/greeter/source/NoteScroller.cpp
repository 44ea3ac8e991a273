/*
 * Slides notes into a string view one after another from a thread of its own. Post() queues a
 * note, _Loop() takes the oldest and _Slide() moves it in, locking the window only for each short
 * change. fLock guards the queue, and Stop() ends the thread and waits for it.
 */
#include "NoteScroller.h"

#include <StringView.h>
#include <Window.h>


static const char* const kThreadName = "Scroller texter!";
static const int32 kThreadPriority = 10;
static const bigtime_t kStepDelay = 2000;
// How long one try for the window's lock lasts before the thread looks
// whether it should end.
static const bigtime_t kLockTry = 10000;


PNoteScroller::PNoteScroller()
	:
	fWindow(NULL),
	fLine(NULL),
	fBusy(NULL),
	fThread(-1),
	fQuitting(false),
	fReleased(false),
	fHasWaiting(false),
	fShownWhat(0),
	fShownSent(false)
{
}


PNoteScroller::~PNoteScroller()
{
	Stop();
}


status_t
PNoteScroller::Start(BWindow* window, BStringView* line, bool* busy)
{
	if (fThread >= 0)
		return B_BUSY;
	fWindow = window;
	fLine = line;
	fBusy = busy;
	fQuitting = false;
	fThread = spawn_thread(_Run, kThreadName, kThreadPriority, this);
	if (fThread < 0)
		return fThread;
	return resume_thread(fThread);
}


void
PNoteScroller::Stop()
{
	if (fThread < 0)
		return;
	{
		// Setting the flag under the lock keeps the thread from missing the wake-up between its
		// test and its wait.
		std::lock_guard<std::mutex> locker(fLock);
		fQuitting = true;
	}
	fQueued.notify_all();
	status_t result;
	while (wait_for_thread(fThread, &result) == B_INTERRUPTED)
		;
	fThread = -1;
}


void
PNoteScroller::Post(const char* text, rgb_color color)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		Note note = { text != NULL ? text : "", color };
		// Before Release() only the latest note is kept, so a later one replaces "Please
		// login...".
		if (!fReleased) {
			fWaiting = note;
			fHasWaiting = true;
			return;
		}
		fNotes.push_back(note);
	}
	fQueued.notify_all();
}


void
PNoteScroller::Release()
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		if (fReleased)
			return;
		fReleased = true;
		if (fHasWaiting)
			fNotes.push_front(fWaiting);
		fHasWaiting = false;
	}
	fQueued.notify_all();
}


void
PNoteScroller::SetFirstShownMessage(BMessenger target, uint32 what)
{
	std::lock_guard<std::mutex> locker(fLock);
	fShownTarget = target;
	fShownWhat = what;
}


int32
PNoteScroller::_Run(void* scroller)
{
	((PNoteScroller*)scroller)->_Loop();
	return 0;
}


void
PNoteScroller::_Loop()
{
	while (true) {
		Note note;
		{
			std::unique_lock<std::mutex> locker(fLock);
			fQueued.wait(locker, [this] {
				return fQuitting || !fNotes.empty();
			});
			if (fQuitting)
				return;
			note = fNotes.front();
			fNotes.pop_front();
		}
		// fLock must be free here: Post() takes it with the window locked, while _Slide() waits
		// for the window.
		if (!_Slide(note))
			return;

		BMessenger target;
		uint32 what = 0;
		{
			std::lock_guard<std::mutex> locker(fLock);
			// Sent once, after a note has fully slid in; a zero code means nobody asked.
			if (!fShownSent && fShownWhat != 0) {
				fShownSent = true;
				target = fShownTarget;
				what = fShownWhat;
			}
		}
		if (what != 0)
			target.SendMessage(what);
	}
}


// From the middle of the line to its left edge: n blanks before the note,
// one fewer each step.
bool
PNoteScroller::_Slide(const Note& note)
{
	if (!_LockWindow())
		return false;
	fLine->SetHighColor(note.color);
	*fBusy = true;
	int32 blanks = (int32)fLine->Bounds().right / 2;
	fWindow->Unlock();

	do {
		blanks--;
		BString text;
		if (blanks > 0)
			text.Append(' ', blanks);
		text << note.text;
		if (!_LockWindow())
			return false;
		fLine->SetText(text.String());
		fWindow->Unlock();
		snooze(kStepDelay);
	} while (blanks > 0);

	if (!_LockWindow())
		return false;
	*fBusy = false;
	fWindow->Unlock();
	return true;
}


bool
PNoteScroller::_LockWindow()
{
	// Stop() may run with the window locked, as when the view is detached. Waiting without a limit
	// would then block both threads for good, so each try is short and the flag is checked again.
	while (!fQuitting) {
		status_t status = fWindow->LockWithTimeout(kLockTry);
		if (status == B_OK) {
			if (!fQuitting)
				return true;
			fWindow->Unlock();
			return false;
		}
		if (status != B_TIMED_OUT)
			return false;
	}
	return false;
}
