// One button of the launcher bar: the icon of one entry of the launcher
// folder, launched on a click. Its look follows the pointer; files dropped
// on it open with its application when that application takes them, and
// go to the bar otherwise; its menu removes it (and its folder entry).
#ifndef _WQL_LAUNCH_ITEM_H
#define _WQL_LAUNCH_ITEM_H

#include "WorkerThread.h"

#include <Entry.h>
#include <String.h>
#include <View.h>

class BBitmap;
class BPopUpMenu;
class PWQLView;
class WQLSettings;

// Item modes.
enum {
	kItemOver = 0,
	kItemPressed = 1,
	kItemNormal = 3,
	kItemDisabled = 4
};

// Item messages.
enum {
	kRemoveItem = 'oO7B',
	kIconSizeFromSettings = 'LiEP'
};

// The question asked before an item is removed.
BString REMOVE_ALERT_STR(const char* name);

class LaunchItem : public BView {
public:
	// reference: the entry the item stands for (a link's target);
	// folderEntry: the launcher folder's own entry for it, which removal
	// takes away (NULL: the folder's entry of the target's name).
								LaunchItem(BRect frame, entry_ref* reference,
									WQLSettings* settings,
									const entry_ref* folderEntry = NULL);
	virtual						~LaunchItem();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);

	virtual	void				SetMode(uint32 mode);
	virtual	uint32				Mode();
	virtual	bool				UseToolTip();
	virtual	bool				RemovalTarget();
	virtual	void				DrawOver();
	virtual	void				DrawDown();
	virtual	void				DrawNormal();
	virtual	void				DrawDisabled();
	virtual	void				MessageDropped(BMessage* message);
	virtual	void				RightMouseClick(BPoint where);
	virtual	void				SetIconSize(int32 size);
	virtual	void				SetFrame(BRect frame, bool ignore);
	virtual	void				DeleteSelf();
	virtual	bool				IsValid();
	virtual	float				HeightNeeded();
	virtual	float				WidthNeeded();
	virtual	BRect				NormalRect(float x, float y, bool vertical);
	virtual	BRect				IconRect();
	virtual	void				Launch();
	virtual	void				SetMouseDown(bool down);

			BBitmap*			ItemImage() const { return fImage; }
			entry_ref*			EntryRef() { return &fReference; }
			// Copies the reference; answers false as the platform's does.
			bool				SetTo(entry_ref* reference);
			void				SetEnabled(bool enabled, bool ignored = false);
			bool				IsEnabled() const { return fEnabled; }
			int32				IconSize() const { return fIconSize; }
			BPopUpMenu*			ItemMenu() const { return fItemMenu; }

private:
			void				MouseButWatch();
			void				_DrawBackgroundOver();

			BPopUpMenu*			fItemMenu;
			entry_ref			fReference;
			entry_ref			fFolderEntry;
			bool				fHasFolderEntry;
			bool				fEnabled;
			BBitmap*			fImage;
			WQLSettings*		fSettings;
			PWQLView*			fParentBar;
			int32				fIconSize;
			bool				fRemovalTarget;
			uint32				fMode;
			bool				fMouseDown;
			WorkerThread		fButtonWatch;
};

#endif
