/*
 * Lets the user pick a network interface, see its statistics and change its settings. The
 * constructor starts the discovery and spawns a suspended thread; AttachedToWindow() waits for the
 * discovery, builds the controls and lets the thread fill the list. A selection goes through
 * DetermineWhich() to a record in fDevices, which Configure() loads into the form and
 * ApplySettings() writes back. Pulse() has the statistics box update those records, then brings
 * the list and the DHCP fields in line. The order of lines under an interface, set in
 * _FillLines(), is relied on by SyncListView().
 */
#include "PNetworkPrefs.h"

#include "PConInfoView.h"
#include "PTextControl.h"

#include <DataDecoders.h>

#include <Alert.h>
#include <Bitmap.h>
#include <Box.h>
#include <Button.h>
#include <Font.h>
#include <ListItem.h>
#include <Message.h>
#include <OutlineListView.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

#include <vector>


const char* const kBoneyardPath = "/boot/beos/preferences/Boneyard";

namespace {

const char* const kListThreadName = "I let you see shit, be happy!";
const int32 kListThreadPriority = 10;
const bigtime_t kReadyCheckInterval = 10000;
// How long the list-filling thread waits for the window at a time before it
// looks whether the panel is going.
const bigtime_t kListLockTimeout = 100000;

const char* const kNoDevices = "No Devices";
// The sub-line texts are compared with strcmp() as well as shown: this one tells MessageReceived()
// to open the settings, the others tell SyncListView() whether a line is out of date.
const char* const kConfigureLine = "Configure";
const char* const kUnsetLine = "(unset)";
const char* const kDHCPLine = "DHCP";
const char* const kStaticLine = "Static";
const float kNameWidth = 108;

const char* const kApplyFailed = "\tControl Panel\n\n"
	"An error occured while trying to use your settings\n ";

const uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;


const char*
LineText(BOutlineListView* list, int32 line)
{
	// The cast of a NULL item gives NULL, so a line past the end of the list has no text rather
	// than being an error.
	BStringItem* item = dynamic_cast<BStringItem*>(list->ItemAt(line));
	return item != NULL && item->Text() != NULL ? item->Text() : NULL;
}


bool
IsInterfaceLine(BOutlineListView* list, int32 line)
{
	// Interface lines are at level 0 and their sub-lines at level 1. ItemAt() counts visible lines
	// only, so the lines under a collapsed interface are passed over.
	BListItem* item = list->ItemAt(line);
	return item != NULL && item->OutlineLevel() == 0;
}


BStringItem*
SubLine(const char* text, bool enabled)
{
	BStringItem* item = new BStringItem(text, 1);
	item->SetEnabled(enabled);
	return item;
}

}	// namespace


PNetworkPrefs::PNetworkPrefs(BRect frame, BBitmap* background)
	:
	BView(frame, "networkprefs", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_PULSE_NEEDED),
	fNetInfo(NULL),
	fConInfo(NULL),
	fListThread(-1),
	fBackground(background),
	fDeviceList(NULL),
	fListScroller(NULL),
	fDeviceCount(0),
	fDevices(NULL),
	fSpacing(10),
	fOptionsBox(NULL),
	fSettingsBox(NULL),
	fDHCPRadio(NULL),
	fManualRadio(NULL),
	fDisableRadio(NULL),
	fAddressControl(NULL),
	fNetmaskControl(NULL),
	fGatewayControl(NULL),
	fFlagsControl(NULL),
	fRevertButton(NULL),
	fApplyButton(NULL),
	fTestButton(NULL),
	fAdvancedButton(NULL),
	fStatsFrame(0, 0, -1, -1),
	fStatsFrameInSettings(0, 0, -1, -1),
	fSavedType(P_UNSET),
	fFillThread(-1),
	fFillResumed(false),
	fQuitting(false)
{
	fViewColor.red = 191;
	fViewColor.green = 185;
	fViewColor.blue = 172;
	fViewColor.alpha = 255;
	SetViewColor(fViewColor);
	memset(fSavedAddress, 0, sizeof(fSavedAddress));
	memset(fSavedNetmask, 0, sizeof(fSavedNetmask));
	memset(fSavedGateway, 0, sizeof(fSavedGateway));

	// Let run once the list exists.
	fFillThread = spawn_thread([](void* data) -> int32 {
		return SetupListView((PNetworkPrefs*)data);
	}, kListThreadName, kListThreadPriority, this);
	// fListThread goes back to -1 when the filling is done; fFillThread keeps the id, so that the
	// destructor can still wait for the thread.
	fListThread = fFillThread;
	fNetInfo = new PNetworkInfo(true, false);
}


