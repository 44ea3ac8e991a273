// The thread "Scroller texter!" that slides the login view's notes into
// the status line from the right, one blank a step, one note after the
// other. Notes are queued, so posting one never waits; the thread takes
// the window's lock anew for every step and gives up on it (ending) once
// asked to stop, so the window can stop it while closing.
#ifndef _P_NOTE_SCROLLER_H
#define _P_NOTE_SCROLLER_H

#include <GraphicsDefs.h>
#include <Messenger.h>
#include <OS.h>
#include <String.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

class BStringView;
class BWindow;

class PNoteScroller {
public:
								PNoteScroller();
								~PNoteScroller();

	// Starts the thread over the status line of a view of window; busy is
	// set (with the window locked) while a note slides.
			status_t			Start(BWindow* window, BStringView* line,
									bool* busy);
	// Ends the thread and waits for it. May be called with the window
	// locked.
			void				Stop();

	// Until Release() the last note posted replaces the ones before and
	// waits; afterwards each note posted slides in after those before it.
			void				Post(const char* text, rgb_color color);
			void				Release();

	// Sent once, when the first note has slid in.
			void				SetFirstShownMessage(BMessenger target,
									uint32 what);

private:
	struct Note {
		BString		text;
		rgb_color	color;
	};

	static	int32				_Run(void* scroller);
			void				_Loop();
			bool				_Slide(const Note& note);
			bool				_LockWindow();

			BWindow*			fWindow;
			BStringView*		fLine;
			bool*				fBusy;
			thread_id			fThread;
			std::atomic<bool>	fQuitting;

			std::mutex			fLock;
			std::condition_variable fQueued;
			std::deque<Note>	fNotes;
			bool				fReleased;
			bool				fHasWaiting;
			Note				fWaiting;

			BMessenger			fShownTarget;
			uint32				fShownWhat;
			bool				fShownSent;
};

#endif
