/*
 * Shows the stored settings in controls and passes changes back to the shared settings object.
 * Each control sends kSettingsChanged to the view, which then reads all of them and stores them
 * together; kRefreshSettings goes the other way and fills the controls. The slider is tracked by a
 * thread of its own and sends its message once the button is up. The controls exist only after the
 * view is attached, and detaching it saves the settings.
 */
#include "SettingsWindow.h"

#include "WQLSettings.h"

#include <CheckBox.h>
#include <Message.h>
#include <String.h>

namespace {

const char* const kAutoHideLabel = "Automatically hide launcher.";
const char* const kShapeLabel = "Allow window shaping. (Cannot be disabled)";
const char* const kLockLabel = "Lock launcher's position.";
const uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;


// The box of the settings, with the note that the bar stays put while
// the window is open.
class SettingsBox : public BBox {
public:
	SettingsBox(BRect frame)
		:
		BBox(frame, "Settings", B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER)
	{
		SetLabel("Settings");
	}

	virtual void Draw(BRect updateRect)
	{
		// The base class paints border and label first, so the note lies on top of them.
		BBox::Draw(updateRect);
		if (Parent() != NULL)
			SetLowColor(Parent()->ViewColor());
		SetDrawingMode(B_OP_ALPHA);
		SetHighColor(0, 0, 0);
		DrawString("You may not move the launcher", BPoint(50, 180));
		DrawString("while this window is open.", BPoint(65, 200));
		// Puts back the copy mode, so the alpha mode does not carry over into the next drawing.
		SetDrawingMode(B_OP_COPY);
	}
};

}	// namespace


SetWin::SetWin(BRect frame, const char* title, window_type type, uint32 flags)
	:
	BWindow(frame, title, type, flags, B_CURRENT_WORKSPACE)
{
}


// #pragma mark - slidey


slidey::slidey(BRect frame, const char* name, const char* label,
	BMessage* message, int32 minValue, int32 maxValue, thumb_style thumbType,
	uint32 resizingMode, uint32 flags)
	:
	BSlider(frame, name, label, message, minValue, maxValue, thumbType,
		resizingMode, flags)
{
}


slidey::~slidey()
{
	fWatch.Stop();
}


void
slidey::MouseDown(BPoint where)
{
	(void)where;
	// One watch at a time: a press during a running one is ignored.
	if (fWatch.IsActive())
		return;
	fWatch.Start(",meqw", 5, [this]() { MouseWatch(); });
}


void
slidey::DetachedFromWindow()
{
	// The thread locks the looper through this view, so it ends before the view leaves the window.
	fWatch.Stop();
	BSlider::DetachedFromWindow();
}


void
slidey::SetValueLabel()
{
	BString label("IconSize: ");
	label << Value();
	SetLabel(label.String());
}


void
slidey::MouseWatch()
{
	BPoint where;
	uint32 buttons = 0;
	if (!fWatch.LockLooperOf(this))
		return;
	GetMouse(&where, &buttons, true);
	int32 value = Value();
	UnlockLooper();

	// Polls about a hundred times a second, sleeping without the lock. The label is rebuilt only
	// when the value has changed.
	while (buttons == B_PRIMARY_MOUSE_BUTTON) {
		if (!fWatch.Sleep(10000) || !fWatch.LockLooperOf(this))
			return;
		GetMouse(&where, &buttons, true);
		SetValue(ValueForPoint(where));
		if (Value() != value) {
			value = Value();
			SetValueLabel();
		}
		UnlockLooper();
	}

	if (!fWatch.LockLooperOf(this))
		return;
	// Sent under the lock and after the loop, so the settings are stored once per drag and not at
	// every step.
	Invoke();
	UnlockLooper();
}


// #pragma mark - WQLSetView