PNetworkPrefs::~PNetworkPrefs()
{
	// The list-filling thread gives up when it sees the panel go; one that
	// never ran is let run only to end.
	fQuitting = true;
	if (fFillThread >= 0) {
		if (!fFillResumed)
			resume_thread(fFillThread);
		status_t result;
		// The thread works on this panel and its list, so neither may go before it has ended. An
		// interrupted wait is taken up again.
		while (wait_for_thread(fFillThread, &result) == B_INTERRUPTED)
			;
	}
	// A box that has a parent is deleted along with it; only one outside the view tree is left to
	// delete here.
	if (fConInfo != NULL && fConInfo->Parent() == NULL)
		delete fConInfo;
	// A list leaves its items to their maker.
	if (fDeviceList != NULL) {
		std::vector<BListItem*> items;
		for (int32 i = 0; i < fDeviceList->FullListCountItems(); i++)
			items.push_back(fDeviceList->FullListItemAt(i));
		fDeviceList->MakeEmpty();
		for (BListItem* item : items)
			delete item;
	}
	// Its discovery pass has ended: the panel waited for it when attached,
	// and the destructor waits for one still running.
	delete fNetInfo;
}


void
PNetworkPrefs::AttachedToWindow()
{
	// The list exists after the first attachment, so a later one does not build the controls a
	// second time.
	if (fDeviceList != NULL)
		return;

	// Blocks until the discovery is over; the device count and records are read only after that.
	fNetInfo->WaitForReady();
	_ShowBackground();
	fDeviceCount = fNetInfo->CountDevices();
	fDevices = fNetInfo->Devices();

	BRect bounds = Bounds();
	float width = bounds.Width();
	float height = bounds.Height();

	fDeviceList = new BOutlineListView(BRect(10, 10, 135, height - 10),
		"Network Device ListView", B_SINGLE_SELECTION_LIST,
		B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
	fListScroller = new BScrollView("ScrollView4ListView", fDeviceList,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true, B_FANCY_BORDER);
	AddChild(fListScroller);
	fDeviceList->SetInvocationMessage(new BMessage(kNetListInvoked));
	fDeviceList->SetSelectionMessage(new BMessage(kNetListSelected));
	fDeviceList->SetTarget(this);
	if (fFillThread >= 0) {
		// Tells the destructor that the thread needs no further resume. The thread cannot touch
		// the list yet: it first needs the window's lock, which is held while this method runs.
		fFillResumed = true;
		resume_thread(fFillThread);
	}

	float right = fListScroller->Frame().right;
	const uint32 boxFlags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP;

	fOptionsBox = new BBox(BRect(right + 10, 10, width - 10, 70), "Options",
		B_FOLLOW_LEFT | B_FOLLOW_TOP, boxFlags, B_FANCY_BORDER);
	fOptionsBox->SetLabel("Options");
	float w = fOptionsBox->Bounds().Width();
	float h = fOptionsBox->Bounds().Height();
	fDHCPRadio = new BRadioButton(BRect(65, 15, w - 5, 35), "",
		"Dynamic Discovery (DHCP)", new BMessage(kNetChooseDHCP),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	fManualRadio = new BRadioButton(BRect(65, 35, 125, h - 2), "", "Manual",
		new BMessage(kNetChooseManual), B_FOLLOW_LEFT | B_FOLLOW_TOP,
		kControlFlags);
	fDisableRadio = new BRadioButton(BRect(135, 35, w - 5, h - 2), "",
		"Disable", new BMessage(kNetChooseDisable),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	fOptionsBox->AddChild(fDHCPRadio);
	fOptionsBox->AddChild(fManualRadio);
	fOptionsBox->AddChild(fDisableRadio);

	fSettingsBox = new BBox(BRect(right + 10, 80, width - 10, height - 45), "",
		B_FOLLOW_LEFT | B_FOLLOW_TOP, boxFlags, B_FANCY_BORDER);
	fSettingsBox->SetLabel("Settings");
	w = fSettingsBox->Bounds().Width();
	fAddressControl = new PTextControl(BRect(10, 30, w - 10, 50), "",
		"IP Address:", NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	fNetmaskControl = new PTextControl(BRect(10, 60, w - 10, 80), "",
		"Net Mask:", NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	fGatewayControl = new PTextControl(BRect(10, 90, w - 10, 110), "",
		"Gateway:", NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	for (PTextControl* control : { fAddressControl, fNetmaskControl,
			fGatewayControl }) {
		control->SetDivider(55);
		fSettingsBox->AddChild(control);
	}
	fFlagsControl = new BTextControl(BRect(10, 130, w - 10, 150), "",
		"Flags:", "", NULL);
	fFlagsControl->SetDivider(32);
	fFlagsControl->SetAlignment(B_ALIGN_RIGHT, B_ALIGN_LEFT);
	fSettingsBox->AddChild(fFlagsControl);
	fTestButton = new BButton(BRect(w - 90, 160, w - 10, 185), "", "Test",
		new BMessage(kNetTest), B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	fSettingsBox->AddChild(fTestButton);

	fApplyButton = new BButton(BRect(width - 90, height - 35, width - 10,
		height - 10), "", "Apply", new BMessage(kNetApply),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	fRevertButton = new BButton(BRect(width - 180, height - 35, width - 100,
		height - 10), "", "Revert", new BMessage(kNetRevert),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
	fAdvancedButton = new BButton(BRect(width - 270, height - 35, width - 190,
		height - 10), "", "Advanced", new BMessage(kNetAdvanced),
		B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);

	// Hides the boxes and buttons before they are added, so the panel opens with just the list and
	// the statistics. Selecting a Configure line brings them up.
	Configure(-1);
	AddChild(fOptionsBox);
	AddChild(fSettingsBox);
	AddChild(fApplyButton);
	AddChild(fRevertButton);
	AddChild(fAdvancedButton);
	// Without a target of their own these controls would send their messages to the window instead
	// of the panel.
	for (BControl* control : { (BControl*)fDHCPRadio, (BControl*)fManualRadio,
			(BControl*)fDisableRadio, (BControl*)fTestButton,
			(BControl*)fApplyButton, (BControl*)fRevertButton,
			(BControl*)fAdvancedButton }) {
		control->SetTarget(this);
	}

	// The statistics box has two places: beside the list while an interface line is selected, and
	// low in the settings box while its Configure line is.
	fStatsFrame = BRect(160, 20, width - 10, 140);
	fStatsFrameInSettings = BRect(2, 180, fSettingsBox->Bounds().Width() - 5,
		299);
	fConInfo = new PConInfoView(fStatsFrame, fBackground, this);
	AddChild(fConInfo);
	fConInfo->Invalidate();
}


void
PNetworkPrefs::DetachedFromWindow()
{
}


void
PNetworkPrefs::Draw(BRect)
{
	_ShowBackground();
}


void
PNetworkPrefs::Pulse()
{
	// Refresh() comes first because it passes the new statistics to SetInfoFor(); UpdateAsNeeded()
	// then compares the list and fields with records that are up to date.
	if (fConInfo != NULL)
		fConInfo->Refresh();
	UpdateAsNeeded();
}


void
PNetworkPrefs::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kNetChooseDHCP:
			// Revert() may set the radio buttons and the fields' enabled state from older
			// settings, so the user's choice has to be put in again after it. Setting a value from
			// code sends no message, so this does not come back here.
			Revert();
			EnableConf(false);
			fDHCPRadio->SetValue(B_CONTROL_ON);
			break;
		case kNetChooseManual:
			Revert();
			EnableConf(true);
			fManualRadio->SetValue(B_CONTROL_ON);
			break;
		case kNetChooseDisable:
		{
			// Only the form is cleared; the device record changes when the settings are applied.
			EnableConf(false);
			uint8 none[4] = { 0, 0, 0, 0 };
			fAddressControl->SetValue(none);
			fNetmaskControl->SetValue(none);
			fGatewayControl->SetValue(none);
			break;
		}
		case kNetListInvoked:
		{
			int32 index;
			// Sub-lines have nothing to expand, so invoking one does nothing.
			if (message->FindInt32("index", &index) != B_OK || index < 0
				|| !IsInterfaceLine(fDeviceList, index)) {
				break;
			}
			BListItem* item = fDeviceList->ItemAt(index);
			if (item->IsExpanded())
				fDeviceList->Collapse(item);
			else
				fDeviceList->Expand(item);
			break;
		}
		case kNetListSelected:
		{
			int32 index;
			// A selection message without a usable index means that nothing is selected, and the
			// settings are hidden.
			if (message->FindInt32("index", &index) != B_OK || index < 0) {
				Configure(-1);
				break;
			}
			int32 device = DetermineWhich(index);
			// An interface line shows statistics alone; its Configure line shows the settings with
			// the statistics inside them. Any other sub-line leaves both as they are.
			if (IsInterfaceLine(fDeviceList, index)) {
				Configure(-1);
				_PlaceStatistics(device, this, fStatsFrame);
			} else {
				const char* text = LineText(fDeviceList, index);
				if (text != NULL && strcmp(text, kConfigureLine) == 0) {
					Configure(device);
					_PlaceStatistics(device, fSettingsBox,
						fStatsFrameInSettings);
				}
			}
			// Fills the box right away, which would otherwise stay as it was until the next pulse.
			Pulse();
			break;
		}
		case kNetTest:
			Save(true);
			break;
		case kNetApply:
			Save(false);
			break;
		case kNetRevert:
			Revert();
			break;
		case kNetAdvanced:
		{
			// Not waited for: it runs beside the control panel.
			const char* argv[] = { kBoneyardPath, NULL };
			thread_id program = load_image(1, argv, NULL);
			if (program >= 0)
				resume_thread(program);
			break;
		}
		default:
			break;
	}
}


int32
PNetworkPrefs::SetupListView(PNetworkPrefs* panel)
{
	// Runs in the thread that the constructor spawned, so each use of the list has to be made with
	// the window locked.
	BOutlineListView* list = panel->fDeviceList;
	// One hold of the window at a time; the panel may go meanwhile.
	auto lock = [&]() {
		// The wait is cut into short pieces because the destructor may hold the window while it
		// waits for this thread. An endless wait for the lock would leave the two waiting for each
		// other; this way fQuitting is seen after one timeout at the latest.
		while (!panel->fQuitting) {
			if (list->LockLooperWithTimeout(kListLockTimeout) == B_OK)
				return true;
			// A list with no looper is in no window, so there is nothing left to lock.
			if (list->Looper() == NULL)
				return false;
		}
		return false;
	};

	if (list == NULL || !lock()) {
		panel->fListThread = -1;
		return 0;
	}
	// The items are the list's; taken out, they are ours to delete.
	std::vector<BListItem*> old;
	for (int32 i = 0; i < list->FullListCountItems(); i++)
		old.push_back(list->FullListItemAt(i));
	list->MakeEmpty();
	list->UnlockLooper();
	for (BListItem* item : old)
		delete item;

	if (panel->fDeviceCount == 0) {
		if (lock()) {
			BStringItem* none = new BStringItem(kNoDevices);
			list->AddItem(none);
			none->SetEnabled(false);
			list->UnlockLooper();
		}
	} else {
		for (int32 i = 0; i < panel->fDeviceCount; i++) {
			// The lock is taken anew for each device, which lets the window handle its messages in
			// between.
			if (!lock())
				break;
			panel->_FillLines(i, list->CountItems(), true);
			list->UnlockLooper();
		}
	}
	panel->fListThread = -1;
	return 0;
}


// Adds device's interface line at list index index with its sub-lines;
// select: a configured interface's line is selected at once. Call with the
// window locked.
void
PNetworkPrefs::_FillLines(int32 device, int32 index, bool select)
{
	const PNetworkDevice& record = fDevices[device];
	// A copy is shortened to fit the list; the record keeps the full name.
	BString name = record.name;
	TruncateString(&name, B_TRUNCATE_END, kNameWidth);
	BStringItem* line = new BStringItem(name.String(), 0, true);
	fDeviceList->AddItem(line, index);
	// The list allows a single selection, so with several configured interfaces the last one added
	// ends up selected.
	if (select && (record.type == P_STATIC || record.type == P_DHCP))
		fDeviceList->Select(fDeviceList->IndexOf(line));

	// Each goes directly under the interface line: added last to first.
	if (record.type == P_DHCP)
		fDeviceList->AddUnder(SubLine(kDHCPLine, false), line);
	else if (record.type == P_STATIC)
		fDeviceList->AddUnder(SubLine(kStaticLine, false), line);
	else if (record.type == P_UNSET)
		fDeviceList->AddUnder(SubLine(kUnsetLine, false), line);
	if (record.type != P_UNSET) {
		uint8 address[4];
		memcpy(address, record.info.address, 4);
		fDeviceList->AddUnder(SubLine(ConvertIPToString(address).String(),
			false), line);
	}
	// Added last, it becomes the first sub-line. A DHCP interface reads Configure, address, DHCP
	// from top to bottom, an unset one Configure, (unset). SyncListView() finds the lines by these
	// positions.
	fDeviceList->AddUnder(SubLine(kConfigureLine, true), line);
}


void
PNetworkPrefs::Configure(int32 device)
{
	BView* views[] = { fOptionsBox, fSettingsBox, fApplyButton,
		fRevertButton, fAdvancedButton };
	if (device < 0) {
		for (BView* view : views) {
			// Hide() and Show() calls are counted, so a view hidden twice would need two Show()
			// calls. Asking IsHidden(this) first keeps them paired, and it leaves out whether the
			// panel itself is hidden.
			if (view != NULL && !view->IsHidden(this))
				view->Hide();
		}
		return;
	}
	if (device >= fDeviceCount)
		return;

	for (BView* view : views) {
		if (view != NULL && view->IsHidden(this))
			view->Show();
	}
	PNetworkDevice& record = fDevices[device];
	fAddressControl->SetValue(record.info.address);
	fNetmaskControl->SetValue(record.info.netmask);
	fGatewayControl->SetValue(record.info.gateway);
	// The address fields can be edited for a static interface only; turning one radio button on
	// turns its siblings off.
	switch (record.type) {
		case P_STATIC:
			fManualRadio->SetValue(B_CONTROL_ON);
			EnableConf(true);
			break;
		case P_DHCP:
			fDHCPRadio->SetValue(B_CONTROL_ON);
			EnableConf(false);
			break;
		case P_UNSET:
			fDisableRadio->SetValue(B_CONTROL_ON);
			EnableConf(false);
			break;
		default:
			break;
	}
}


void
PNetworkPrefs::EnableConf(bool on)
{
	fAddressControl->SetEnabled(on);
	fNetmaskControl->SetEnabled(on);
	fGatewayControl->SetEnabled(on);
	fTestButton->SetEnabled(false);
}


int32
PNetworkPrefs::DetermineWhich(int32 line)
{
	if (fDeviceList == NULL)
		return -1;
	int32 interfaces = 0;
	for (int32 i = 0; i <= line && i < fDeviceList->CountItems(); i++) {
		if (IsInterfaceLine(fDeviceList, i))
			interfaces++;
	}
	return interfaces - 1;
}


void
PNetworkPrefs::ArchiveSettings(bool)
{
	for (BView* field : { (BView*)fAddressControl, (BView*)fNetmaskControl,
			(BView*)fGatewayControl, (BView*)fFlagsControl }) {
		field->MakeFocus(false);
	}
	// Value() returns an array that the caller owns, hence the copies into the saved fields and
	// the delete[] calls.
	uint8* address = fAddressControl->Value();
	uint8* netmask = fNetmaskControl->Value();
	uint8* gateway = fGatewayControl->Value();
	memcpy(fSavedAddress, address, 4);
	memcpy(fSavedNetmask, netmask, 4);
	memcpy(fSavedGateway, gateway, 4);
	delete[] address;
	delete[] netmask;
	delete[] gateway;
	if (fDHCPRadio->Value() == B_CONTROL_ON)
		fSavedType = P_DHCP;
	else if (fManualRadio->Value() == B_CONTROL_ON)
		fSavedType = P_STATIC;
	else if (fDisableRadio->Value() == B_CONTROL_ON)
		fSavedType = P_UNSET;
}


void
PNetworkPrefs::Revert()
{
	for (BView* field : { (BView*)fAddressControl, (BView*)fNetmaskControl,
			(BView*)fGatewayControl, (BView*)fFlagsControl }) {
		field->MakeFocus(false);
	}
	// The saved values stay in view only when no sub-line is selected; otherwise Configure() below
	// loads the device's record over them.
	fAddressControl->SetValue(fSavedAddress);
	fNetmaskControl->SetValue(fSavedNetmask);
	fGatewayControl->SetValue(fSavedGateway);
	if (fSavedType == P_DHCP)
		fDHCPRadio->SetValue(B_CONTROL_ON);
	else if (fSavedType == P_STATIC)
		fManualRadio->SetValue(B_CONTROL_ON);
	else if (fSavedType == P_UNSET)
		fDisableRadio->SetValue(B_CONTROL_ON);

	// The shown settings are the device record's.
	int32 selection = fDeviceList->CurrentSelection();
	if (selection >= 0 && !IsInterfaceLine(fDeviceList, selection)) {
		int32 device = DetermineWhich(selection);
		Configure(device >= 0 ? device : -1);
	}
}


void
PNetworkPrefs::Save(bool test)
{
	for (BView* field : { (BView*)fAddressControl, (BView*)fNetmaskControl,
			(BView*)fGatewayControl, (BView*)fFlagsControl }) {
		field->MakeFocus(false);
	}
	fApplyButton->MakeFocus(true);
	// Archived before the settings are applied, so the form's state is remembered even if
	// ApplyChanges() then fails.
	if (!test)
		ArchiveSettings(false);
	ApplySettings();
}


int32
PNetworkPrefs::_SelectedDevice()
{
	int32 selection = fDeviceList != NULL ? fDeviceList->CurrentSelection()
		: -1;
	// Returns -1 for no list or no selection; callers check that and the upper limit before they
	// index fDevices.
	if (selection < 0)
		return -1;
	return DetermineWhich(selection);
}


void
PNetworkPrefs::ApplySettings()
{
	int32 device = _SelectedDevice();
	if (device < 0 || device >= fDeviceCount) {
		fprintf(stderr, "ApplySettings() boom 0: device out of bounds\n");
		return;
	}

	// The record is changed in place before ApplyChanges() runs and is not put back if that fails.
	// The addresses are copied for a static interface only; the other two choices change just the
	// type.
	PNetworkDevice& record = fDevices[device];
	if (fDisableRadio->Value() == B_CONTROL_ON)
		record.type = P_UNSET;
	else if (fDHCPRadio->Value() == B_CONTROL_ON)
		record.type = P_DHCP;
	else if (fManualRadio->Value() == B_CONTROL_ON) {
		record.type = P_STATIC;
		uint8* address = fAddressControl->Value();
		uint8* netmask = fNetmaskControl->Value();
		uint8* gateway = fGatewayControl->Value();
		memcpy(record.info.address, address, 4);
		memcpy(record.info.netmask, netmask, 4);
		memcpy(record.info.gateway, gateway, 4);
		delete[] address;
		delete[] netmask;
		delete[] gateway;
	}

	if (!record.ApplyChanges()) {
		BAlert* alert = new BAlert("", kApplyFailed, "Ouch", NULL, NULL,
			B_WIDTH_AS_USUAL, B_WARNING_ALERT);
		// With a NULL invoker Go() returns at once, so the window is not held up while the alert
		// is open.
		alert->Go(NULL);
	}
}


void
PNetworkPrefs::SyncListView(int32 device)
{
	int32 selection = fDeviceList != NULL ? fDeviceList->CurrentSelection()
		: -1;
	if (device < 0 || device >= fDeviceCount || selection < 0)
		return;
	const PNetworkDevice& record = fDevices[device];

	// Takes the selected line to be Configure, which makes the next one the address or (unset) and
	// the one after it the type. If they agree with the record there is nothing to do.
	const char* next = LineText(fDeviceList, selection + 1);
	if (next != NULL) {
		if (strcmp(next, kUnsetLine) == 0 && record.type == P_UNSET)
			return;
		uint8* shown = ConvertStringToIP(BString(next));
		bool sameAddress = memcmp(shown, record.info.address, 4) == 0;
		delete[] shown;
		const char* type = LineText(fDeviceList, selection + 2);
		if (type != NULL) {
			const char* wanted = record.type == P_DHCP ? kDHCPLine
				: kStaticLine;
			if (sameAddress && strcmp(type, wanted) == 0)
				return;
		}
	}

	// With an interface line selected the positions above do not apply, so the list is left alone.
	if (IsInterfaceLine(fDeviceList, selection))
		return;
	BListItem* line = fDeviceList->Superitem(fDeviceList->ItemAt(selection));
	if (line == NULL)
		return;
	// The sub-lines are gathered first because RemoveItem() takes them out along with their
	// interface line but deletes none of them.
	std::vector<BListItem*> lines = { line };
	for (int32 i = 0; i < fDeviceList->CountItemsUnder(line, false); i++)
		lines.push_back(fDeviceList->ItemUnderAt(line, false, i));
	fDeviceList->RemoveItem(line);
	for (BListItem* item : lines)
		delete item;
	// The interface line was directly above the selected Configure line. With 5 selected the new
	// group goes in at 4, and selecting 5 again lands on its new Configure line.
	_FillLines(device, selection - 1, false);
	fDeviceList->Select(selection);
}


void
PNetworkPrefs::UpdateAsNeeded()
{
	int32 device = _SelectedDevice();
	if (device < 0 || device >= fDeviceCount)
		return;
	SyncListView(device);
	// Fields are refreshed for DHCP alone, where the address can change without the user; in
	// manual mode this would overwrite what is being typed.
	if (fDHCPRadio->Value() != B_CONTROL_ON)
		return;

	PNetworkDevice& record = fDevices[device];
	struct {
		PTextControl*	control;
		uint8*			value;
	} fields[] = {
		{ fAddressControl, record.info.address },
		{ fNetmaskControl, record.info.netmask },
		{ fGatewayControl, record.info.gateway },
	};
	for (const auto& field : fields) {
		uint8* shown = field.control->Value();
		bool same = AreSame(shown, field.value);
		delete[] shown;
		// A field that already shows the record's value is not set again.
		if (same)
			continue;
		field.control->SetValue(field.value);
		if (field.control == fAddressControl) {
			printf("update\n");
			fflush(stdout);
			SyncListView(device);
		}
	}
}


void
PNetworkPrefs::SetInfoFor(int32 system_index, connection_info info)
{
	if (fDeviceCount < 1 || system_index <= 0)
		return;
	// Matched by the network stack's index, which need not be the position in fDevices. The whole
	// info is replaced, addresses included, and that is how UpdateAsNeeded() comes to see a new
	// address.
	for (int32 i = 0; i < fDeviceCount; i++) {
		if (fDevices[i].system_index == system_index) {
			fDevices[i].info = info;
			return;
		}
	}
}


void
PNetworkPrefs::_ShowBackground()
{
	if (fBackground != NULL) {
		SetViewBitmap(fBackground, Frame(), Bounds(),
			B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
	}
}


// The statistics box, out of its parent, shows device's interface at
// frame in parent.
void
PNetworkPrefs::_PlaceStatistics(int32 device, BView* parent, BRect frame)
{
	// The box has to leave its parent before SetFrame() replaces its offscreen bitmap. Adding it
	// afterwards runs its AttachedToWindow(), which picks the colours for the new parent.
	fConInfo->RemoveSelf();
	fConInfo->SetSystemIndex(device >= 0 && device < fDeviceCount
		? fDevices[device].system_index : -1);
	fConInfo->SetFrame(frame);
	parent->AddChild(fConInfo);
	fConInfo->Invalidate();
}


char*
iptostr(uint8* address)
{
	char* text = new char[16];
	snprintf(text, 16, "%u.%u.%u.%u", (unsigned)address[0],
		(unsigned)address[1], (unsigned)address[2], (unsigned)address[3]);
	return text;
}


bool
AreSame(uint8* a, uint8* b)
{
	// Both arrays must hold at least four bytes; NULL is not checked for.
	return memcmp(a, b, 4) == 0;
}
