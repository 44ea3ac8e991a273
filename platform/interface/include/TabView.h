// Tabs over a container: the selected tab's view shows in the container,
// the others are taken out of it. A click or the arrow keys and Space
// choose a tab.
#ifndef _TAB_VIEW_H
#define _TAB_VIEW_H

#include <Archivable.h>
#include <View.h>

#include <vector>

class BTabView;

enum tab_position {
	B_TAB_FIRST = 999,
	B_TAB_FRONT,
	B_TAB_ANY
};

class BTab : public BArchivable {
public:
								BTab(BView* tabView = NULL);
	// Deletes its view.
	virtual						~BTab();

			const char*			Label() const;
	virtual	void				SetLabel(const char* label);
			bool				IsSelected() const;
	virtual	void				Select(BView* owner);
	virtual	void				Deselect();
	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;
			void				MakeFocus(bool infocus = true);
			bool				IsFocus() const;
	// The tab takes the view over (and deletes the one before).
	virtual	void				SetView(BView* view);
			BView*				View() const;

	virtual	void				DrawFocusMark(BView* owner, BRect frame);
	virtual	void				DrawLabel(BView* owner, BRect frame);
	virtual	void				DrawTab(BView* owner, BRect frame,
									tab_position position, bool full = true);

private:
	friend class BTabView;

			BView*				fView;
			BTabView*			fOwner;
			bool				fSelected;
			bool				fEnabled;
			bool				fFocus;
};

class BTabView : public BView {
public:
								BTabView(BRect frame, const char* name,
									button_width width = B_WIDTH_AS_USUAL,
									uint32 resizingMode = B_FOLLOW_ALL,
									uint32 flags = B_FULL_UPDATE_ON_RESIZE
										| B_WILL_DRAW | B_FRAME_EVENTS
										| B_NAVIGABLE);
	// Deletes its tabs and their views.
	virtual						~BTabView();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				MakeFocus(bool focused = true);
	virtual	void				WindowActivated(bool active);
	virtual	void				FrameResized(float width, float height);

	virtual	void				Select(int32 index);
			int32				Selection() const;
	virtual	void				SetFocusTab(int32 tab, bool focused);
			int32				FocusTab() const;

	// The tab (a new one when NULL) takes the view.
	virtual	void				AddTab(BView* target, BTab* tab = NULL);
	virtual	BTab*				RemoveTab(int32 index);
	virtual	BTab*				TabAt(int32 index) const;
			int32				CountTabs() const;
			BView*				ViewForTab(int32 index) const;
	virtual	BRect				TabFrame(int32 index) const;
			BView*				ContainerView() const;

	virtual	void				SetTabWidth(button_width width);
			button_width		TabWidth() const;
	virtual	void				SetTabHeight(float height);
			float				TabHeight() const;

private:
			void				_LayoutContainer();

private:
			std::vector<BTab*>	fTabs;
			BView*				fContainer;
			button_width		fTabWidthSetting;
			float				fTabHeight;
			int32				fSelection;
			int32				fFocus;
};

#endif
