/*
 * Fills a form from dialer scripts and writes it back. AttachedToWindow() makes the menus, has
 * Populate(false) fill them and then builds the controls; Pulse() calls Populate(true) to catch up
 * with the folders. Button and menu messages arrive in MessageReceived(), which hands them on. The
 * profile menu and fProfiles run in step, one apart, because menu item 0 stands for a new profile.
 * A selection goes from its record into the controls, a save from the controls through
 * ApplyInternal() into fCurrent and on to disk. fSelected tells _Remove() and _Connect() which
 * record to use.
 */
#include "PDialUpConfig.h"

#include <Alert.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Directory.h>
#include <Entry.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>
#include <image.h>

#include <stdio.h>
#include <string.h>

#include "DeviceHelpers.h"
#include "FileOperations.h"


namespace {

// The platform names the dialer folder "/etc/dialer" too; profiles are
// read and removed by that name.
const char* const kDialerAlias = "/etc/dialer/";
// Both port prefixes end in a slash because a bare name is appended to them directly;
// SelectInternal() strips them again from a stored device.
const char* const kSerialPorts = "/dev/ports/";
const char* const kNetworkPorts = "/dev/net/";
const char* const kDefaultInit = "AT&Z";

const char* const kNewProfile = "New Profile\xE2\x80\xA6";
const char* const kSaveHint = "Enter a name to save as a new profile\xE2\x80\xA6"
	" (will overwrite without prompts)";
const char* const kSaved
	= "Profile saved to /boot/beos/etc/dialer/<profile_name>";
const char* const kSaveFailed = "** Error occured while trying to save! **";
const char* const kRemoveQuestion = "\tDial-Up Internet\n\n"
	"Are you sure you wish to delete this profile?";

// The texts are keys as well as captions: a marked label goes through EnumString(), and
// SelectInternal() marks the item whose label equals what StringEnum() returns. A reworded label
// has to match in both.
const char* const kTypeLabels[] = { "Serial", "PPPOE", "PPTP" };
const char* const kFlowLabels[] = {
	"RTS / CTS (Hardware)", "XON/XOFF (Software)", "None"
};
// Plain digits only: SelectInternal() prints the record's speed as a number, 57600 as "57600", and
// looks for exactly that label.
const char* const kSpeedLabels[] = {
	"115200", "57600", "38400", "19200", "9600"
};

const float kDivider = 45;


// The frame moved down below itself, with a gap.
BRect
Below(BRect frame, float gap)
{
	// With a gap of 10, a frame from 20 down to 45 has height 25 and moves by 35, to 55 through
	// 80.
	return frame.OffsetByCopy(0, frame.Height() + gap);
}


// A control's frame with the toolkit's own height.
void
UseOwnHeight(BView* view)
{
	float width;
	float height;
	// Only the preferred height is used; the view keeps the width its caller laid out.
	view->GetPreferredSize(&width, &height);
	view->ResizeTo(view->Bounds().Width(), height);
}


BPopUpMenu*
MakeMenu(const char* name)
{
	// The two flags are radio mode and label-from-marked: one item at a time bears the mark, and
	// the closed menu shows its text. ApplyInternal() reads the choice back through FindMarked().
	return new BPopUpMenu(name, true, true, B_ITEMS_IN_COLUMN);
}


BMenuField*
MakeMenuField(BRect frame, const char* name, const char* label,
	BPopUpMenu* menu)
{
	BMenuField* field = new BMenuField(frame, name, label, menu, true);
	field->SetDivider(kDivider);
	return field;
}


BTextControl*
MakeTextControl(BRect frame, const char* label, const char* text,
	float divider = kDivider)
{
	// With a NULL message an edit notifies nobody; the text is read when ApplyInternal() runs.
	BTextControl* control = new BTextControl(frame, "", label, text, NULL);
	control->SetDivider(divider);
	return control;
}


// Starts pppconfig with its arguments; waits for its end when asked.
void
RunPPPConfig(const char* first, const char* second, bool wait)
{
	const char* argv[] = { "pppconfig", first, second, NULL };
	// The count of 3 leaves out the closing NULL. load_image() returns the new program's main
	// thread suspended, so nothing runs before resume_thread(). A negative value is an error code,
	// which strerror() can print.
	thread_id tool = load_image(3, argv, NULL);
	if (tool < 0) {
		printf("Cannot run pppconfig: %s\n", strerror(tool));
		return;
	}
	resume_thread(tool);
	if (wait) {
		status_t result;
		// A signal can end the wait early with B_INTERRUPTED; the loop then goes back to waiting
		// for the same thread.
		while (wait_for_thread(tool, &result) == B_INTERRUPTED)
			;
	}
}

}	// namespace


