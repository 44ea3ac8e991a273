/*
 * Tabs stand in a row above a box, with one page shown at a time. BTabView keeps the tabs in fTabs
 * and two indices, fSelection for the page shown and fFocus for the tab the keys act on, each -1
 * for none. A page is a child of fContainer only while its tab is selected; Select detaches the
 * old page before attaching the new one. A tab owns its view, and the tab view owns its tabs until
 * RemoveTab hands one back. TabFrame gives the same rects to drawing and clicks.
 */
#include <TabView.h>

#include <math.h>

#include <algorithm>

#include <String.h>
#include <Window.h>

#include "controls/ControlLook.h"

using namespace BPrivate;

namespace {

const float kTabWidth = 100;
const float kTabPadding = 12;
const float kTabLeft = 6;

}


// #pragma mark - BTab


BTab::BTab(BView* tabView)
	:
	fView(tabView),
	fOwner(NULL),
	fSelected(false),
	fEnabled(true),
	fFocus(false)
{
}


BTab::~BTab()
{
	if (fView != NULL) {
		fView->RemoveSelf();
		delete fView;
	}
}


const char*
BTab::Label() const
{
	// The label is the view's name, so a tab without a view has none and SetLabel has no place to
	// store one.
	return fView != NULL ? fView->Name() : NULL;
}


void
BTab::SetLabel(const char* label)
{
	if (fView != NULL)
		fView->SetName(label);
	if (fOwner != NULL)
		fOwner->Invalidate();
}


bool
BTab::IsSelected() const
{
	return fSelected;
}


void
BTab::Select(BView* owner)
{
	fSelected = true;
	if (owner != NULL && fView != NULL && fView->Parent() != owner)
		owner->AddChild(fView);
}


void
BTab::Deselect()
{
	fSelected = false;
	if (fView != NULL)
		fView->RemoveSelf();
}


void
BTab::SetEnabled(bool enabled)
{
	fEnabled = enabled;
	if (fOwner != NULL)
		fOwner->Invalidate();
}


bool
BTab::IsEnabled() const
{
	return fEnabled;
}


void
BTab::MakeFocus(bool infocus)
{
	fFocus = infocus;
}


bool
BTab::IsFocus() const
{
	return fFocus;
}


void
BTab::SetView(BView* view)
{
	// Without this, setting the current view again would delete it and then keep using it.
	if (view == fView)
		return;
	// The parent is noted before the old view goes, so that the new one takes its place on screen
	// when the tab is selected.
	BView* parent = fView != NULL ? fView->Parent() : NULL;
	if (fView != NULL) {
		fView->RemoveSelf();
		delete fView;
	}
	fView = view;
	if (parent != NULL && fView != NULL)
		parent->AddChild(fView);
}


BView*
BTab::View() const
{
	return fView;
}


void
BTab::DrawFocusMark(BView* owner, BRect frame)
{
	const char* label = Label();
	if (label == NULL)
		return;
	float width = owner->StringWidth(label);
	float left = floorf(frame.left + (frame.Width() - width) / 2);
	DrawFocusUnderline(owner, left, left + width, frame.bottom - 3);
}


// The front tab opens into its page, so it takes the page's colour.
static rgb_color
FrontTabColor(BView* owner, BView* page)
{
	rgb_color color = page != NULL ? page->ViewColor() : owner->ViewColor();
	// A page that paints no background has no colour to lend, so the tab view's own is used.
	if (color == B_TRANSPARENT_COLOR)
		color = owner->ViewColor();
	return color;
}


void
BTab::DrawLabel(BView* owner, BRect frame)
{
	const char* label = Label();
	if (label == NULL)
		return;
	BString shown(label);
	owner->TruncateString(&shown, B_TRUNCATE_END, frame.Width() - 8);
	float width = owner->StringWidth(shown.String());
	float left = floorf(frame.left + (frame.Width() - width) / 2);
	rgb_color base = owner->ViewColor();
	owner->PushState();
	// Text is blended against the low colour, so it has to match the face already painted under
	// it.
	owner->SetLowColor(fSelected ? FrontTabColor(owner, fView)
		: tint_color(base, B_DARKEN_1_TINT));
	BPrivate::DrawLabel(owner, shown.String(), BPoint(left,
		CenteredBaseline(owner, frame)), fEnabled ? make_color(0, 0, 0)
			: tint_color(base, B_DISABLED_LABEL_TINT));
	owner->PopState();
}


void
BTab::DrawTab(BView* owner, BRect frame, tab_position position, bool full)
{
	(void)position;
	(void)full;
	rgb_color base = owner->ViewColor();
	owner->PushState();
	// The front tab stands up from the box, the others sit lower and
	// darker behind it.
	if (!fSelected) {
		frame.top += 2;
		owner->SetHighColor(tint_color(base, B_DARKEN_1_TINT));
		owner->FillRect(frame.InsetByCopy(1, 1));
	}
	rgb_color light = tint_color(base, B_LIGHTEN_MAX_TINT);
	rgb_color dark = tint_color(base, B_DARKEN_3_TINT);
	owner->BeginLineArray(3);
	owner->AddLine(BPoint(frame.left, frame.bottom),
		BPoint(frame.left, frame.top + 2), light);
	owner->AddLine(BPoint(frame.left + 2, frame.top),
		BPoint(frame.right - 2, frame.top), light);
	owner->AddLine(BPoint(frame.right, frame.top + 2),
		BPoint(frame.right, frame.bottom), dark);
	owner->EndLineArray();
	owner->PopState();
	DrawLabel(owner, frame);
}


