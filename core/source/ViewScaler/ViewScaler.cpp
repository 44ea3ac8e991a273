/*
 * Scales a view and its descendants from frames recorded when the scaler is built. Each
 * constructor settles the target, a given view or the window's first child, and _Record then runs
 * DoHash under the window's lock, in this thread or a helper. lHash and lTargets are filled side
 * by side, parent before children, with the target at index 0. Scale works from these recorded
 * frames and not from the current ones, so factors do not add up: 2 followed by 1 gives the
 * recorded sizes again.
 */
#include "ViewScaler.h"

#include <View.h>
#include <Window.h>

#include <stdio.h>


namespace {

const char* const kRecordThreadName = "qarvick is invading your hash";
const int32 kRecordThreadPriority = 100;
// Compared with lFlags as whole values, not as bits: 1 scales the window too, 0 centres the
// target, and another value does neither.
const uint32 kScaleWindow = 1;
const uint32 kKeepCentred = 0;


void
AddSubtree(BView* view, std::set<BView*>& live)
{
	live.insert(view);
	for (int32 i = 0; i < view->CountChildren(); i++)
		AddSubtree(view->ChildAt(i), live);
}


// Looks for the view by address only, so a view that has been deleted is
// never touched.
bool
FindSubtree(BView* view, BView* wanted, std::set<BView*>& live)
{
	if (view == wanted) {
		AddSubtree(view, live);
		return true;
	}
	for (int32 i = 0; i < view->CountChildren(); i++) {
		if (FindSubtree(view->ChildAt(i), wanted, live))
			return true;
	}
	return false;
}

}	// namespace


LViewScaler::LViewScaler(BView* target, uint32 flags)
{
	BWindow* window = target != NULL ? target->Window() : NULL;
	if (window == NULL) {
		fprintf(stderr, "The scaler requires the view to be attached to a "
			"window!\n");
		// Leaves lTarget NULL, so Scale returns at its first check.
		_Init(NULL, NULL, BRect());
		lFlags = flags;
		return;
	}
	_Init(window, target, window->Frame());
	lWinConst = false;
	lFlags = flags;
	_Record();
}


LViewScaler::LViewScaler(BWindow* window, uint32 flags)
{
	_Init(window, NULL, window != NULL ? window->Frame() : BRect());
	lFlags = flags;
	if (window == NULL || !_LockWindow()) {
		fprintf(stderr, "The scaler requires the window to have a child "
			"view!\n");
		return;
	}
	lTarget = window->ChildAt(0);
	// Taken again under the lock, as the window may have moved or been resized since _Init was
	// given its frame.
	lWinFrame = window->Frame();
	lWinCenter = BPoint((lWinFrame.left + lWinFrame.right) / 2,
		(lWinFrame.top + lWinFrame.bottom) / 2);
	_UnlockWindow();
	if (lTarget == NULL) {
		fprintf(stderr, "The scaler requires the window to have a child "
			"view!\n");
		return;
	}
	_Record();
}


LViewScaler::LViewScaler(BRect frame, BWindow* window, uint32 flags)
{
	// The caller's frame, not the window's current one, is the base for ScaleWindow's size and
	// centre.
	_Init(window, NULL, frame);
	lFlags = flags;
	if (window == NULL || !_LockWindow()) {
		fprintf(stderr, "The scaler requires the window to have a child "
			"view!\n");
		return;
	}
	lTarget = window->ChildAt(0);
	_UnlockWindow();
	if (lTarget == NULL) {
		fprintf(stderr, "The scaler requires the window to have a child "
			"view!\n");
		return;
	}
	_Record();
}


LViewScaler::~LViewScaler()
{
}


void
LViewScaler::_Init(BWindow* window, BView* target, BRect windowFrame)
{
	_import_rev = 0;
	_tmp_child_count = 0;
	lTarget = target;
	lTargetWin = window;
	if (window != NULL)
		fWindowMessenger = BMessenger(window);
	lHashDepth = 0;
	// Stays true until DoHash has finished; if the lock cannot be had, nothing is recorded and
	// Scale does nothing.
	lIsDirty = true;
	lWinFrame = windowFrame;
	lWinCenter = BPoint((windowFrame.left + windowFrame.right) / 2,
		(windowFrame.top + windowFrame.bottom) / 2);
	lWinConst = true;
	lFlags = 0;
}


// Records in a thread of its own, which takes the window's lock; a caller
// that holds that lock already would wait for ever, so it records itself.
void
LViewScaler::_Record()
{
	if (lTargetWin->LockingThread() == find_thread(NULL)) {
		DoHash();
		return;
	}

	thread_id thread = spawn_thread(SyncThread, kRecordThreadName,
		kRecordThreadPriority, this);
	if (thread < 0 || resume_thread(thread) != B_OK) {
		// A spawned thread sleeps until it is resumed, so one that cannot be resumed is removed
		// and the recording runs here instead.
		if (thread >= 0)
			kill_thread(thread);
		SyncThread(this);
		return;
	}
	status_t exitValue;
	// A signal can end the wait early. The thread works on this object, so the constructor must
	// not go on before it is done.
	while (wait_for_thread(thread, &exitValue) == B_INTERRUPTED)
		;
}