// No control or menu exists yet, and fReady stays false until the menus do, so that an early
// Populate() returns at once instead of using NULL pointers. fConnType and fPortsType start equal,
// so the ports menu is not rebuilt until another type is chosen.
PDialUpConfig::PDialUpConfig(BRect frame, BBitmap* background)
	:
	BView(frame, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED),
	fReady(false),
	fBackground(background),
	fSelected(-1),
	fProfileCount(0),
	fConnType(kTypeSerial),
	fPortsType(kTypeSerial),
	fProfilesBox(NULL),
	fModemBox(NULL),
	fConnectionBox(NULL),
	fConnectButton(NULL),
	fDisconnectButton(NULL),
	fProfileMenu(NULL),
	fPortsMenu(NULL),
	fSpeedMenu(NULL),
	fFlowMenu(NULL),
	fTypeMenu(NULL),
	fProfileField(NULL),
	fSaveButton(NULL),
	fName(NULL),
	fRemoveButton(NULL),
	fHint(NULL),
	fPortsField(NULL),
	fSpeedField(NULL),
	fFlowField(NULL),
	fInit(NULL),
	fPortsNote(NULL),
	fTypeField(NULL),
	fUser(NULL),
	fPassword(NULL),
	fPhone(NULL),
	fPulseDial(NULL),
	fAutoDial(NULL),
	fStatistics(NULL)
{
	SetViewColor(191, 185, 172, 128);
	SetDrawingMode(B_OP_ALPHA);
}


PDialUpConfig::~PDialUpConfig()
{
}