// #pragma mark - BTabView


BTabView::BTabView(BRect frame, const char* name, button_width width,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fContainer(NULL),
	fTabWidthSetting(width),
	fTabHeight(FontLineHeight(this) + 8),
	fSelection(-1),
	fFocus(-1)
{
	// The size is a placeholder until _LayoutContainer runs; afterwards B_FOLLOW_ALL keeps the
	// margins as the tab view is resized.
	fContainer = new BView(BRect(0, 0, 10, 10), "view container",
		B_FOLLOW_ALL, B_FRAME_EVENTS);
	fContainer->SetViewColor(PanelColor());
	AddChild(fContainer);
	_LayoutContainer();
}


BTabView::~BTabView()
{
	// This runs while the container still exists: each tab detaches its page and deletes it, so
	// the base class does not delete the shown page a second time.
	for (BTab* tab : fTabs)
		delete tab;
}


void
BTabView::_LayoutContainer()
{
	BRect bounds = Bounds();
	// A 3-pixel margin stays inside the box. For bounds 299 wide and 199 high and a tab height of
	// 24, the container lies at (3, 27) and is 293 by 169.
	fContainer->MoveTo(bounds.left + 3, bounds.top + fTabHeight + 3);
	fContainer->ResizeTo(std::max(1.0f, bounds.Width() - 6),
		std::max(1.0f, bounds.Height() - fTabHeight - 6));
}


void
BTabView::AttachedToWindow()
{
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : PanelColor();
	SetViewColor(color);
	SetLowColor(color);
	fContainer->SetViewColor(color);
	// Tabs added before the view had a window were left unselected by AddTab.
	if (fSelection < 0 && !fTabs.empty())
		Select(0);
	BView::AttachedToWindow();
}


BRect
BTabView::TabFrame(int32 index) const
{
	if (index < 0 || index >= CountTabs())
		return BRect();
	float left = Bounds().left + kTabLeft;
	// Tabs stand side by side from kTabLeft on, so the widths before this one are added up. At the
	// usual width of 100 and with bounds starting at 0, tab 1 runs from 106 to 205; sized by its
	// label, a tab with 50 pixels of text is 50 + 2 * 12 = 74 wide.
	for (int32 i = 0; i <= index; i++) {
		float width = kTabWidth;
		if (fTabWidthSetting != B_WIDTH_AS_USUAL) {
			const char* label = fTabs[i]->Label();
			width = (label != NULL ? ceilf(StringWidth(label)) : 0)
				+ 2 * kTabPadding;
			if (fTabWidthSetting == B_WIDTH_FROM_WIDEST) {
				for (BTab* tab : fTabs) {
					const char* other = tab->Label();
					width = std::max(width, (other != NULL
						? ceilf(StringWidth(other)) : 0) + 2 * kTabPadding);
				}
			}
		}
		if (i == index)
			return BRect(left, Bounds().top, left + width - 1,
				Bounds().top + fTabHeight);
		left += width;
	}
	return BRect();
}


void
BTabView::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = ViewColor();
	// The box under the tabs.
	BRect box(bounds.left, bounds.top + fTabHeight, bounds.right,
		bounds.bottom);
	StrokeBevel(this, box, tint_color(base, B_LIGHTEN_MAX_TINT),
		tint_color(base, B_DARKEN_3_TINT));
	// The others first, the selected one over them, open to the box.
	for (int32 i = 0; i < CountTabs(); i++) {
		if (i != fSelection)
			fTabs[i]->DrawTab(this, TabFrame(i), B_TAB_ANY);
	}
	if (fSelection >= 0) {
		// The frame's bottom is the box's top line, so the fill below wipes that line away under
		// the front tab and joins it to the page.
		BRect frame = TabFrame(fSelection);
		PushState();
		SetHighColor(FrontTabColor(this, fTabs[fSelection]->View()));
		FillRect(BRect(frame.left + 1, frame.top + 1, frame.right - 1,
			frame.bottom));
		PopState();
		fTabs[fSelection]->DrawTab(this, frame, B_TAB_FRONT);
	}
	if (IsFocus() && fFocus >= 0 && Window() != NULL && Window()->IsActive())
		fTabs[fFocus]->DrawFocusMark(this, TabFrame(fFocus));
}


void
BTabView::MouseDown(BPoint where)
{
	for (int32 i = 0; i < CountTabs(); i++) {
		if (TabFrame(i).Contains(where)) {
			if (fTabs[i]->IsEnabled()) {
				Select(i);
				SetFocusTab(i, true);
			}
			return;
		}
	}
	BView::MouseDown(where);
}


