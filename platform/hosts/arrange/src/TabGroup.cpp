/*
 * Shows one of several pages below a strip of tabs. fLabels and fPages run in parallel and fActive
 * is an index into both; all pages are children, and ActivateTab hides one and shows another.
 * TabFrame gives the tab positions to both Draw and MouseDown, so a press hits what is drawn.
 * layoutprefs and layout reckon with the same inset and strip height and must be changed together.
 */
#include <TabGroup.h>

#include <Window.h>

#include <math.h>
#include <stdarg.h>
#include <stdio.h>

#include <algorithm>

#include "Limits.h"

using namespace BPrivate::arrange;

namespace {

// Room beside a tab's title
const float kTabPadding = 10;
// Between the page frame and the page
const float kPageInset = 4;
// The page frame's line
const float kFrameLine = 1;

}	// namespace


TabGroup::TabGroup(const char* label, MView* view, ...)
	:
	BView(BRect(0, 0, 0, 0), "TabGroup", B_FOLLOW_NONE,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP),
	fActive(0),
	fExtraSpacing(0)
{
	va_list rest;
	va_start(rest, view);
	// The arguments are pairs of label and view, ended by a null label.
	while (label != NULL) {
		BView* page = dynamic_cast<BView*>(view);
		// An entry without a BView is dropped whole, label and page, so that the indices stay
		// paired.
		if (page != NULL) {
			fLabels.push_back(label);
			fPages.push_back(page);
			// Only the first page starts visible, which matches fActive being 0.
			if (fPages.size() > 1)
				page->Hide();
			AddChild(page);
		} else
			fprintf(stderr, "TabGroup: the page of \"%s\" is no view\n", label);
		label = va_arg(rest, const char*);
		// No view follows the closing null, so none may be read then.
		if (label != NULL)
			view = va_arg(rest, MView*);
	}
	va_end(rest);
}


TabGroup::~TabGroup()
{
}


int32
TabGroup::CountTabs() const
{
	return (int32)fPages.size();
}


void
TabGroup::ActivateTab(int index)
{
	// With no pages every index is out of range, so fPages is not touched below.
	if (index < 0 || index >= (int)fPages.size() || index == fActive)
		return;
	fPages[fActive]->Hide();
	fActive = index;
	fPages[fActive]->Show();
	Invalidate();
}


void
TabGroup::SetExtraSpacing(float spacing)
{
	// Negative spacing counts as none. The new value shows at the next layout.
	fExtraSpacing = std::max(spacing, 0.0f);
}


float
TabGroup::_StripHeight()
{
	font_height height;
	GetFontHeight(&height);
	// Ascent and descent are rounded up separately, as Draw rounds the descent by itself to place
	// the baseline. Ascent 9.3 and descent 2.4 give 10 + 3 + 8 = 21.
	return ceilf(height.ascent) + ceilf(height.descent) + 8;
}


float
TabGroup::_Inset() const
{
	return kFrameLine + kPageInset + fExtraSpacing;
}


BRect
TabGroup::TabFrame(int index)
{
	float left = 0;
	float height = _StripHeight();
	// Tabs stand edge to edge: titles 30 and 40 wide make tabs of 50 and 60, the second starting
	// at 50. An index without a tab gets an empty BRect.
	for (int i = 0; i < (int)fLabels.size(); i++) {
		float width = ceilf(StringWidth(fLabels[i].c_str())) + 2 * kTabPadding;
		if (i == index)
			return PixelRect(left, 0, width, height);
		left += width;
	}
	return BRect();
}


minimax
TabGroup::layoutprefs()
{
	float inset = _Inset();
	float strip = _StripHeight();
	float tabs = 0;
	for (const std::string& label : fLabels)
		tabs += ceilf(StringWidth(label.c_str())) + 2 * kTabPadding;

	minimax limits(0, 0, 0, 0, fPresetLimits.weight);
	limits.mini.x = tabs;
	// The neediest page sets the minimum, so that switching needs no new size. A page minimum of
	// 100 by 50 with inset 5 and strip 21 asks for 110 by 81. The maximum is the largest one too,
	// and layout holds smaller pages to their own.
	for (BView* page : fPages) {
		MView* view = dynamic_cast<MView*>(page);
		minimax own = view->layoutprefs();
		limits.mini.x = std::max(limits.mini.x, own.mini.x + 2 * inset);
		limits.mini.y = std::max(limits.mini.y, own.mini.y + 2 * inset + strip);
		limits.maxi.x = std::max(limits.maxi.x, own.maxi.x + 2 * inset);
		limits.maxi.y = std::max(limits.maxi.y, own.maxi.y + 2 * inset + strip);
	}
	limits.mini.x = std::max(limits.mini.x, fPresetLimits.mini.x);
	limits.mini.y = std::max(limits.mini.y, fPresetLimits.mini.y);
	// Here the presets and kMaxLayoutSize can only lower the maximum, as the preset minimum can
	// only raise the minimum.
	limits.maxi.x = std::min({ limits.maxi.x, fPresetLimits.maxi.x,
		kMaxLayoutSize });
	limits.maxi.y = std::min({ limits.maxi.y, fPresetLimits.maxi.y,
		kMaxLayoutSize });
	return SharedLimits(Normalized(limits));
}


