#include "SwitchDevKit.h"

#include <math.h>

#include <Alert.h>
#include <Box.h>
#include <Directory.h>
#include <Entry.h>
#include <Font.h>
#include <Message.h>
#include <RadioButton.h>
#include <TextView.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "ControlPanelSettings.h"
#include "DevKits.h"
#include "PanelColors.h"


static const char* const kHint
	= "Don't forget!  You can search the BeBook right through Tracker's Find!";
static const char* const kAlertTitle = "\t\tDevelopment Kit\n\n";

// Where each radio button sits in the selection box; the frames grow to the
// buttons' own height.
static const BRect kRadioFrames[kDevKitCount] = {
	BRect(10, 25, 90, 35),
	BRect(10, 40, 72, 45),
	BRect(10, 55, 72, 60),
};


SwitchDevKit::SwitchDevKit(BRect frame, BBitmap* background)
	:
	BView(frame, "SwitchDevKit", B_FOLLOW_NONE, B_WILL_DRAW),
	fBackground(background),
	fSettings(kControlPanelSettingsPath),
	fSelectBox(NULL),
	fInfoBox(NULL),
	fTextView(NULL)
{
	for (BRadioButton*& radio : fRadios)
		radio = NULL;
	SetViewColor(kPanelColor);
}


SwitchDevKit::~SwitchDevKit()
{
}


void
SwitchDevKit::AttachedToWindow()
{
	_ShowBackground();

	for (int32 i = 0; i < kDevKitCount; i++)
		fKitTexts[i] = kDevKits[i].chosenText;

	float width = Bounds().right;
	float height = Bounds().bottom;

	fSelectBox = new BBox(BRect(10, 10, width * 0.5 - 10, 100), "select",
		B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS, B_FANCY_BORDER);
	fSelectBox->SetLabel("Available Development Kits");
	AddChild(fSelectBox);

	for (int32 i = 0; i < kDevKitCount; i++) {
		fRadios[i] = new BRadioButton(kRadioFrames[i], NULL,
			kDevKits[i].label, new BMessage(kDevKits[i].message),
			B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
		fSelectBox->AddChild(fRadios[i]);
		fRadios[i]->SetTarget(this);
	}
	// The BONE kit is not shipped: it can be shown as the stored choice,
	// not chosen.
	fRadios[2]->SetEnabled(false);
	fRadios[2]->SetHighColor(255, 0, 0, 255);

	fInfoBox = new BBox(BRect(10, fSelectBox->Bounds().bottom + 20,
			width - 10, height - 65), "info", B_FOLLOW_NONE,
		B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS, B_FANCY_BORDER);
	AddChild(fInfoBox);
	fInfoBox->SetLabel("Development Kit Information");

	BRect textFrame = fInfoBox->Bounds().InsetByCopy(15, 15);
	textFrame.top += 10;
	// Lines wrap inside the text view, so the longer texts stay readable.
	BRect textRect = textFrame;
	textRect.OffsetTo(0, 0);
	fTextView = new BTextView(textFrame, NULL, textRect, B_FOLLOW_NONE,
		B_WILL_DRAW | B_PULSE_NEEDED);
	fTextView->MakeSelectable(false);
	fTextView->MakeEditable(false);
	fTextView->SetViewColor(kPanelColor);
	fTextView->SetText("Loading Settings...");
	fInfoBox->AddChild(fTextView);

	_ShowStoredKit(fSettings.ReadInt32(kDevKitSetting));
}


void
SwitchDevKit::Draw(BRect)
{
	SetDrawingMode(B_OP_ALPHA);
	// The side bar hands its children its picture at their frame's place;
	// this puts the part under the panel back at the panel's origin.
	_ShowBackground();
	// The hint keeps to the panel: where the bold font is wider than the
	// panel has room for, it is drawn a little smaller.
	BFont font(be_bold_font);
	float room = Bounds().right - 20 - 4;
	float width = font.StringWidth(kHint);
	if (width > room && room > 0)
		font.SetSize(floorf(font.Size() * room / width * 10) / 10);
	SetFont(&font);
	DrawString(kHint, BPoint(20, 400));
}


void
SwitchDevKit::MessageReceived(BMessage* message)
{
	for (int32 i = 0; i < kDevKitCount; i++) {
		if (message->what == kDevKits[i].message) {
			_ChooseKit(i + 1);
			return;
		}
	}
	// Everything else is dropped.
}


status_t
SwitchDevKit::SwitchKit(int32 kit)
{
	return PointDevelopLinkAt(kit);
}


void
SwitchDevKit::_ShowBackground()
{
	if (fBackground != NULL)
		SetViewBitmap(fBackground, Frame(), Bounds(),
			B_FOLLOW_LEFT | B_FOLLOW_TOP, B_TILE_BITMAP);
}


void
SwitchDevKit::_ChooseKit(int32 kit)
{
	// The link first: the stored number must not claim a kit that is not
	// in place.
	status_t status = SwitchKit(kit);
	if (status != B_OK) {
		_ShowStoredKit(fSettings.ReadInt32(kDevKitSetting));
		_ReportFailure(DevelopLinkFailureText(status).String());
		return;
	}

	// On a first run the settings file may not be there yet; the attribute
	// needs a file to live on.
	if (!fSettings.FileExists())
		fSettings.CreateFile("");
	fSettings.WriteInt32(kDevKitSetting, kit);
	fTextView->SetText(fKitTexts[kit - 1].String());
	if (fSettings.ReadInt32(kDevKitSetting) != kit)
		_ReportFailure("The kit was switched, but the choice could not be "
			"kept in the control panel's settings: the panel will show the "
			"kit chosen before the next time it opens.");
}


void
SwitchDevKit::_ShowStoredKit(int32 kit)
{
	bool known = kit >= 1 && kit <= kDevKitCount;
	for (int32 i = 0; i < kDevKitCount; i++) {
		fRadios[i]->SetValue(known && i == kit - 1
			? B_CONTROL_ON : B_CONTROL_OFF);
	}
	fTextView->SetText(known ? kDevKits[kit - 1].currentText
		: kLostSettingsText);
}


void
SwitchDevKit::_ReportFailure(const char* what)
{
	BString text(kAlertTitle);
	text << what;
	printf("Control Panel: %s\n", what);
	// A notice: the window goes on while it is shown.
	BAlert* alert = new BAlert("", text.String(), "OK", NULL, NULL,
		B_WIDTH_AS_USUAL, B_STOP_ALERT);
	alert->Go(NULL);
}
