// The sound events panel's list: groups at the top level, the events under
// them by their display names. A right click on an event offers "Clear
// Sound", "Remove Sound" and "New item"; after a confirmation the chosen
// command goes to the list's parent as the command message, with "code"
// (1 remove, 2 clear, 3 new) and "index" (the event's row).
#ifndef _P_DYN_LIST_VIEW_H
#define _P_DYN_LIST_VIEW_H

#include <OutlineListView.h>

#include "SoundThemes.h"

class BPopUpMenu;

enum {
	kListRemove = 1,
	kListClear = 2,
	kListNew = 3
};

class PDynListView : public BOutlineListView {
public:
	// command (owned by the view, may be NULL): the message whose copy
	// carries each command.
								PDynListView(BRect frame, const char* name,
									BMessage* command);
	// Deletes its rows, its menu and the command message.
	virtual						~PDynListView();

	virtual	void				MouseDown(BPoint where);
	virtual	void				SelectionChanged();
	// Takes every row out and deletes it.
	virtual	void				MakeEmpty();

	// A row for the event under its group ("Other" without one), the group
	// row made when missing; false when the event has no name.
			bool				AddEvent(sound_event event);
			int32				FindGroup(const char* group);
			int32				FindEvent(const char* label);
	// Removes an event's row, and its group's when that is left empty.
			void				RemoveEvent(int32 index);
			bool				IsGroup(int32 index);
			int32				CountGroups();
	// With -1, the number of event rows shown; with a group row's index,
	// the events shown under it.
			int32				CountEvents(int32 group);

			BPopUpMenu*			RightClickMenu() const { return fMenu; }

private:
			BPopUpMenu*			fMenu;
			BLooper*			fTargetLooper;
			BHandler*			fTargetHandler;
			BMessage*			fCommand;
};

#endif