BRect
TabGroup::layout(BRect rect)
{
	PlaceView(rect);
	float inset = _Inset();
	BRect content = Bounds();
	content.top += _StripHeight() + inset;
	content.left += inset;
	content.right -= inset;
	content.bottom -= inset;
	// Every page is laid out, so that switching shows it at once
	for (BView* page : fPages) {
		MView* view = dynamic_cast<MView*>(page);
		// A page keeps within its own limits at the top left of the content: 300 pixels of room
		// and a maximum of 200 leave 100 empty on the right. A page whose minimum exceeds the room
		// reaches past it.
		minimax own = view->layoutprefs();
		float width = std::clamp(PixelWidth(content), own.mini.x, own.maxi.x);
		float height = std::clamp(PixelHeight(content), own.mini.y,
			own.maxi.y);
		view->layout(PixelRect(content.left, content.top, width, height));
	}
	Invalidate();
	return rect;
}


void
TabGroup::AttachedToWindow()
{
	// Without a parent view to match, the panel colour is used.
	rgb_color color = Parent() != NULL ? Parent()->ViewColor()
		: ui_color(B_PANEL_BACKGROUND_COLOR);
	SetViewColor(color);
	SetLowColor(color);
	BView::AttachedToWindow();
}


void
TabGroup::Draw(BRect)
{
	rgb_color base = ViewColor();
	rgb_color light = tint_color(base, B_LIGHTEN_MAX_TINT);
	rgb_color dark = tint_color(base, B_DARKEN_3_TINT);
	rgb_color behind = tint_color(base, B_DARKEN_1_TINT);
	BRect bounds = Bounds();
	float strip = _StripHeight();
	font_height height;
	GetFontHeight(&height);

	PushState();
	// The page's frame, open where the active tab joins it
	BRect page(bounds.left, strip, bounds.right, bounds.bottom);
	BRect active = TabFrame(fActive);
	SetHighColor(light);
	StrokeLine(page.LeftTop(), page.LeftBottom());
	// The top line is drawn in two pieces around the active tab. The first tab starts at the
	// frame's edge, so it needs no piece on its left.
	if (active.left > page.left)
		StrokeLine(page.LeftTop(), BPoint(active.left, page.top));
	StrokeLine(BPoint(active.right, page.top), page.RightTop());
	SetHighColor(dark);
	StrokeLine(page.LeftBottom(), page.RightBottom());
	StrokeLine(page.RightTop(), page.RightBottom());

	for (int i = 0; i < (int)fLabels.size(); i++) {
		BRect tab = TabFrame(i);
		bool selected = i == fActive;
		// Tabs behind start two pixels lower and are darker, while the selected tab's fill goes
		// one row further down to join the page.
		if (!selected)
			tab.top += 2;
		SetHighColor(selected ? base : behind);
		FillRect(BRect(tab.left + 1, tab.top + 1, tab.right - 1,
			selected ? tab.bottom + 1 : tab.bottom));
		SetHighColor(light);
		StrokeLine(tab.LeftBottom(), tab.LeftTop());
		StrokeLine(tab.LeftTop(), tab.RightTop());
		SetHighColor(dark);
		StrokeLine(tab.RightTop(), tab.RightBottom());
		SetHighColor(ui_color(B_CONTROL_TEXT_COLOR));
		SetLowColor(selected ? base : behind);
		DrawString(fLabels[i].c_str(), BPoint(tab.left + kTabPadding,
			tab.bottom - 3 - ceilf(height.descent) + (selected ? 0 : 1)));
	}
	PopState();
}


void
TabGroup::MouseDown(BPoint where)
{
	for (int i = 0; i < (int)fLabels.size(); i++) {
		if (TabFrame(i).Contains(where)) {
			ActivateTab(i);
			return;
		}
	}
	// A press beside the tabs is left to BView.
	BView::MouseDown(where);
}