void
PDialUpConfig::AttachedToWindow()
{
	_ShowBackground();

	float width = Bounds().Width();
	float height = Bounds().Height();

	fProfilesBox = new BBox(BRect(10, 50, width - 10, 150), "");
	fProfilesBox->SetLabel("Profiles");
	AddChild(fProfilesBox);
	fModemBox = new BBox(BRect(10, 160, width - 10, 260), "");
	fModemBox->SetLabel("Modem");
	AddChild(fModemBox);
	fConnectionBox = new BBox(BRect(10, 270, width - 10, height - 45), "");
	fConnectionBox->SetLabel("Connection");
	fConnectionBox->SetDrawingMode(B_OP_ALPHA);
	AddChild(fConnectionBox);

	fConnectButton = new BButton(BRect(width - 90, height - 35, width - 10,
		height - 10), "", "Connect", new BMessage(kDialUpConnect));
	fDisconnectButton = new BButton(BRect(width - 180, height - 35,
		width - 100, height - 10), "", "Disconnect",
		new BMessage(kDialUpDisconnect));
	AddChild(fConnectButton);
	AddChild(fDisconnectButton);
	// A control without a target of its own sends its message to the window; this brings it to the
	// panel's MessageReceived().
	fConnectButton->SetTarget(this);
	fDisconnectButton->SetTarget(this);

	fProfileMenu = MakeMenu("Profiles");
	fPortsMenu = MakeMenu("Ports");
	fSpeedMenu = MakeMenu("Speed");
	fFlowMenu = MakeMenu("Control");
	fTypeMenu = MakeMenu("Type");

	// From here on the five menus exist, which is all that Populate(false) needs. The flow field,
	// speed field and init text are still NULL at this point; only a rescan touches them, so the
	// argument must stay false here.
	fReady = true;
	Populate(false);

	// Profiles
	fProfileField = MakeMenuField(BRect(10, 20, 210, 45), "", "Profiles: ",
		fProfileMenu);
	fProfilesBox->AddChild(fProfileField);
	fSaveButton = new BButton(BRect(220, 15, 300, 40), "", "Save",
		new BMessage(kDialUpSave));
	fProfilesBox->AddChild(fSaveButton);
	fSaveButton->SetTarget(this);
	fName = MakeTextControl(BRect(10, 50, 210, 70), "Name: ", "");
	UseOwnHeight(fName);
	fProfilesBox->AddChild(fName);
	fRemoveButton = new BButton(BRect(220, 48, 300, 70), "", "Remove",
		new BMessage(kDialUpRemove));
	UseOwnHeight(fRemoveButton);
	// There is nothing to remove until SelectInternal() has loaded a profile; it switches the
	// button on and off from then on.
	fRemoveButton->SetEnabled(false);
	fProfilesBox->AddChild(fRemoveButton);
	fRemoveButton->SetTarget(this);
	BRect box = fProfilesBox->Bounds();
	fHint = new BStringView(BRect(10, fName->Frame().bottom + 5,
		box.Width() - 10, box.Height() - 10), "", kSaveHint);
	fProfilesBox->AddChild(fHint);

	// Modem
	fPortsField = MakeMenuField(BRect(10, 20, 165, 45), "Ports", "Ports: ",
		fPortsMenu);
	fModemBox->AddChild(fPortsField);
	fSpeedField = MakeMenuField(BRect(175, 20, 330, 45), "", "Speed: ",
		fSpeedMenu);
	fModemBox->AddChild(fSpeedField);
	fFlowField = MakeMenuField(Below(fPortsField->Frame(), 10), "", "Flow: ",
		fFlowMenu);
	fModemBox->AddChild(fFlowField);
	fInit = MakeTextControl(Below(fSpeedField->Frame(), 10), "Init: ",
		kDefaultInit);
	fModemBox->AddChild(fInit);
	box = fModemBox->Bounds();
	float top = fInit->Frame().bottom + 8;
	fPortsNote = new BStringView(BRect(10, top, box.Width() - 10, top + 15),
		"", "Ports update based on connection type\xE2\x80\xA6");
	fModemBox->AddChild(fPortsNote);

	// Connection
	fTypeField = MakeMenuField(BRect(10, 20, 210, 45), "", "Type: ",
		fTypeMenu);
	fConnectionBox->AddChild(fTypeField);
	fUser = MakeTextControl(BRect(10, 55, 168, 80), "User: ", "");
	fConnectionBox->AddChild(fUser);
	fPassword = MakeTextControl(BRect(178, 55, 336, 80), "Password: ", "",
		52);
	fPassword->TextView()->HideTyping(true);
	fConnectionBox->AddChild(fPassword);
	fPhone = MakeTextControl(Below(fUser->Frame(), 10), "Phone: ", "");
	fConnectionBox->AddChild(fPhone);
	BRect phone = fPhone->Frame();
	const char* pulseLabel = "Use Pulse Dial";
	fPulseDial = new BCheckBox(BRect(phone.right + 10, phone.top,
		phone.right + 10 + StringWidth(pulseLabel) + 25, phone.bottom), "",
		pulseLabel, NULL);
	fConnectionBox->AddChild(fPulseDial);
	BRect type = fTypeField->Frame();
	// A type field from 10 to 210 is 200 wide, so the check box starts 210 further right, at 220.
	type.OffsetBy(type.Width() + 10, 0);
	const char* autoLabel = "Auto Dial";
	type.right = type.left + StringWidth(autoLabel) + 25;
	fAutoDial = new BCheckBox(type, "", autoLabel, NULL);
	fConnectionBox->AddChild(fAutoDial);
	box = fConnectionBox->Bounds();
	top = phone.bottom + 10;
	fStatistics = new BStringView(BRect(10, top, box.Width() - 10, top + 20),
		"", "Connection statistics not available, sorry.");
	fConnectionBox->AddChild(fStatistics);
}


void
PDialUpConfig::Draw(BRect)
{
	_ShowBackground();
}


void
PDialUpConfig::Pulse()
{
	// Parent() is NULL when the panel sits directly in a window; it then does no rescans.
	if (Parent() != NULL)
		Populate(true);
}


