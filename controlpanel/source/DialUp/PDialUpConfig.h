// The dial-up panel: lists the profiles of the dialer folder, loads one into
// its form, saves the form as a profile, removes profiles, and connects and
// disconnects through the platform's pppconfig. Once a second it looks for
// new or removed profiles and for the ports of the chosen connection type.
#ifndef _P_DIAL_UP_CONFIG_H
#define _P_DIAL_UP_CONFIG_H

#include <View.h>

#include <vector>

#include "ModemConnection.h"

class BBox;
class BButton;
class BCheckBox;
class BMenuField;
class BPopUpMenu;
class BStringView;
class BTextControl;

// What the panel's controls send it.
enum {
	kDialUpChooseProfile = 7,
	kDialUpSave = 8,
	kDialUpRemove = 9,
	kDialUpChooseType = 10,
	kDialUpConnect = 11,
	kDialUpDisconnect = 12
};

class PDialUpConfig : public BView {
public:
	// background: the side bar's picture (not owned).
								PDialUpConfig(BRect frame, BBitmap* background);
	virtual						~PDialUpConfig();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				Pulse();

	// Reads the dialer folder and the ports folder into the menus; a
	// rescan rebuilds the profile menu only when the count has changed.
			void				Populate(bool rescan);
	// Loads profile index into the form; any other index clears it.
			void				SelectInternal(int32 index);
	// Copies the form into the working record.
			void				ApplyInternal(int32 unused);

	// For tests: what the panel holds.
			int32				SelectedProfile() const { return fSelected; }
			int32				ProfileCount() const { return fProfileCount; }
			uint32				ConnectionType() const { return fConnType; }
			const PCModemConnection& Current() const { return fCurrent; }

private:
			void				_ShowBackground();
			void				_Save();
			void				_Remove();
			void				_Connect();
			void				_Disconnect();
			void				_SetHint(const char* text);
			void				_MarkItem(BPopUpMenu* menu, const char* label);
			void				_UnmarkAll(BPopUpMenu* menu);
			void				_EmptyMenu(BPopUpMenu* menu);

private:
			bool				fReady;
			BBitmap*			fBackground;
			int32				fSelected;
			std::vector<PCModemConnection> fProfiles;
			PCModemConnection	fCurrent;
			int32				fProfileCount;
			uint32				fConnType;
			uint32				fPortsType;

			BBox*				fProfilesBox;
			BBox*				fModemBox;
			BBox*				fConnectionBox;
			BButton*			fConnectButton;
			BButton*			fDisconnectButton;
			BPopUpMenu*			fProfileMenu;
			BPopUpMenu*			fPortsMenu;
			BPopUpMenu*			fSpeedMenu;
			BPopUpMenu*			fFlowMenu;
			BPopUpMenu*			fTypeMenu;
			BMenuField*			fProfileField;
			BButton*			fSaveButton;
			BTextControl*		fName;
			BButton*			fRemoveButton;
			BStringView*		fHint;
			BMenuField*			fPortsField;
			BMenuField*			fSpeedField;
			BMenuField*			fFlowField;
			BTextControl*		fInit;
			BStringView*		fPortsNote;
			BMenuField*			fTypeField;
			BTextControl*		fUser;
			BTextControl*		fPassword;
			BTextControl*		fPhone;
			BCheckBox*			fPulseDial;
			BCheckBox*			fAutoDial;
			BStringView*		fStatistics;
};

#endif
