// The box of the networking panel that shows live statistics of one
// interface: its name in bold, the time it has been on line, its address,
// the bytes sent and received, and its collision and error counts. Each
// refresh asks the network stack anew, draws into an offscreen picture and
// shows that picture as the view bitmap in one step.
#ifndef _P_CON_INFO_VIEW_H
#define _P_CON_INFO_VIEW_H

#include <NetworkInfo.h>

#include <String.h>
#include <View.h>

class BBitmap;
class PNetworkPrefs;
class clsClockTime;

class PConInfoView : public BView {
public:
								// background: the side bar's picture, or
								// NULL (not owned); owner: the panel whose
								// network information is asked.
								PConInfoView(BRect frame, BBitmap* background,
									PNetworkPrefs* owner);
	virtual						~PConInfoView();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();

	// Moves and resizes the box, with an offscreen picture of the new
	// size; called while the box has no parent.
			void				SetFrame(BRect frame);
	// Fetches the interface's statistics and draws them; nothing while
	// the box is hidden.
			void				Refresh();

	// The stack's index of the interface shown, -1 for none.
			void				SetSystemIndex(int32 index)
									{ fSystemIndex = index; }
			int32				SystemIndex() const { return fSystemIndex; }
	// The record of the last refresh.
			const PNetworkDevice& ShownDevice() const { return fDevice; }

private:
			void				_DrawStatistics();

private:
			int32				fSystemIndex;
			PNetworkDevice		fDevice;
			PNetworkPrefs*		fOwner;
			BBitmap*			fOffscreen;
			BBitmap*			fBackground;
			BView*				fOffscreenView;
			BRect				fSourceRect;
			clsClockTime*		fOnline;
};

// A byte count as gigabytes, megabytes, kilobytes and bytes:
// "1 GB, 1 MB, 1 KB, 1 B"; zero gigabytes and megabytes are left out.
BString reduce_number(int64 bytes);

// A span in microseconds as "1 day, 2 hrs, 3 mins, 4 secs"; zero days,
// hours and minutes are left out, the seconds always shown.
BString online_text(bigtime_t span);

// True when picture is not NULL.
bool good(BBitmap* picture);

#endif