void
PDialUpConfig::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kDialUpChooseProfile:
		{
			// The menu adds the chosen item's "index" to the message. Item 0, the new profile,
			// becomes -1 and clears the form; item 3 becomes record 2. A message without an index
			// ends up at -2 and clears the form too.
			int32 index = -1;
			message->FindInt32("index", &index);
			SelectInternal(index - 1);
			break;
		}
		case kDialUpSave:
			_Save();
			break;
		case kDialUpRemove:
			_Remove();
			break;
		// Only the type is noted here. The ports menu and the modem fields follow at the next
		// Populate(true), which compares fConnType with fPortsType.
		case kDialUpChooseType:
		{
			int32 index = -1;
			message->FindInt32("index", &index);
			BMenuItem* item = index >= 0 ? fTypeMenu->ItemAt(index) : NULL;
			if (item != NULL)
				fConnType = EnumString(item->Label());
			break;
		}
		case kDialUpConnect:
			_Connect();
			break;
		case kDialUpDisconnect:
			_Disconnect();
			break;
		default:
			message->PrintToStream();
			break;
	}
}


void
PDialUpConfig::Populate(bool rescan)
{
	if (!fReady) {
		printf("NotInit\n");
		return;
	}

	// The folder is read up to twice: first to count the names that Filter() lets through, then,
	// if the menu has to be built, to make the records and items.
	BDirectory dialer(kDialerFolder);
	if (dialer.InitCheck() == B_OK) {
		int32 count = 0;
		BEntry entry;
		char name[B_FILE_NAME_LENGTH];
		while (dialer.GetNextEntry(&entry) == B_OK) {
			if (entry.GetName(name) == B_OK && !Filter(name))
				count++;
		}
		fProfileCount = count;

		// The menu has one item more than there are profiles, so 3 profiles mean 4 items and 4 - 1
		// = 3 counts as unchanged. An empty menu gives -1, which no count equals, so the first
		// profile to appear gets the menu built.
		bool unchanged = rescan && count == fProfileMenu->CountItems() - 1;
		if (!unchanged && rescan)
			_EmptyMenu(fProfileMenu);
		// With a count of 0 not even the new-profile item is added, and old records may stay in
		// fProfiles. fProfileCount is 0 by then, which makes the index checks in the other methods
		// refuse them.
		if (!unchanged && count > 0) {
			fProfiles.assign(count, PCModemConnection());
			dialer.Rewind();
			fProfileMenu->AddItem(new BMenuItem(kNewProfile,
				new BMessage(kDialUpChooseProfile)));
			int32 filled = 0;
			// The bound on filled matters when a file appears between the two readings: fProfiles
			// has room for count records and no more.
			while (filled < count && dialer.GetNextEntry(&entry) == B_OK) {
				if (entry.GetName(name) != B_OK || Filter(name))
					continue;
				PCModemConnection& profile = fProfiles[filled++];
				// These values go in before ParseScript() runs; set afterwards, they would
				// overwrite what it read.
				profile.filled = true;
				profile.type = kValueUnset;
				profile.portspeed = 115200;
				profile.autodial = false;
				profile.pulse_dial = false;
				profile.flow_control = kFlowHardware;
				entry.GetRef(&profile.ref);
				profile.name = name;
				BString path(kDialerAlias);
				path << name;
				profile.ParseScript(ReadFile(path.String()));
				fProfileMenu->AddItem(new BMenuItem(profile.name.String(),
					new BMessage(kDialUpChooseProfile)));
			}
			// Entries gone between the two readings leave no records
			// behind that the form could reach.
			fProfiles.resize(filled);
			// The second reading decides. If 3 were counted but 2 found, the menu holds 3 items
			// with the new-profile one, and the next rescan that counts 2 sees no change.
			fProfileCount = filled;
		}
	}

	// PPPoE alone lists network devices; PPTP shares the serial folder. ApplyInternal() makes the
	// same choice when it puts the device path together.
	const char* ports = fConnType == kTypePPPoE ? kNetworkPorts : kSerialPorts;
	BDirectory portsFolder(ports);
	if (portsFolder.InitCheck() == B_OK) {
		// fPortsType is the type the ports menu was last filled for. If it did not catch up here,
		// each pulse would empty the menu and overwrite the init text. The block runs only when
		// the folder could be opened, so a failed switch is tried again at the next pulse.
		if (rescan && fConnType != fPortsType) {
			fPortsType = fConnType;
			bool pppoe = fConnType == kTypePPPoE;
			fFlowField->SetEnabled(!pppoe);
			fSpeedField->SetEnabled(!pppoe);
			fInit->SetText(pppoe ? "" : kDefaultInit);
			_EmptyMenu(fPortsMenu);
		}
		// Ports are read into an empty menu only, which keeps the user's marked port across
		// rescans. While no port is found, each pulse tries again.
		if (fPortsMenu->CountItems() == 0) {
			BEntry entry;
			char name[B_FILE_NAME_LENGTH];
			while (portsFolder.GetNextEntry(&entry) == B_OK) {
				if (entry.GetName(name) != B_OK)
					continue;
				BString path(ports);
				path << name;
				fPortsMenu->AddItem(new BMenuItem(
					GetUserDeviceName(path.String()).String(), NULL));
			}
		}
	}

	// Needed on every pass, because a rebuilt menu has new items that have no target yet.
	fProfileMenu->SetTargetForItems(this);

	// The fixed lists are filled on the first reading alone; on a rescan their items would be
	// added again with each pulse.
	if (!rescan) {
		for (const char* label : kTypeLabels)
			fTypeMenu->AddItem(new BMenuItem(label,
				new BMessage(kDialUpChooseType)));
		fTypeMenu->SetTargetForItems(this);
		for (const char* label : kFlowLabels)
			fFlowMenu->AddItem(new BMenuItem(label, NULL));
		for (const char* label : kSpeedLabels)
			fSpeedMenu->AddItem(new BMenuItem(label, NULL));
	}
}


