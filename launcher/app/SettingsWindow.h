// The settings window: three check boxes and an icon-size slider. Every
// change is stored into the settings at once and the bar is told; the
// file is written when the window closes.
#ifndef _WQL_SETTINGS_WINDOW_H
#define _WQL_SETTINGS_WINDOW_H

#include "WorkerThread.h"

#include <Box.h>
#include <Slider.h>
#include <View.h>
#include <Window.h>

#include <memory>

class BCheckBox;
class WQLSettings;

class SetWin : public BWindow {
public:
								SetWin(BRect frame, const char* title,
									window_type type, uint32 flags);
};

// The icon-size slider follows the pointer from a thread of its own while
// the primary button is held, and sends its message on release.
class slidey : public BSlider {
public:
								slidey(BRect frame, const char* name,
									const char* label, BMessage* message,
									int32 minValue, int32 maxValue,
									thumb_style thumbType,
									uint32 resizingMode, uint32 flags);
	virtual						~slidey();

	virtual	void				MouseDown(BPoint where);
	virtual	void				DetachedFromWindow();

			void				SetValueLabel();

private:
			void				MouseWatch();

			WorkerThread		fWatch;
};

class WQLSetView : public BView {
public:
								WQLSetView(BRect frame,
									std::shared_ptr<WQLSettings> settings);
	virtual						~WQLSetView();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();

	// Shows the stored values in the controls (under the window's lock).
			void				SetItems();

			BCheckBox*			AutoHideBox() const { return fAutoHide; }
			BCheckBox*			ShapeBox() const { return fShape; }
			BCheckBox*			LockBox() const { return fLock; }
			slidey*				IconSizeSlider() const { return fSlider; }

private:
			std::shared_ptr<WQLSettings> fSettings;
			BCheckBox*			fAutoHide;
			BCheckBox*			fShape;
			BCheckBox*			fLock;
			slidey*				fSlider;
};

#endif