status_t
LViewScaler::SyncThread(void* data)
{
	LViewScaler* scaler = (LViewScaler*)data;
	if (!scaler->_LockWindow())
		return B_ERROR;
	scaler->DoHash();
	scaler->_UnlockWindow();
	return B_OK;
}


void
LViewScaler::DoHash()
{
	if (lTarget == NULL)
		return;
	lIsDirty = true;
	// The target itself counts as one. With two children, one of them having a child of its own,
	// the total is 1 + 3 = 4.
	_tmp_child_count = 1;
	_tmp_child_count += _count_children(lTarget);
	lHashDepth = _tmp_child_count;
	_expand_hash();
	lHash[0] = lTarget->Frame();
	lTargets[0] = lTarget;
	_import_rev = 1;
	_import_hash_data(lTarget);
	lIsDirty = false;
}


int32
LViewScaler::_count_children(BView* view)
{
	int32 count = view->CountChildren();
	int32 total = count;
	for (int32 i = 0; i < count; i++)
		total += _count_children(view->ChildAt(i));
	return total;
}


void
LViewScaler::_expand_hash()
{
	lHash.assign(lHashDepth, BRect());
	lTargets.assign(lHashDepth, NULL);
}


void
LViewScaler::_import_hash_data(BView* view)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		// Keeps the writes inside the arrays, which were sized by the earlier count.
		if (_import_rev >= lHashDepth)
			return;
		lHash[_import_rev] = child->Frame();
		lTargets[_import_rev] = child;
		_import_rev++;
		_import_hash_data(child);
	}
}


BView*
LViewScaler::TargetView() const
{
	return lTarget;
}


void
LViewScaler::Scale(float factor)
{
	if (lTarget == NULL || lIsDirty)
		return;
	if (lFlags == kScaleWindow)
		ScaleWindow(factor);
	ScaleView(factor);
}


void
LViewScaler::ScaleWindow(float factor)
{
	if (!_LockWindow())
		return;
	// A frame of (100, 100, 300, 200) at factor 1.5 becomes 300 by 150 and moves to (50, 75),
	// keeping its centre at (200, 150).
	float width = lWinFrame.Width() * factor;
	float height = lWinFrame.Height() * factor;
	lTargetWin->ResizeTo(width, height);
	lTargetWin->MoveTo(lWinCenter.x - width / 2, lWinCenter.y - height / 2);
	_UnlockWindow();
}


void
LViewScaler::ScaleView(float factor)
{
	for (int32 i = 0; i < lHashDepth; i++) {
		// The lock is taken anew for each entry, so views may go away between two rounds; that is
		// why the live set is rebuilt every time.
		if (!_LockWindow())
			return;
		std::set<BView*> live;
		BView* view = lTargets[i];
		if (_CollectLive(live) && live.count(view) != 0) {
			const BRect& frame = lHash[i];
			float width = frame.Width() * factor;
			float height = frame.Height() * factor;
			view->SetDoubleBuffering(0);
			view->SetScale(factor);
			view->ResizeTo(width, height);
			if (i == 0 && lFlags == kKeepCentred) {
				// Half of the recorded right and bottom is the centre: (0, 0, 200, 100) at factor
				// 0.5 is 100 by 50, placed at (50, 25).
				view->MoveTo(frame.right / 2 - width / 2,
					frame.bottom / 2 - height / 2);
			} else
				view->MoveTo(frame.left * factor, frame.top * factor);
			view->Invalidate();
		}
		_UnlockWindow();
	}
}


void
LViewScaler::PrintHash()
{
	printf("\tLScaler Rect Hash\n");
	printf("Entries %i\n", (int)lHashDepth);
	printf("Entry\t\tRect\n");
	for (int32 i = 0; i < lHashDepth; i++) {
		printf("%i\t", (int)i);
		lHash[i].PrintToStream();
	}
	printf("\n\tWindow Center (%i, %i)\n", (int)lWinCenter.x,
		(int)lWinCenter.y);
}


// Through the messenger, so a window that has quit is not touched. The
// looper's lock nests, so a caller holding it already passes.
bool
LViewScaler::_LockWindow() const
{
	return lTargetWin != NULL && fWindowMessenger.LockTarget();
}


void
LViewScaler::_UnlockWindow() const
{
	// Call this after a successful _LockWindow only; the window pointer is not checked here.
	lTargetWin->Unlock();
}


// The views now in the target's tree, when the target is still in the
// window; the caller holds the window's lock.
bool
LViewScaler::_CollectLive(std::set<BView*>& live) const
{
	for (int32 i = 0; i < lTargetWin->CountChildren(); i++) {
		if (FindSubtree(lTargetWin->ChildAt(i), lTarget, live))
			return true;
	}
	return false;
}
