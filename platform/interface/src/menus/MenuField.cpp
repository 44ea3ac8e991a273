/*
 * Pairs a text label with a one-title menu bar that serves as a pop-up button. _Init builds the
 * bar around the given menu, and _LayoutBar places it to the right of fDivider; changes to the
 * divider, the marker or the field's size run _LayoutBar again. The field holds the keyboard focus
 * and opens the bar for clicks on the label and for keys, while clicks on the button reach the bar
 * directly.
 */
#include <MenuField.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include "controls/ControlLook.h"
#include "menus/MenuFieldBar.h"
#include "menus/MenuLook.h"

using namespace BPrivate;

namespace {

// Space between the end of the label and the button. It is part of the initial divider and is
// taken off again when the label is right-aligned.
const float kLabelGap = 5;

}


// B_FRAME_EVENTS is added because FrameResized, which places the button anew, isn't called without
// it.
BMenuField::BMenuField(BRect frame, const char* name, const char* label,
	BMenu* menu, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags | B_FRAME_EVENTS)
{
	_Init(label, menu, false);
}


BMenuField::BMenuField(BRect frame, const char* name, const char* label,
	BMenu* menu, bool fixedSize, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags | B_FRAME_EVENTS)
{
	_Init(label, menu, fixedSize);
}


// Copies the label and takes over the menu: the item made by AddItem owns it. The divider and size
// mode have to be set before _LayoutBar reads them.
void
BMenuField::_Init(const char* label, BMenu* menu, bool fixedSize)
{
	fLabel = label != NULL ? strdup(label) : NULL;
	fMenu = menu;
	fAlignment = B_ALIGN_LEFT;
	fFixedSize = fixedSize;
	fEnabled = true;
	// A label 41.3 pixels wide gives 42 + 5 = 47; without a label the button starts at the left
	// edge.
	fDivider = fLabel != NULL ? ceilf(StringWidth(fLabel)) + kLabelGap : 0;

	fMenuBar = new MenuFieldBar(BRect(0, 0, 20, 20), this, fixedSize);
	if (fMenu != NULL)
		fMenuBar->AddItem(fMenu);
	// Without a marked item, the title is the menu's name.
	if (fMenu != NULL && fMenu->IsLabelFromMarked()) {
		// Items marked before the menu had a superitem could not set the title, so it is set here
		// once.
		BMenuItem* marked = fMenu->FindMarked();
		fMenuBar->ItemAt(0)->SetLabel(marked != NULL ? marked->Label()
			: fMenu->Name());
	}
	AddChild(fMenuBar);
	_LayoutBar();
}


BMenuField::~BMenuField()
{
	free(fLabel);
}


void
BMenuField::_LayoutBar()
{
	BRect bounds = Bounds();
	float height = MenuBarHeight(fMenuBar) + 2;
	float top = bounds.top;
	// A height of 29 means 30 pixel rows, so a button of 24 moves down by 3. In a field too low
	// for the button it stays at the top.
	if (bounds.Height() + 1 > height)
		top = floorf(bounds.top + (bounds.Height() + 1 - height) / 2);
	float left = bounds.left + fDivider;
	float right = bounds.right;
	// A fixed button fills the field up to its right edge; otherwise it is as wide as title and
	// marker need, but not wider than the field.
	if (!fFixedSize)
		right = std::min(right, left + fMenuBar->NeededWidth());
	// Keeps some width even if the divider lies at or beyond the right edge.
	if (right < left + 10)
		right = left + 10;
	fMenuBar->MoveTo(left, top);
	fMenuBar->ResizeTo(right - left, height - 1);
	fMenuBar->Invalidate();
}


void
BMenuField::AttachedToWindow()
{
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : PanelColor();
	SetViewColor(color);
	SetLowColor(color);
	_LayoutBar();
	BView::AttachedToWindow();
}


