// A list view of the layout library. Without limits it takes any size.
#ifndef _ARRANGE_MLIST_VIEW_H
#define _ARRANGE_MLIST_VIEW_H

#include <ListView.h>
#include <MView.h>

class MListView : public MView, public BListView {
public:
								MListView(list_view_type type
										= B_SINGLE_SELECTION_LIST,
									minimax limits = minimax());
	virtual						~MListView();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);
};

#endif