void
PDialUpConfig::SelectInternal(int32 index)
{
	// Both limits are checked because fProfileCount can be smaller than fProfiles, as it is after
	// the last profile has gone.
	if (index < 0 || index >= fProfileCount
		|| index >= (int32)fProfiles.size()) {
		printf("Reset iface\n");
		fName->SetText("");
		fInit->SetText("");
		fUser->SetText("");
		fPassword->SetText("");
		fPhone->SetText("");
		if (fRemoveButton->IsEnabled())
			fRemoveButton->SetEnabled(false);
		fPulseDial->SetValue(B_CONTROL_OFF);
		fAutoDial->SetValue(B_CONTROL_OFF);
		_UnmarkAll(fPortsMenu);
		_UnmarkAll(fTypeMenu);
		_UnmarkAll(fSpeedMenu);
		_UnmarkAll(fFlowMenu);
		return;
	}

	printf("Select %li\n", (long)index);
	PCModemConnection& profile = fProfiles[index];
	BString path(kDialerAlias);
	path << profile.name;
	// The script is read again at each selection, so changes made to the file since the menu was
	// built show up in the form.
	profile.ParseScript(ReadFile(path.String()));

	if (!fRemoveButton->IsEnabled())
		fRemoveButton->SetEnabled(true);
	fSelected = index;

	fName->SetText(profile.name.String());
	fInit->SetText(profile.modeminit.String());
	fUser->SetText(profile.user.String());
	fPassword->SetText(profile.password.String());
	fPhone->SetText(profile.phone.String());
	fPulseDial->SetValue(profile.pulse_dial ? B_CONTROL_ON : B_CONTROL_OFF);
	fAutoDial->SetValue(profile.autodial ? B_CONTROL_ON : B_CONTROL_OFF);

	// Turns "/dev/ports/serial1" into "serial1". RemoveFirst() leaves the string alone when the
	// prefix is not in it, so both can be tried in turn.
	BString port(profile.device);
	port.RemoveFirst(kNetworkPorts);
	port.RemoveFirst(kSerialPorts);
	_MarkItem(fPortsMenu, port.String());

	BString speed;
	speed << profile.portspeed;
	_MarkItem(fSpeedMenu, speed.String());

	const char* flow = StringEnum(profile.flow_control, true);
	printf("Tryign to match %s for Flow\n", flow);
	_MarkItem(fFlowMenu, flow);

	_MarkItem(fTypeMenu, StringEnum(profile.type, true));
}


void
PDialUpConfig::ApplyInternal(int32)
{
	fCurrent.name = fName->Text();
	fCurrent.user = fUser->Text();
	fCurrent.password = fPassword->Text();
	fCurrent.modeminit = fInit->Text();
	fCurrent.phone = fPhone->Text();
	fCurrent.autodial = fAutoDial->Value() == B_CONTROL_ON;
	fCurrent.pulse_dial = fPulseDial->Value() == B_CONTROL_ON;
	fCurrent.filled = true;

	if (BMenuItem* flow = fFlowMenu->FindMarked())
		fCurrent.flow_control = EnumString(flow->Label());
	if (BMenuItem* speed = fSpeedMenu->FindMarked())
		fCurrent.portspeed = EnumString(speed->Label());
	if (BMenuItem* type = fTypeMenu->FindMarked())
		fCurrent.type = EnumString(type->Label());

	// Has to come after the type is set, since the folder depends on it: PPPoE with a port
	// labelled "port0" gives "/dev/net/port0".
	if (BMenuItem* port = fPortsMenu->FindMarked()) {
		fCurrent.device = fCurrent.type == kTypePPPoE
			? kNetworkPorts : kSerialPorts;
		fCurrent.device << port->Label();
	} else
		fCurrent.device = "oops";
}


