// Tool tips for a program: a short text registered for a view is shown in
// a small borderless window under the pointer when the pointer rests over
// that view (or a view inside it), and goes away when the pointer moves,
// a button is pressed or a while has passed that grows with the text.
// One polling thread does all of it; a program makes one LBubbleHelper
// and calls SetHelp.
#ifndef _L_BUBBLE_HELPER_H
#define _L_BUBBLE_HELPER_H

#include <Messenger.h>
#include <OS.h>
#include <Point.h>
#include <String.h>
#include <TextView.h>

#include <atomic>
#include <mutex>
#include <vector>

class BView;
class BWindow;

// The bubble's text: a text view painting a blended tool-tip background.
class LTextView : public BTextView {
public:
								LTextView(BRect frame, const char* name,
									BRect textRect, uint32 resizingMode,
									uint32 flags);
	virtual						~LTextView();

	virtual	void				Draw(BRect updateRect);
	// The view colour stays transparent.
	virtual	void				SetViewColor(rgb_color color);
};

class LBubbleHelper {
public:
	// Only one may exist at a time in a program; a second one is refused
	// (it shows nothing) with a note on standard error.
								LBubbleHelper();
	// Stops the polling thread (it is asked, never killed), closes the
	// bubble and forgets every text.
	virtual						~LBubbleHelper();

	// Replaces the view's text; NULL text removes it, a NULL view is
	// ignored.
			void				SetHelp(BView* view, const char* text);
			void				EnableHelp(bool enable = true);

private:
	struct helppair {
		BView*		view;
		BString		text;
	};

	static	int32				_helper(void* data);
			void				Helper();
			bool				_Sleep(bigtime_t duration);
			bool				_LockBubble();
			void				_UnlockBubble();
			void				DisplayHelp(const char* text, BPoint where);
			void				ShowBubble(BPoint where);
			void				HideBubble();
	// The text of the view under the point (or of its nearest parent that
	// has one), found while that view's window is locked.
			bool				FindHelp(BPoint where, BString* text);
			bool				GetHelp(BView* view, BString* text);

	static	std::atomic<int32>	runcount;

			thread_id			helperthread;
			std::mutex			fListLock;
			std::vector<helppair> helplist;
			BWindow*			textwin;
			LTextView*			textview;
			BMessenger			fBubble;
			std::atomic<bool>	enabled;
			std::atomic<bool>	fQuit;
			sem_id				fWake;
};

#endif
