// The development-kit panel: three radio buttons, one per kit kept under
// "/boot/beos/Development/", and a text about the chosen one. Choosing a kit
// points the link "/boot/develop" at its folder and records its number as
// the attribute "WhichDevKit" of the control panel's settings file.
#ifndef _SWITCH_DEV_KIT_H
#define _SWITCH_DEV_KIT_H

#include <String.h>
#include <View.h>

#include "LSettings.h"

class BBox;
class BRadioButton;
class BTextView;

class SwitchDevKit : public BView {
public:
	// background: the side bar's picture (not owned).
								SwitchDevKit(BRect frame, BBitmap* background);
	virtual						~SwitchDevKit();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MessageReceived(BMessage* message);

	// Points "/boot/develop" at the folder of a kit (1 to 3):
	// PointDevelopLinkAt().
			status_t			SwitchKit(int32 kit);

private:
			void				_ShowBackground();
			void				_ChooseKit(int32 kit);
	// Radio buttons and text for the stored kit number.
			void				_ShowStoredKit(int32 kit);
			void				_ReportFailure(const char* what);

private:
			BBitmap*			fBackground;
			LSettings			fSettings;
			BRadioButton*		fRadios[3];
			BBox*				fSelectBox;
			BBox*				fInfoBox;
			BTextView*			fTextView;
			BString				fKitTexts[3];
};

#endif
