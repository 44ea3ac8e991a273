/*
 * Holds one menu entry and draws it through the menu it belongs to, as an item has no view of its
 * own. A new label, mark or shortcut is reported to the menu, which lays itself out again, while a
 * change of enabled state or highlight only redraws. Invoking sends a copy of the item's message
 * with the time, the item and its index added. The separator is an item that stays disabled and
 * draws a line in place of a label.
 */
#include <MenuItem.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Menu.h>
#include <Message.h>
#include <String.h>

#include "controls/ControlLook.h"
#include "menus/MenuLook.h"

using namespace BPrivate;


// A shortcut always includes the command key, whatever modifiers are passed. A shortcut of 0 means
// none, and the modifiers are then dropped.
BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut,
	uint32 modifiers)
	:
	BInvoker(message, NULL, NULL),
	fLabel(label != NULL ? strdup(label) : NULL),
	fSubmenu(NULL),
	fMenu(NULL),
	fModifiers(shortcut != 0 ? (modifiers | B_COMMAND_KEY) : 0),
	fShortcut(shortcut),
	fTrigger(0),
	fEnabled(true),
	fMarked(false),
	fSelected(false)
{
}


// Takes the label from the submenu's name and owns the submenu from here on.
BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
	:
	BInvoker(message, NULL, NULL),
	fLabel(submenu != NULL && submenu->Name() != NULL
		? strdup(submenu->Name()) : NULL),
	fSubmenu(submenu),
	fMenu(NULL),
	fModifiers(0),
	fShortcut(0),
	fTrigger(0),
	fEnabled(true),
	fMarked(false),
	fSelected(false)
{
	// There is no menu to name yet; _SetMenu fills it in when the item is added.
	if (fSubmenu != NULL)
		fSubmenu->_SetSuper(NULL, this);
}


BMenuItem::~BMenuItem()
{
	free(fLabel);
	// A caller that wants to keep the submenu has to clear fSubmenu first, as BMenu does when it
	// removes a submenu.
	delete fSubmenu;
}


// Also passes the menu on to the submenu, so that its way up to the root stays right. NULL means
// the item was taken out.
void
BMenuItem::_SetMenu(BMenu* menu)
{
	fMenu = menu;
	if (fSubmenu != NULL)
		fSubmenu->_SetSuper(menu, this);
}


void
BMenuItem::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	if (fMenu != NULL)
		fMenu->_ItemChanged();
}


const char*
BMenuItem::Label() const
{
	return fLabel;
}


void
BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (fSubmenu != NULL)
		fSubmenu->SetEnabled(enabled);
	if (fMenu != NULL)
		fMenu->_InvalidateIfOwned();
}


// The menu's state comes first: an item whose own flag is set still counts as disabled in a
// disabled menu.
bool
BMenuItem::IsEnabled() const
{
	if (fMenu != NULL && !fMenu->IsEnabled())
		return false;
	return fEnabled;
}


void
BMenuItem::SetMarked(bool marked)
{
	if (marked == fMarked)
		return;
	fMarked = marked;
	if (fMenu != NULL) {
		// Marking goes through _ItemMarked, which clears the other marks in radio mode. Unmarking
		// may leave nothing marked, and _ItemChanged then puts the menu's name back as the title
		// if that follows the mark.
		if (marked)
			fMenu->_ItemMarked(this);
		else
			fMenu->_ItemChanged();
	}
}


bool
BMenuItem::IsMarked() const
{
	return fMarked;
}


void
BMenuItem::SetTrigger(char trigger)
{
	fTrigger = trigger;
}


char
BMenuItem::Trigger() const
{
	return fTrigger;
}


void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	fModifiers = shortcut != 0 ? (modifiers | B_COMMAND_KEY) : 0;
	// The shortcut's text takes part in the column's width, so the layout is out of date.
	if (fMenu != NULL)
		fMenu->_ItemChanged();
}


char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != NULL)
		*modifiers = fModifiers;
	return fShortcut;
}


BMenu*
BMenuItem::Submenu() const
{
	return fSubmenu;
}


BMenu*
BMenuItem::Menu() const
{
	return fMenu;
}


BRect
BMenuItem::Frame() const
{
	return fFrame;
}


// NULL stands for the item's own message. If there is none either, nothing is sent and the result
// is B_BAD_VALUE.
status_t
BMenuItem::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	// The fields go into a copy; added to the stored message, they would pile up with each
	// invocation.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("index", fMenu != NULL ? fMenu->IndexOf(this) : -1);
	return BInvoker::Invoke(&copy);
}


void
BMenuItem::GetContentSize(float* width, float* height)
{
	// The menu supplies the font, so an item outside a menu measures 0 wide and 12 high. Either
	// pointer may be NULL.
	if (width != NULL)
		*width = fLabel != NULL && fMenu != NULL
			? ceilf(fMenu->StringWidth(fLabel)) : 0;
	if (height != NULL)
		*height = fMenu != NULL ? FontLineHeight(fMenu) : 12;
}


// newLabel must have room for the label, an ellipsis and the final zero byte. Without a menu the
// label is copied uncut.
void
BMenuItem::TruncateLabel(float maxWidth, char* newLabel)
{
	BString label(fLabel != NULL ? fLabel : "");
	if (fMenu != NULL)
		fMenu->TruncateString(&label, B_TRUNCATE_END, maxWidth);
	strcpy(newLabel, label.String());
}