WQLSetView::WQLSetView(BRect frame, std::shared_ptr<WQLSettings> settings)
	:
	BView(frame, "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
	fSettings(settings),
	fAutoHide(NULL),
	fShape(NULL),
	fLock(NULL),
	fSlider(NULL)
{
	// Paired with the true in DetachedFromWindow(): the settings count the window as open from
	// construction on.
	fSettings->SetWindowClosed(false);
}


WQLSetView::~WQLSetView()
{
}


void
WQLSetView::AttachedToWindow()
{
	SetViewUIColor(B_UI_PANEL_BACKGROUND_COLOR);

	BRect stored;
	// The window gets its stored size before the box is made, because the box takes its frame from
	// the view's bounds. An invalid rectangle leaves the window as created.
	if (fSettings->GetSetWinFrame(&stored) && stored.IsValid()) {
		Window()->ResizeTo(stored.Width(), stored.Height());
		Window()->MoveTo(stored.LeftTop());
	}

	BRect boxFrame = Bounds();
	boxFrame.InsetBy(10, 10);
	BBox* box = new SettingsBox(boxFrame);
	AddChild(box);
	BRect b = box->Bounds();

	BRect frame(b.left + 10, b.top + 20,
		StringWidth("Automatically hide launcher") + 30, b.top + 40);
	fAutoHide = new BCheckBox(frame, "", kAutoHideLabel,
		new BMessage(kSettingsChanged), B_FOLLOW_LEFT | B_FOLLOW_TOP,
		kControlFlags);
	box->AddChild(fAutoHide);

	// Each control starts 30 below the one before, at 20, 50, 80 and 110 from the top of the box.
	frame.OffsetBy(0, 30);
	frame.right = frame.left + 20 + StringWidth(kShapeLabel);
	fShape = new BCheckBox(frame, "", kShapeLabel,
		new BMessage(kSettingsChanged), B_FOLLOW_LEFT | B_FOLLOW_TOP,
		kControlFlags);
	// The user cannot change this box, and SetItems() turns it on, so StoreControls() is then
	// given true for it.
	fShape->SetEnabled(false);
	box->AddChild(fShape);

	frame.OffsetBy(0, 30);
	frame.right = frame.left + 20 + StringWidth(kLockLabel);
	fLock = new BCheckBox(frame, "", kLockLabel,
		new BMessage(kSettingsChanged), B_FOLLOW_LEFT | B_FOLLOW_TOP,
		kControlFlags);
	box->AddChild(fLock);

	frame.OffsetBy(0, 30);
	frame.bottom += 30;
	frame.right = b.right - b.left - 20;
	// The same range that LaunchItem accepts, so no slider position is refused there.
	fSlider = new slidey(frame, "", "Icon Size", new BMessage(kSettingsChanged),
		16, 128, B_BLOCK_THUMB, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		kControlFlags | B_FRAME_EVENTS);
	fSlider->SetHashMarks(B_HASH_MARKS_BOTH);
	fSlider->SetHashMarkCount(7);
	fSlider->SetLimitLabels("16", "128");
	box->AddChild(fSlider);

	// A control without a target sends to its window; these messages are handled by this view.
	fAutoHide->SetTarget(this);
	fShape->SetTarget(this);
	fLock->SetTarget(this);
	fSlider->SetTarget(this);
}


void
WQLSetView::DetachedFromWindow()
{
	// The frame goes in before SavePrefs(), so that it is part of what gets saved.
	fSettings->SetSetWinFrame(Window()->Frame());
	fSettings->SavePrefs();
	fSettings->SetWindowClosed(true);
}


void
WQLSetView::SetItems()
{
	// Before the view is attached there are no controls to fill.
	if (fAutoHide == NULL)
		return;
	fAutoHide->SetValue(fSettings->AutoHide() ? B_CONTROL_ON : B_CONTROL_OFF);
	fShape->SetValue(B_CONTROL_ON);
	fLock->SetValue(fSettings->LockPosition() ? B_CONTROL_ON : B_CONTROL_OFF);
	fSlider->SetValue(fSettings->IconSize());
	fSlider->SetValueLabel();
}


void
WQLSetView::MessageReceived(BMessage* message)
{
	if (message == NULL)
		return;
	switch (message->what) {
		case kSettingsChanged:
			// The watch thread refreshes the label only for the pointer; this also covers a value
			// changed from the keyboard.
			fSlider->SetValueLabel();
			fSettings->StoreControls(fSlider->Value(),
				fAutoHide->Value() == B_CONTROL_ON,
				fShape->Value() == B_CONTROL_ON,
				fLock->Value() == B_CONTROL_ON);
			break;
		case kRefreshSettings:
			Window()->Activate(true);
			SetItems();
			break;
		default:
			// Nothing else is the settings view's.
			break;
	}
}
