// Zooms a tree of views, and optionally its window, by a factor. The frame
// of the target view and of every view below it is recorded once, when the
// scaler is made; every Scale works from those frames, so scaling by 2 and
// then by 1 gives the recorded layout back.
//
// The recording takes the window's lock; a scaler made by the thread that
// holds it records in that thread. Scale locks the window itself, from any
// thread. Views that have left the target's tree since the recording are
// skipped, and nothing is done once the window has gone.
#ifndef _L_VIEW_SCALER_H
#define _L_VIEW_SCALER_H

#include <Messenger.h>
#include <OS.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <set>
#include <vector>

class BView;
class BWindow;

class LViewScaler {
public:
	// flags 1: Scale resizes the window too, around its centre; 0: the
	// target view is kept centred on its recorded place.
								LViewScaler(BView* target, uint32 flags);
	// The target is the window's first child; a window without children
	// leaves the scaler without a target (Scale then does nothing).
								LViewScaler(BWindow* window, uint32 flags);
	// As above, scaling the window from frame instead of its own frame.
								LViewScaler(BRect frame, BWindow* window,
									uint32 flags);
								~LViewScaler();

			void				Scale(float factor);
	// Records the frames again from the tree as it is now; the caller holds
	// the window's lock.
			void				DoHash();
			BView*				TargetView() const;
	// The recorded frames and the window centre, on standard output.
			void				PrintHash();

private:
			void				_Init(BWindow* window, BView* target,
									BRect windowFrame);
			void				_Record();
			void				ScaleWindow(float factor);
			void				ScaleView(float factor);
	static	status_t			SyncThread(void* data);
			int32				_count_children(BView* view);
			void				_expand_hash();
			void				_import_hash_data(BView* view);

			bool				_LockWindow() const;
			void				_UnlockWindow() const;
			bool				_CollectLive(std::set<BView*>& live) const;

private:
			int32				_import_rev;
			int32				_tmp_child_count;
			std::vector<BView*>	lTargets;
			BView*				lTarget;
			BWindow*			lTargetWin;
			BMessenger			fWindowMessenger;
			std::vector<BRect>	lHash;
			int32				lHashDepth;
			bool				lIsDirty;
			BRect				lWinFrame;
			BPoint				lWinCenter;
			bool				lWinConst;
			uint32				lFlags;
};

#endif
