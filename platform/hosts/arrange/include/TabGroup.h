// Pages of layout views behind a row of tabs; clicking a tab shows its
// page. The group is as large as its largest page needs.
#ifndef _ARRANGE_TAB_GROUP_H
#define _ARRANGE_TAB_GROUP_H

#include <MView.h>
#include <View.h>

#include <string>
#include <vector>

class TabGroup : public MView, public BView {
public:
	// Pairs of a tab's title and its page, ended by a NULL title.
								TabGroup(const char* label, MView* view,
									...);
	virtual						~TabGroup();

	// Shows the page of that tab (0 is the first); others are ignored.
	virtual	void				ActivateTab(int index);
			int					ActiveTab() const { return fActive; }
			int32				CountTabs() const;
	// Room added around the pages, beyond the frame's own.
			void				SetExtraSpacing(float spacing);
			float				ExtraSpacing() const { return fExtraSpacing; }
	// Where a tab's title is, in the group's coordinates.
			BRect				TabFrame(int index);

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);

private:
			float				_StripHeight();
			float				_Inset() const;

			std::vector<std::string> fLabels;
			std::vector<BView*>	fPages;
			int					fActive;
			float				fExtraSpacing;
};

#endif
