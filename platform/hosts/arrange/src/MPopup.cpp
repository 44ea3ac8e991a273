/*
 * Wraps a BMenuField in a layout view. Both constructors run _Init, which builds the menu and the
 * field, before they add items. The width from NaturalLabelWidth goes through SharedLabelWidth and
 * becomes the field's divider, so that labelled views given one size line up. Targets are set by
 * _AimItems, when the views are attached and again whenever the menu opens.
 */
#include <MPopup.h>

#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>

#include <math.h>
#include <stdarg.h>

#include <algorithm>

#include "Aim.h"
#include "Limits.h"

using namespace BPrivate::arrange;

namespace BPrivate {
namespace arrange {

// Gives items without a target the pop-up's handler when the menu opens,
// so that items added at any time reach it.
class PopupMenu : public BPopUpMenu {
public:
	PopupMenu(MPopup* owner)
		:
		BPopUpMenu("", true, true),
		fOwner(owner)
	{
	}

	virtual void AttachedToWindow()
	{
		fOwner->_AimItems();
		BPopUpMenu::AttachedToWindow();
	}

private:
	MPopup* fOwner;
};

}	// namespace arrange
}	// namespace BPrivate


MPopup::MPopup(const char* label, BMessage* message, BHandler* handler,
	const char* item, ...)
	:
	BView(BRect(0, 0, 0, 0), label, B_FOLLOW_NONE, B_FRAME_EVENTS),
	fField(NULL),
	fMenu(NULL),
	fHandler(handler),
	fLabelGap(0)
{
	_Init(label);
	va_list rest;
	va_start(rest, item);
	for (const char* name = item; name != NULL;
			name = va_arg(rest, const char*)) {
		// Each item owns its message, so each gets a copy. The original is deleted after the loop,
		// and the caller must not use it once the constructor has run.
		fMenu->AddItem(new BMenuItem(name,
			message != NULL ? new BMessage(*message) : NULL));
	}
	va_end(rest);
	delete message;
}


MPopup::MPopup(const char* label, ...)
	:
	BView(BRect(0, 0, 0, 0), label, B_FOLLOW_NONE, B_FRAME_EVENTS),
	fField(NULL),
	fMenu(NULL),
	fHandler(NULL),
	fLabelGap(0)
{
	_Init(label);
	va_list rest;
	va_start(rest, label);
	for (const char* name = va_arg(rest, const char*); name != NULL;
			name = va_arg(rest, const char*)) {
		fMenu->AddItem(new BMenuItem(name, NULL));
	}
	va_end(rest);
}


void
MPopup::_Init(const char* label)
{
	fPresetLimits = minimax(-1, -1, -1, -1);
	fMenu = new PopupMenu(this);
	fField = new BMenuField(BRect(0, 0, 10, 10), "menufield", label, fMenu, false,
		B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS);
	// The gap is measured here, before layoutprefs or layout replaces the field's first divider;
	// NaturalLabelWidth later adds it to the label's width again. Without a label it stays 0.
	AddChild(fField);
	// The platform's room between a label and its menu
	if (label != NULL && label[0] != '\0')
		fLabelGap = fField->Divider() - ceilf(fField->StringWidth(label));
}


MPopup::~MPopup()
{
}


void
MPopup::SetActive(int32 index, bool active)
{
	// An index outside the menu gives NULL and changes nothing.
	BMenuItem* item = fMenu->ItemAt(index);
	if (item != NULL)
		item->SetMarked(active);
}


int32
MPopup::ActiveIndex() const
{
	BMenuItem* marked = fMenu->FindMarked();
	return marked != NULL ? fMenu->IndexOf(marked) : -1;
}


void
MPopup::_AimItems()
{
	for (int32 i = 0; i < fMenu->CountItems(); i++) {
		BMenuItem* item = fMenu->ItemAt(i);
		// An item that already has a valid target keeps it, so targets set by the caller survive.
		if (!item->Messenger().IsValid())
			AimAt(item, fHandler);
	}
}


float
MPopup::NaturalLabelWidth()
{
	const char* label = fField->Label();
	if (label == NULL || label[0] == '\0')
		return 0;
	return ceilf(fField->StringWidth(label)) + fLabelGap;
}


minimax
MPopup::layoutprefs()
{
	// The divider has to be set before measuring, because the field's preferred width includes it.
	fField->SetDivider(SharedLabelWidth());
	BPoint natural = PreferredPixels(fField);

	// Room for the widest item, whichever is shown now
	BMenuItem* shown = fField->MenuItem();
	float current = shown != NULL && shown->Label() != NULL
		? ceilf(fField->StringWidth(shown->Label())) : 0;
	float widest = current;
	for (int32 i = 0; i < fMenu->CountItems(); i++) {
		const char* label = fMenu->ItemAt(i)->Label();
		if (label != NULL)
			widest = std::max(widest, ceilf(fField->StringWidth(label)));
	}
	// With 40 for the shown label, 70 for the widest and a preferred width of 120, the result is
	// 150. Choosing another item then does not change the limits.
	natural.x += widest - current;
	return SharedLimits(ControlLimits(fPresetLimits, natural, true, false));
}


BRect
MPopup::layout(BRect rect)
{
	PlaceView(rect);
	// The limits were worked out with this same label width, so the menu part gets the room that
	// was measured for it.
	fField->SetDivider(SharedLabelWidth());
	fField->MoveTo(0, 0);
	fField->ResizeTo(rect.Width(), rect.Height());
	return rect;
}


void
MPopup::AttachedToWindow()
{
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	BView::AttachedToWindow();
}


void
MPopup::AllAttached()
{
	_AimItems();
	BView::AllAttached();
}