void
PDialUpConfig::_ShowBackground()
{
	// The source is the panel's rectangle in its parent, the destination its own bounds, so the
	// panel shows the piece of the picture at its own position.
	if (fBackground != NULL)
		SetViewBitmap(fBackground, Frame(), Bounds(),
			B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
}


void
PDialUpConfig::_Save()
{
	// Goes first, because both the check of the values and the writing work on fCurrent, not on
	// the controls. A refused name or value ends in the hint line with nothing written.
	ApplyInternal(0);

	BString name = fName->Text();
	if (const char* problem = ProfileNameProblem(name.String())) {
		_SetHint(problem);
		return;
	}
	// A line break in a value would add lines of its own to the script.
	if (const char* field = fCurrent.UnwritableField()) {
		BString note("** ");
		note << field << ": line breaks and control characters cannot be "
			"saved **";
		_SetHint(note.String());
		return;
	}

	BString path(kDialerFolder);
	path << "/" << name;
	status_t status = WriteProfileScript(fCurrent, path.String());
	// The menu is left alone: a new file changes the count, and the next pulse rebuilds the menu
	// from that.
	_SetHint(status == B_OK ? kSaved : kSaveFailed);
}


void
PDialUpConfig::_Remove()
{
	if (fSelected < 0 || fSelected >= fProfileCount
		|| fSelected >= (int32)fProfiles.size()) {
		return;
	}

	BAlert* alert = new BAlert("", kRemoveQuestion, "Yes", "No way", NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	// Go() without an invoker blocks until a button is pressed and returns its position: 0 is
	// "Yes". The alert deletes itself. The profile's menu item goes later, when a pulse finds the
	// count changed.
	if (alert->Go() == 0) {
		BString path(kDialerAlias);
		path << fProfiles[fSelected].name;
		BEntry(path.String()).Remove();
	}
	SelectInternal(-1);
}


void
PDialUpConfig::_Connect()
{
	if (fSelected < 0 || fSelected >= fProfileCount
		|| fSelected >= (int32)fProfiles.size()) {
		return;
	}
	// The name comes from the loaded record, not from the form, so edits that have not been saved
	// play no part in connecting.
	const BString& name = fProfiles[fSelected].name;
	// A file put in the folder by other means may bear a name that
	// pppconfig would take for one of its options.
	if (const char* problem = ProfileNameProblem(name.String())) {
		_SetHint(problem);
		return;
	}
	RunPPPConfig(name.String(), "up", false);
}


void
PDialUpConfig::_Disconnect()
{
	// The three interfaces are taken down whether or not they are up. Only the last run is waited
	// for; the first two may still be going when this returns.
	RunPPPConfig("ppp0", "down", false);
	RunPPPConfig("ppp1", "down", false);
	RunPPPConfig("ppp2", "down", true);
}


void
PDialUpConfig::_SetHint(const char* text)
{
	fHint->SetText(text);
}


void
PDialUpConfig::_MarkItem(BPopUpMenu* menu, const char* label)
{
	// ItemAt() returns NULL past the last item, which ends the loop.
	for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++) {
		if (strcmp(item->Label(), label) == 0)
			item->SetMarked(true);
	}
}


void
PDialUpConfig::_UnmarkAll(BPopUpMenu* menu)
{
	for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++) {
		if (item->IsMarked())
			item->SetMarked(false);
	}
}


void
PDialUpConfig::_EmptyMenu(BPopUpMenu* menu)
{
	// RemoveItem() hands the item back to the caller, so it must be deleted here. The cast picks
	// the overload that takes an index; a bare 0 could also be a null item pointer.
	while (BMenuItem* item = menu->RemoveItem((int32)0))
		delete item;
}