BPoint
BMenuItem::ContentLocation() const
{
	if (fMenu == NULL)
		return fFrame.LeftTop();
	float left = fMenu->Layout() == B_ITEMS_IN_COLUMN
		? kMenuMarkMargin : kMenuBarPadding;
	float height;
	// The cast is needed because GetContentSize isn't const. The content is then centered in the
	// frame: at top 20 with 18 pixel rows, a content height of 12 starts at 23.
	const_cast<BMenuItem*>(this)->GetContentSize(NULL, &height);
	return BPoint(fFrame.left + left,
		floorf(fFrame.top + (fFrame.Height() + 1 - height) / 2));
}


void
BMenuItem::DrawContent()
{
	if (fMenu == NULL || fLabel == NULL)
		return;
	font_height height;
	fMenu->GetFontHeight(&height);
	BPoint where = ContentLocation();
	// DrawString expects the baseline, so the ascent is added to the top of the content.
	fMenu->DrawString(fLabel, BPoint(where.x, where.y + ceilf(height.ascent)));
}


void
BMenuItem::Highlight(bool on)
{
	fSelected = on;
	if (fMenu != NULL)
		fMenu->_InvalidateIfOwned();
}


bool
BMenuItem::IsSelected() const
{
	return fSelected;
}


void
BMenuItem::Draw()
{
	BMenu* menu = fMenu;
	if (menu == NULL)
		return;
	bool enabled = IsEnabled();
	// A disabled item under the highlight keeps the menu's plain background.
	bool selected = fSelected && enabled;
	rgb_color background = selected
		? ui_color(B_MENU_SELECTION_BACKGROUND_COLOR) : menu->ViewColor();
	rgb_color text = selected ? ui_color(B_MENU_SELECTED_ITEM_TEXT_COLOR)
		: ui_color(B_MENU_ITEM_TEXT_COLOR);
	if (!enabled)
		text = tint_color(background, B_DISABLED_LABEL_TINT);

	menu->PushState();
	menu->SetHighColor(background);
	menu->FillRect(fFrame);
	// DrawContent sets no colors of its own, so both the text color and the low color behind it
	// are prepared here.
	menu->SetLowColor(background);
	menu->SetHighColor(text);
	DrawContent();

	bool column = menu->Layout() == B_ITEMS_IN_COLUMN;
	float middle = floorf((fFrame.top + fFrame.bottom) / 2);
	// The two strokes are drawn twice, one pixel apart, to make the mark thicker. A row has no
	// margin for it, so a marked item there shows nothing.
	if (fMarked && column) {
		// A check mark in the left margin.
		float x = fFrame.left + 4;
		menu->SetPenSize(1);
		menu->StrokeLine(BPoint(x, middle), BPoint(x + 2, middle + 3));
		menu->StrokeLine(BPoint(x + 2, middle + 3), BPoint(x + 7, middle - 3));
		menu->StrokeLine(BPoint(x, middle - 1), BPoint(x + 2, middle + 2));
		menu->StrokeLine(BPoint(x + 2, middle + 2), BPoint(x + 7, middle - 4));
	}
	// Arrow and shortcut use the same place at the right, so an item with a submenu shows only the
	// arrow.
	if (fSubmenu != NULL && column) {
		float x = fFrame.right - 8;
		menu->FillTriangle(BPoint(x, middle - 4), BPoint(x, middle + 4),
			BPoint(x + 4, middle));
	} else if (fShortcut != 0 && column) {
		char shortcut[32];
		ShortcutText(fShortcut, fModifiers, shortcut, sizeof(shortcut));
		font_height height;
		menu->GetFontHeight(&height);
		// Measured from the right, so that shortcuts of different lengths all end 6 pixels before
		// the edge.
		float x = fFrame.right - 6 - menu->StringWidth(shortcut);
		menu->DrawString(shortcut, BPoint(x, ContentLocation().y
			+ ceilf(height.ascent)));
	}
	menu->PopState();
}


// #pragma mark - BSeparatorItem


BSeparatorItem::BSeparatorItem()
	:
	BMenuItem("", NULL)
{
	// The separator's own SetEnabled ignores its argument, so the base version has to be named to
	// switch the item off.
	BMenuItem::SetEnabled(false);
}


BSeparatorItem::~BSeparatorItem()
{
}


void
BSeparatorItem::SetEnabled(bool)
{
	// A separator is never chosen.
}


void
BSeparatorItem::GetContentSize(float* width, float* height)
{
	// Small enough to leave the column's width to the other items; the layout stretches the frame
	// to the full width anyway.
	if (width != NULL)
		*width = 2;
	if (height != NULL)
		*height = kSeparatorHeight;
}


void
BSeparatorItem::Draw()
{
	BMenu* menu = Menu();
	if (menu == NULL)
		return;
	BRect frame = Frame();
	float middle = floorf((frame.top + frame.bottom) / 2);
	rgb_color base = menu->ViewColor();
	menu->PushState();
	menu->SetHighColor(base);
	menu->FillRect(frame);
	// A dark line with a light one right below it looks like a groove in the panel.
	menu->SetHighColor(tint_color(base, B_DARKEN_2_TINT));
	menu->StrokeLine(BPoint(frame.left + 1, middle),
		BPoint(frame.right - 1, middle));
	menu->SetHighColor(tint_color(base, B_LIGHTEN_MAX_TINT));
	menu->StrokeLine(BPoint(frame.left + 1, middle + 1),
		BPoint(frame.right - 1, middle + 1));
	menu->PopState();
}
