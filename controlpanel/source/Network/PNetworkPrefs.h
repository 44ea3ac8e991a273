// The networking panel: the machine's interfaces in an outline list, live
// statistics of the chosen one, and for each interface the choice between
// DHCP, manual addresses and no configuration, applied through
// PNetworkDevice::ApplyChanges. "Advanced" starts the platform's network
// preferences program.
#ifndef _P_NETWORK_PREFS_H
#define _P_NETWORK_PREFS_H

#include <NetworkInfo.h>

#include <GraphicsDefs.h>
#include <OS.h>
#include <View.h>

#include <atomic>

class BBitmap;
class BBox;
class BButton;
class BOutlineListView;
class BRadioButton;
class BScrollView;
class BTextControl;
class PConInfoView;
class PTextControl;

// What the panel's controls send it.
enum {
	kNetChooseDHCP = 'PN01',
	kNetChooseManual = 'PN02',
	kNetChooseDisable = 'PN03',
	kNetListInvoked = 'FV01',
	kNetListSelected = 'FV02',
	kNetTest = 'PS01',
	kNetApply = 'PS02',
	kNetRevert = 'PS03',
	kNetAdvanced = 'PS04'
};

// The platform's own network preferences program.
extern const char* const kBoneyardPath;

class PNetworkPrefs : public BView {
public:
								// background: the side bar's picture, or
								// NULL (not owned).
								PNetworkPrefs(BRect frame,
									BBitmap* background);
	virtual						~PNetworkPrefs();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				Pulse();

	// The list-filling thread's function.
	static	int32				SetupListView(PNetworkPrefs* panel);

	// Shows the settings of a device, or hides them for a negative one.
			void				Configure(int32 device);
	// The address controls on or off; the Test button always off.
			void				EnableConf(bool on);
	// The device of list line line: the interface lines up to it, less
	// one; -1 when there is none.
			int32				DetermineWhich(int32 line);
	// The controls as the revert point.
			void				ArchiveSettings(bool unused);
			void				Revert();
			void				Save(bool test);
			void				ApplySettings();
			void				SyncListView(int32 device);
			void				UpdateAsNeeded();
	// A fresh record of the stack's interface, from the statistics box.
			void				SetInfoFor(int32 system_index,
									connection_info info);

			PNetworkInfo*		NetInfo() const { return fNetInfo; }
			PConInfoView*		ConInfo() const { return fConInfo; }
			BOutlineListView*	DeviceList() const { return fDeviceList; }
			PNetworkDevice*		Devices() const { return fDevices; }
			int32				DeviceCount() const { return fDeviceCount; }
	// True once the list-filling thread has ended.
			bool				ListFilled() const { return fListThread < 0; }

private:
			void				_ShowBackground();
			void				_FillLines(int32 device, int32 index,
									bool select);
			void				_PlaceStatistics(int32 device, BView* parent,
									BRect frame);
			int32				_SelectedDevice();

private:
			PNetworkInfo*		fNetInfo;
			PConInfoView*		fConInfo;
			std::atomic<thread_id> fListThread;
			BBitmap*			fBackground;
			rgb_color			fViewColor;
			BOutlineListView*	fDeviceList;
			BScrollView*		fListScroller;
			int32				fDeviceCount;
			PNetworkDevice*		fDevices;
			int32				fSpacing;
			BBox*				fOptionsBox;
			BBox*				fSettingsBox;
			BRadioButton*		fDHCPRadio;
			BRadioButton*		fManualRadio;
			BRadioButton*		fDisableRadio;
			PTextControl*		fAddressControl;
			PTextControl*		fNetmaskControl;
			PTextControl*		fGatewayControl;
			BTextControl*		fFlagsControl;
			BButton*			fRevertButton;
			BButton*			fApplyButton;
			BButton*			fTestButton;
			BButton*			fAdvancedButton;
			BRect				fStatsFrame;
			BRect				fStatsFrameInSettings;
			uint8				fSavedAddress[4];
			uint8				fSavedNetmask[4];
			uint8				fSavedGateway[4];
			uint32				fSavedType;

			// The list-filling thread, to collect it; and whether it has
			// been let run, and whether it is to give up.
			thread_id			fFillThread;
			bool				fFillResumed;
			std::atomic<bool>	fQuitting;
};

// The four bytes as dotted decimal text; the caller owns the string
// (delete[]).
char* iptostr(uint8* address);
// True when the four bytes of a and b are equal.
bool AreSame(uint8* a, uint8* b);

#endif