void
BTabView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && CountTabs() > 0) {
		int32 step = 0;
		switch (bytes[0]) {
			case B_LEFT_ARROW:
				step = -1;
				break;
			case B_RIGHT_ARROW:
				step = 1;
				break;
			case B_SPACE:
			case B_ENTER:
				if (fFocus >= 0 && fTabs[fFocus]->IsEnabled()) {
					Select(fFocus);
					return;
				}
				break;
		}
		if (step != 0) {
			int32 count = CountTabs();
			int32 next = fFocus < 0 ? 0 : fFocus;
			// Adding count keeps the index from going negative: from tab 0 of 3, left gives (0 - 1
			// + 3) % 3 = 2. Disabled tabs are skipped, and with none enabled the steps lead back
			// to the start.
			for (int32 i = 0; i < count; i++) {
				next = (next + step + count) % count;
				if (fTabs[next]->IsEnabled())
					break;
			}
			// Arrows move only the focus; the page changes on space or enter.
			SetFocusTab(next, true);
			return;
		}
	}
	BView::KeyDown(bytes, numBytes);
}


void
BTabView::MakeFocus(bool focused)
{
	BView::MakeFocus(focused);
	if (focused && fFocus < 0)
		fFocus = fSelection;
	Invalidate(BRect(Bounds().left, Bounds().top, Bounds().right,
		Bounds().top + fTabHeight));
}


void
BTabView::WindowActivated(bool active)
{
	if (IsFocus())
		Invalidate();
	BView::WindowActivated(active);
}


void
BTabView::FrameResized(float width, float height)
{
	Invalidate();
	BView::FrameResized(width, height);
}


void
BTabView::Select(int32 index)
{
	if (index < 0 || index >= CountTabs() || index == fSelection)
		return;
	// The old tab must be deselected while fSelection still points at it.
	if (fSelection >= 0)
		fTabs[fSelection]->Deselect();
	fSelection = index;
	BTab* tab = fTabs[index];
	tab->Select(fContainer);
	// A detached page doesn't follow the container's size, so it is fitted each time its tab is
	// selected.
	if (BView* view = tab->View())
		view->ResizeTo(fContainer->Bounds().Width(),
			fContainer->Bounds().Height());
	Invalidate();
}


int32
BTabView::Selection() const
{
	return fSelection;
}


void
BTabView::SetFocusTab(int32 tab, bool focused)
{
	if (tab < 0 || tab >= CountTabs())
		return;
	if (fFocus >= 0)
		fTabs[fFocus]->MakeFocus(false);
	fFocus = focused ? tab : -1;
	if (focused)
		fTabs[tab]->MakeFocus(true);
	Invalidate();
}


int32
BTabView::FocusTab() const
{
	return fFocus;
}


void
BTabView::AddTab(BView* target, BTab* tab)
{
	if (tab == NULL)
		tab = new BTab(target);
	else if (target != NULL)
		tab->SetView(target);
	tab->fOwner = this;
	// The page stays detached until Select, and sits at (0, 0) so that it fills the container
	// then.
	if (BView* view = tab->View()) {
		view->RemoveSelf();
		view->MoveTo(0, 0);
	}
	fTabs.push_back(tab);
	if (Window() != NULL && fSelection < 0)
		Select(0);
	Invalidate();
}


// The returned tab belongs to the caller, who has to delete it.
BTab*
BTabView::RemoveTab(int32 index)
{
	if (index < 0 || index >= CountTabs())
		return NULL;
	BTab* tab = fTabs[index];
	if (index == fSelection) {
		tab->Deselect();
		// With -1 here, the Select below doesn't reach for a tab that has left the list.
		fSelection = -1;
	}
	fTabs.erase(fTabs.begin() + index);
	tab->fOwner = NULL;
	// Later tabs move down by one: with tab 3 selected, removing tab 1 makes it 2.
	if (fSelection > index)
		fSelection--;
	if (fFocus >= CountTabs())
		fFocus = CountTabs() - 1;
	// The tab that moved into the gap is selected, or else the new last one: removing the selected
	// index 2 of three tabs gives min(2, 1) = 1.
	if (fSelection < 0 && !fTabs.empty())
		Select(std::min(index, CountTabs() - 1));
	Invalidate();
	return tab;
}


BTab*
BTabView::TabAt(int32 index) const
{
	if (index < 0 || index >= CountTabs())
		return NULL;
	return fTabs[index];
}


int32
BTabView::CountTabs() const
{
	return (int32)fTabs.size();
}


BView*
BTabView::ViewForTab(int32 index) const
{
	BTab* tab = TabAt(index);
	return tab != NULL ? tab->View() : NULL;
}


BView*
BTabView::ContainerView() const
{
	return fContainer;
}


void
BTabView::SetTabWidth(button_width width)
{
	fTabWidthSetting = width;
	Invalidate();
}


button_width
BTabView::TabWidth() const
{
	return fTabWidthSetting;
}


void
BTabView::SetTabHeight(float height)
{
	fTabHeight = height;
	_LayoutContainer();
	Invalidate();
}


float
BTabView::TabHeight() const
{
	return fTabHeight;
}
