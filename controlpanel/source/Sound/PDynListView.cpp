/*
 * Keeps a two-level list in which a row without a superitem is a group and a row with one is an
 * event. Adding an event finds or makes its group row first, and removing the last event of a
 * group takes the group row too. A right click on an event row opens the menu, asks for
 * confirmation where the command is destructive, and posts the choice to the parent view; the list
 * itself is not changed by it.
 */
#include "PDynListView.h"

#include <Alert.h>
#include <Looper.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Window.h>

#include <string.h>

#include <vector>


PDynListView::PDynListView(BRect frame, const char* name, BMessage* command)
	:
	BOutlineListView(frame, name, B_SINGLE_SELECTION_LIST,
		B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS),
	fMenu(new BPopUpMenu("right-click-menu")),
	fTargetLooper(NULL),
	fTargetHandler(NULL),
	fCommand(command)
{
	fMenu->AddItem(new BMenuItem("Clear Sound", new BMessage(kListClear)));
	fMenu->AddItem(new BMenuItem("Remove Sound", new BMessage(kListRemove)));
	BMenuItem* newItem = new BMenuItem("New item", new BMessage(kListNew));
	newItem->SetEnabled(false);
	fMenu->AddItem(newItem);
}


PDynListView::~PDynListView()
{
	// In a destructor this call reaches this class's own version, so the rows are deleted too, not
	// just taken out.
	MakeEmpty();
	delete fMenu;
	delete fCommand;
}


void
PDynListView::MouseDown(BPoint where)
{
	// The row and buttons come from the current mouse state, not from "where". Only the secondary
	// button alone on an event row opens the menu.
	BPoint point;
	uint32 buttons;
	GetMouse(&point, &buttons, true);
	int32 index = IndexOf(point);
	if (buttons != B_SECONDARY_MOUSE_BUTTON || index < 0 || IsGroup(index)) {
		BOutlineListView::MouseDown(where);
		return;
	}

	Select(index);
	BMenuItem* chosen = fMenu->Go(ConvertToScreen(point));
	BOutlineListView::MouseDown(where);
	if (chosen == NULL || fCommand == NULL || chosen->Message() == NULL)
		return;

	int32 code = chosen->Message()->what;
	if (code == kListRemove || code == kListClear) {
		BStringItem* row = dynamic_cast<BStringItem*>(ItemAt(index));
		BString text("\tSound Event Warning\n\nAre you sure you wish to ");
		text << (code == kListClear ? "CLEAR the sound from " : "REMOVE ")
			<< "\"" << (row != NULL ? row->Text() : "") << "\" ?";
		BAlert* alert = new BAlert("", text.String(), "Oh yeah", "No way",
			NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
		// The alert returns the button's index: 0 is "Oh yeah", anything else drops the command.
		if (alert->Go() != 0)
			return;
	}

	// The same message serves every command. Without emptying it, a second "index" would be
	// appended and the receiver would still find the first.
	fCommand->MakeEmpty();
	fCommand->AddInt32("code", code);
	fCommand->AddInt32("index", index);
	BView* parent = Parent();
	BLooper* looper = Looper();
	if (parent == NULL || looper == NULL)
		return;
	fTargetLooper = looper;
	fTargetHandler = parent;
	looper->PostMessage(fCommand, parent);
}


void
PDynListView::SelectionChanged()
{
}


void
PDynListView::MakeEmpty()
{
	// The full list also holds rows hidden under collapsed groups. The pointers are gathered first
	// because the base class only drops them.
	std::vector<BListItem*> rows;
	for (int32 i = 0; BListItem* row = FullListItemAt(i); i++)
		rows.push_back(row);
	BOutlineListView::MakeEmpty();
	for (BListItem* row : rows)
		delete row;
}


bool
PDynListView::AddEvent(sound_event event)
{
	if (event.event.Length() == 0)
		return false;
	BString group = event.group.Length() > 0 ? event.group : BString("Other");

	int32 groupIndex = FindGroup(group.String());
	if (groupIndex < 0) {
		AddItem(new BStringItem(group.String(), 0, true));
		groupIndex = FindGroup(group.String());
		if (groupIndex < 0)
			return false;
	}
	const BString& label = event.name.Length() > 0 ? event.name : event.event;
	return AddUnder(new BStringItem(label.String()), ItemAt(groupIndex));
}


int32
PDynListView::FindGroup(const char* group)
{
	for (int32 i = 0; BListItem* row = ItemAt(i); i++) {
		if (!IsGroup(i))
			continue;
		const char* text = static_cast<BStringItem*>(row)->Text();
		if (text == NULL || strcmp(text, group) == 0)
			return i;
	}
	return -1;
}


int32
PDynListView::FindEvent(const char* label)
{
	for (int32 i = 0; BListItem* row = ItemAt(i); i++) {
		if (IsGroup(i))
			continue;
		const char* text = static_cast<BStringItem*>(row)->Text();
		if (text != NULL && strcmp(text, label) == 0)
			return i;
	}
	return -1;
}


void
PDynListView::RemoveEvent(int32 index)
{
	BListItem* row = ItemAt(index);
	if (row == NULL || IsGroup(index))
		return;
	// The superitem has to be asked for while the row is still in the list.
	BListItem* group = Superitem(row);
	RemoveItem(row);
	delete row;
	if (group != NULL && CountItemsUnder(group, true) == 0) {
		RemoveItem(group);
		delete group;
	}
}


bool
PDynListView::IsGroup(int32 index)
{
	BListItem* row = ItemAt(index);
	return row != NULL && Superitem(row) == NULL;
}


int32
PDynListView::CountGroups()
{
	int32 groups = 0;
	for (int32 i = 0; i < CountItems(); i++) {
		if (IsGroup(i))
			groups++;
	}
	return groups;
}


int32
PDynListView::CountEvents(int32 group)
{
	if (group == -1)
		return CountItems() - CountGroups();
	if (!IsGroup(group))
		return 0;
	// Counts up to the next group row. With rows G, e, e, G, e, group 0 gives 2 and -1 gives 5 - 2
	// = 3.
	int32 events = 0;
	for (int32 i = group + 1; i < CountItems() && !IsGroup(i); i++)
		events++;
	return events;
}
