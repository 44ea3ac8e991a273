#include "BurnView.h"

#include <Bitmap.h>
#include <OS.h>
#include <Picture.h>
#include <TranslationUtils.h>
#include <Window.h>

#include <stdio.h>

namespace {

const char* const kMoverName = "Moving window...";
const int32 kMoverPriority = 6;
const bigtime_t kMoverInterval = 2000;
// How long the drag thread waits for the window at a time, so that it
// notices a closing view.
const bigtime_t kLockWait = 20000;

}


DView::DView(BRect frame, const char* name, uint32 resizingMode,
	uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fFrameIndex(0),
	fMoverCount(0),
	fReady(false),
	fLiveMovers(0),
	fClosing(false)
{
}


DView::~DView()
{
	fClosing = true;
	while (fLiveMovers.load() > 0)
		snooze(1000);
}


void
DView::SetFrameIndex(int32 index)
{
	fFrameIndex = index;
}


void
DView::ResetMoverCount()
{
	fMoverCount = 0;
}


BBitmap*
DView::FrameBitmap(int32 index) const
{
	if (index < 0 || index >= kFrameCount)
		return NULL;
	return fFrames[index].get();
}


BPicture*
DView::FrameShape(int32 index) const
{
	if (index < 0 || index >= kFrameCount)
		return NULL;
	return fShapes[index].get();
}


void
DView::AttachedToWindow()
{
	fClipper.reset(new PPictureUtils);
	static const char* const kNames[kFrameCount]
		= { "1", "2", "3", "4", "5" };
	fReady = true;
	for (int32 i = 0; i < kFrameCount; i++) {
		fFrames[i].reset(BTranslationUtils::GetBitmap(kNames[i]));
		if (fFrames[i] == nullptr) {
			fprintf(stderr, "ClippedVornBurnAnim: cannot load frame \"%s\"\n",
				kNames[i]);
			fReady = false;
		}
	}
	fClipper->SetStrength(false);
	for (int32 i = 0; i < kFrameCount; i++) {
		if (fFrames[i] == nullptr)
			continue;
		fClipper->SetBitmap(fFrames[i].get());
		fShapes[i].reset(fClipper->MakePicture());
		if (fShapes[i] == nullptr)
			fReady = false;
	}
	fClipper->SetBitmap(NULL);
	if (!fReady)
		return;

	BRect bounds = fFrames[0]->Bounds();
	Window()->ResizeTo(bounds.right - bounds.left, bounds.bottom - bounds.top);
	Window()->ClipWindowToPicture(fShapes[0].get(), B_ORIGIN, 0);
}


void
DView::Draw(BRect updateRect)
{
	(void)updateRect;
	BBitmap* frame = FrameBitmap(fFrameIndex);
	if (frame == NULL)
		return;
	MovePenTo(0, 0);
	DrawBitmap(frame, PenLocation());
}


void
DView::Pulse()
{
	printf("PULSE\n");
	if (!fReady)
		return;
	if (fFrameIndex == 4)
		fFrameIndex = 0;
	fFrameIndex++;
	Window()->ClipWindowToPicture(fShapes[fFrameIndex].get(), B_ORIGIN, 0);
	Invalidate();
}


void
DView::MouseDown(BPoint where)
{
	(void)where;
	BPoint point;
	uint32 buttons = 0;
	GetMouse(&point, &buttons, true);
	if (buttons != B_PRIMARY_MOUSE_BUTTON)
		return;

	fLiveMovers++;
	thread_id mover = spawn_thread(&DView::MoverTask, kMoverName,
		kMoverPriority, this);
	if (mover < 0 || resume_thread(mover) != B_OK) {
		if (mover >= 0)
			kill_thread(mover);
		fLiveMovers--;
	}
}


// Waits for the window a little at a time; false once the view is going
// or has no window.
bool
DView::_LockForMover()
{
	while (!fClosing) {
		status_t status = LockLooperWithTimeout(kLockWait);
		if (status == B_OK)
			return true;
		if (status != B_TIMED_OUT)
			return false;
	}
	return false;
}


int32
DView::MoverTask(void* data)
{
	DView* view = (DView*)data;
	if (atomic_add(&view->fMoverCount, 1) > 0) {
		atomic_add(&view->fMoverCount, -1);
		view->fLiveMovers--;
		return 0;
	}

	BPoint point;
	uint32 buttons = 0;
	if (view->_LockForMover()) {
		view->GetMouse(&point, &buttons, true);
		uint32 startButtons = buttons;
		BPoint last = view->ConvertToScreen(point);
		view->UnlockLooper();

		while (buttons != 0 && buttons == startButtons) {
			snooze(kMoverInterval);
			if (!view->_LockForMover())
				break;
			BPoint now = view->ConvertToScreen(point);
			if (now != last) {
				view->Window()->MoveBy(now.x - last.x, now.y - last.y);
				last = now;
			}
			view->GetMouse(&point, &buttons, true);
			view->UnlockLooper();
		}
	}

	atomic_add(&view->fMoverCount, -1);
	view->fLiveMovers--;
	return 0;
}
