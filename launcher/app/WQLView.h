// The launcher bar: the only view of the launcher's window. It makes one
// launch item per entry of the launcher folder, lays them out in a row
// (bottom or top edge) or a column (left or right edge), sizes the window
// and docks it centred on its edge, paints the background from the theme
// skin and cuts the window to the skin's shape. Entries dropped on it are
// linked into the launcher folder. It slides away when idle and back when
// touched, and moves to the edge it is dragged to (WQLMotion.cpp).
//
// Every thread that works on the bar's views holds the bar's looper lock;
// none of them waits for another window while holding it.
#ifndef _WQL_VIEW_H
#define _WQL_VIEW_H

#include "WorkerThread.h"

#include <Entry.h>
#include <Messenger.h>
#include <View.h>

#include <memory>
#include <utility>
#include <vector>

class BBitmap;
class BPopUpMenu;
class BWindow;
class LaunchItem;
class LBubbleHelper;
class ThemeLoader;
class WQLSettings;

// Orientation, then position.
typedef std::pair<uint32, uint32> uintxx;

enum {
	kVertical = 0,
	kHorizontal = 1,
	kBottom = 2,
	kTop = 3,
	kLeft = 4,
	kRight = 5,
	kNoEdge = 6
};

// Bar messages.
enum {
	kShowSettings = 'LaSm',
	kAboutLauncher = 'lAbT',
	kDiscardRemoved = 'wqDr'
};

extern const char* const kLauncherSignature;
extern const char* const kLauncherWindowTitle;

// The name of an orientation or position code, for traces.
const char* NameFer(uint32 code);

class PWQLView : public BView {
public:
								PWQLView(BRect frame);
	virtual						~PWQLView();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);
	virtual	void				Pulse();
	virtual	status_t			GetToolTipInfo(BPoint where, BRect* frame,
									BToolTipInfo* info);

	virtual	void				MessageDropped(BMessage* message);
	virtual	void				UpdateDrawMap();
	virtual	uintxx				OrientationFor(BPoint point, bool convert);
	virtual	void				UpdateToolTips(bool starting);
	virtual	void				SetPosture(uintxx posture);
	virtual	void				SetPosture(uint32 orientation,
									uint32 position);
	virtual	void				ShowLaunchItemMenu(LaunchItem* item,
									BPoint where);
	virtual	void				NotifyOfRemoval(LaunchItem* item);

			void				Init();
			void				GetSettings();
			void				CreateItems();
			void				PositionItems();
			void				Resize();
			void				PositionOnScreen();
			void				ShapeWindow();
			BRect				AdjustBarToInnerEdge();

	// Under the bar's lock.
			uint32				Orientation() const { return fOrientation; }
			uint32				Position() const { return fPosition; }
			bool				SlidAway() const { return fHidden; }
			bool				IsLoaded() const { return fLoaded; }
			BBitmap*			BackgroundBitmap() const { return fBackground; }
			WQLSettings*		Settings() const { return fSettings.get(); }
			LBubbleHelper*		ToolTips() const { return fToolTips.get(); }
			BPopUpMenu*			BarMenu() const { return fBarMenu; }
			BWindow*			DrawHost() const { return fDrawHost; }
			bool				MoverRunning() const;
			bool				NeedsToHide();

private:
	// Motion (WQLMotion.cpp).
			void				TimerThread();
			void				MoverThread();
			void				AnimateHide();
			void				AnimateUnhide();

	// Loading: rebuilds the items from the folder, after the settings
	// window has closed when asked to wait for it.
			void				_RequestLoad(bool waitForSettings);
			void				LoadThread();
			void				_RemoveItems();
			void				_DiscardRemovedItems();
			uint32				_CountPlacedItems() const;
	// The draw host may be quit by the application (when it quits every
	// window) before the bar: it is reached only through its messenger.
			bool				_LockDrawHost();
			void				_ResizeDrawHost(float width, float height);

			uint32				fOrientation;
			uint32				fPosition;
			std::shared_ptr<WQLSettings> fSettings;
			BWindow*			fDrawHost;
			BMessenger			fDrawHostMessenger;
			BView*				fCutter;
			bool				fHidden;
			bigtime_t			fHideDelay;
			bigtime_t			fLastActivity;
			BPoint				fPressPoint;
			BRect				fInnerRect;
			BBitmap*			fBackground;
			std::unique_ptr<ThemeLoader> fTheme;
			std::unique_ptr<LBubbleHelper> fToolTips;
			BPopUpMenu*			fBarMenu;

			WorkerThread		fTimer;
			WorkerThread		fMover;
			WorkerThread		fLoader;
			bool				fLoadPending;
			bool				fLoadWaitsForSettings;
			bool				fLoaderRunning;
			bool				fLoaded;
	// Items that removed themselves, deleted once they have finished
	// handling the message that removed them.
			std::vector<LaunchItem*> fRemovedItems;
			bool				fIsUpdating;
			bool				fIsShaping;
};

#endif