void
BMenuField::Draw(BRect)
{
	if (fLabel == NULL || fDivider <= 0)
		return;
	BRect bar = fMenuBar->Frame();
	float width = StringWidth(fLabel);
	float x = Bounds().left;
	// With the divider at 60 and a label 30 wide, right alignment starts at 25 and centering at
	// 15.
	if (fAlignment == B_ALIGN_RIGHT)
		x = fDivider - kLabelGap - width;
	else if (fAlignment == B_ALIGN_CENTER)
		x = floorf((fDivider - width) / 2);
	DrawLabel(this, fLabel, BPoint(x, CenteredBaseline(this, bar)),
		LabelColor(this, fEnabled));
}


void
BMenuField::MouseDown(BPoint where)
{
	// A click on the label opens the menu too.
	if (fEnabled && !fMenuBar->Frame().Contains(where))
		fMenuBar->Open();
}


void
BMenuField::KeyDown(const char* bytes, int32 numBytes)
{
	// Other keys, and all keys while disabled, go on to BView, which handles keyboard navigation.
	if (numBytes == 1 && fEnabled && (bytes[0] == B_SPACE
			|| bytes[0] == B_DOWN_ARROW || bytes[0] == B_UP_ARROW)) {
		fMenuBar->Open();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BMenuField::MakeFocus(bool focused)
{
	BView::MakeFocus(focused);
	// The focus underline is drawn by the bar, so the bar is what needs redrawing.
	fMenuBar->Invalidate();
}


void
BMenuField::WindowActivated(bool active)
{
	if (IsFocus())
		fMenuBar->Invalidate();
	BView::WindowActivated(active);
}


void
BMenuField::FrameResized(float width, float height)
{
	_LayoutBar();
	Invalidate();
	BView::FrameResized(width, height);
}


void
BMenuField::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = ceilf(fDivider + fMenuBar->NeededWidth());
	// A view's height is one less than its pixel rows: _LayoutBar counts MenuBarHeight + 2 rows,
	// which is a height of MenuBarHeight + 1.
	if (height != NULL)
		*height = MenuBarHeight(fMenuBar) + 1;
}


void
BMenuField::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(fFixedSize ? Bounds().Width() : width, height);
	_LayoutBar();
}


BMenu*
BMenuField::Menu() const
{
	return fMenu;
}


BMenuBar*
BMenuField::MenuBar() const
{
	return fMenuBar;
}


BMenuItem*
BMenuField::MenuItem() const
{
	// NULL if the field was made without a menu.
	return fMenuBar->ItemAt(0);
}


void
BMenuField::SetLabel(const char* label)
{
	free(fLabel);
	// The divider is left as it is, so the button doesn't move with the length of the new label.
	fLabel = label != NULL ? strdup(label) : NULL;
	Invalidate();
}


const char*
BMenuField::Label() const
{
	return fLabel;
}


void
BMenuField::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	fMenuBar->SetEnabled(enabled);
	if (enabled)
		SetFlags(Flags() | B_NAVIGABLE);
	else {
		// A disabled field is left out of keyboard navigation and gives up the focus if it has it.
		SetFlags(Flags() & ~B_NAVIGABLE);
		if (IsFocus())
			MakeFocus(false);
	}
	fMenuBar->Invalidate();
	Invalidate();
}


bool
BMenuField::IsEnabled() const
{
	return fEnabled;
}


void
BMenuField::SetAlignment(alignment label)
{
	fAlignment = label;
	Invalidate();
}


alignment
BMenuField::Alignment() const
{
	return fAlignment;
}


void
BMenuField::SetDivider(float dividingLine)
{
	// Rounds to whole pixels: 40.4 becomes 40 and 40.5 becomes 41.
	fDivider = floorf(dividingLine + 0.5f);
	_LayoutBar();
	Invalidate();
}


float
BMenuField::Divider() const
{
	return fDivider;
}


void
BMenuField::ShowPopUpMarker()
{
	fMenuBar->SetShowsMarker(true);
	_LayoutBar();
}


void
BMenuField::HidePopUpMarker()
{
	fMenuBar->SetShowsMarker(false);
	_LayoutBar();
}
