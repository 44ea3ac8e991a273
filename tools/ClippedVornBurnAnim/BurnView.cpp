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
	BPoint point;
	uint32 buttons = 0;
	GetMouse(&point, &buttons, true);
	if (buttons != B_PRIMARY_MOUSE_BUTTON)
		return;

	// The drag starts where the press was, whenever its thread first looks.
	fPressPoint = ConvertToScreen(where);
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

	// Each look reads the pointer and moves the window by what it moved
	// since the last one, the first since the press: a drag made before
	// this thread ran still counts. Reading and converting under one lock
	// keeps the window's own moves out of the measure.
	BPoint last;
	uint32 startButtons = B_PRIMARY_MOUSE_BUTTON;
	bool first = true;
	while (view->_LockForMover()) {
		if (first) {
			last = view->fPressPoint;
			first = false;
		}
		BPoint point;
		uint32 buttons = 0;
		view->GetMouse(&point, &buttons, true);
		bool dragging = buttons != 0 && buttons == startButtons;
		if (dragging) {
			BPoint now = view->ConvertToScreen(point);
			if (now != last) {
				view->Window()->MoveBy(now.x - last.x, now.y - last.y);
				last = now;
			}
		}
		view->UnlockLooper();
		if (!dragging)
			break;
		snooze(kMoverInterval);
	}

	atomic_add(&view->fMoverCount, -1);
	view->fLiveMovers--;
	return 0;
}
