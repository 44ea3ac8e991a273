// The animated view: shows frames "1" to "5", reshapes its window to the
// frame on show at each pulse, and moves the window while it is dragged
// with the primary button.
#ifndef _BURN_VIEW_H
#define _BURN_VIEW_H

#include <View.h>

#include <atomic>
#include <memory>

#include "PictureUtils.h"

class BBitmap;
class BPicture;

const int32 kFrameCount = 5;

class DView : public BView {
public:
								DView(BRect frame, const char* name,
									uint32 resizingMode, uint32 flags);
	virtual						~DView();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				Pulse();

	// Whether every frame was loaded and shaped when attached.
			bool				IsReady() const { return fReady; }
			int32				FrameIndex() const { return fFrameIndex; }
			void				SetFrameIndex(int32 index);
			void				ResetMoverCount();
	// The bitmap and shape of a frame, by index from 0.
			BBitmap*			FrameBitmap(int32 index) const;
			BPicture*			FrameShape(int32 index) const;

	static	int32				MoverTask(void* data);

private:
			bool				_LockForMover();

			std::unique_ptr<BBitmap> fFrames[kFrameCount];
			std::unique_ptr<BPicture> fShapes[kFrameCount];
			std::unique_ptr<PPictureUtils> fClipper;
			int32				fFrameIndex;
			vint32				fMoverCount;
	// Where the last press that starts a drag was, on the screen.
			BPoint				fPressPoint;
			bool				fReady;
	// Drag threads that may still touch the view; it waits for them
	// before it goes.
			std::atomic<int32>	fLiveMovers;
			std::atomic<bool>	fClosing;
};

#endif
