/*
 * Stacks layout views along one axis. layoutprefs sums the children's limits along that axis and
 * takes the largest across it; layout asks the children for their limits again, lets Distribute
 * split the length and places each child in turn. Inside an MWindow or another layout view, the
 * group is laid out from above. Elsewhere it does this itself, from AllAttached and FrameResized.
 */
#include <MGroup.h>

#include <MWindow.h>
#include <Space.h>
#include <Window.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "Limits.h"

using namespace BPrivate::arrange;


MGroup::MGroup(const char* name, orientation direction,
	const minimax& limits)
	:
	BView(BRect(0, 0, 0, 0), name, B_FOLLOW_NONE, B_FRAME_EVENTS),
	fOrientation(direction)
{
	fPresetLimits = limits;
}


void
MGroup::AddLayoutChildren(MView* first, va_list rest)
{
	// The list has to end with NULL, and each entry is read back as an MView pointer without any
	// conversion.
	for (MView* child = first; child != NULL; child = va_arg(rest, MView*)) {
		BView* view = dynamic_cast<BView*>(child);
		if (view == NULL) {
			// Only views can be shown; nothing of it is kept
			fprintf(stderr, "%s: a layout child that is no view\n",
				Name() != NULL ? Name() : "group");
			continue;
		}
		AddChild(view);
	}
}


MGroup::~MGroup()
{
}


minimax
MGroup::layoutprefs()
{
	std::vector<MView*> children = LayoutChildren(this);
	bool vertical = fOrientation == B_VERTICAL;
	minimax limits(0, 0, 0, 0, fPresetLimits.weight);
	// The empty case is kept apart because size() is unsigned: 0 - 1 would wrap round to a huge
	// gap.
	float gaps = children.empty() ? 0 : kGroupSpacing * (children.size() - 1);
	float along = gaps;
	float alongMax = gaps;
	for (MView* child : children) {
		minimax own = child->layoutprefs();
		// A space claims room along the group only: across it, it would
		// let a row of fixed height grow
		bool space = dynamic_cast<Space*>(child) != NULL;
		if (vertical) {
			// Minimum heights of 20, 30 and 20 with two gaps of 4 make 78.
			along += own.mini.y;
			alongMax += own.maxi.y;
			limits.mini.x = std::max(limits.mini.x, own.mini.x);
			if (!space)
				limits.maxi.x = std::max(limits.maxi.x, own.maxi.x);
		} else {
			along += own.mini.x;
			alongMax += own.maxi.x;
			limits.mini.y = std::max(limits.mini.y, own.mini.y);
			if (!space)
				limits.maxi.y = std::max(limits.maxi.y, own.maxi.y);
		}
	}
	if (vertical) {
		limits.mini.y = along;
		limits.maxi.y = alongMax;
	} else {
		limits.mini.x = along;
		limits.maxi.x = alongMax;
	}

	// The preset limits raise the minima and cap the maxima
	limits.mini.x = std::max(limits.mini.x, fPresetLimits.mini.x);
	limits.mini.y = std::max(limits.mini.y, fPresetLimits.mini.y);
	limits.maxi.x = std::min(std::min(limits.maxi.x, fPresetLimits.maxi.x),
		kMaxLayoutSize);
	limits.maxi.y = std::min(std::min(limits.maxi.y, fPresetLimits.maxi.y),
		kMaxLayoutSize);
	return SharedLimits(Normalized(limits));
}


BRect
MGroup::layout(BRect rect)
{
	PlaceView(rect);
	std::vector<MView*> children = LayoutChildren(this);
	if (children.empty())
		return rect;

	bool vertical = fOrientation == B_VERTICAL;
	float length = vertical ? PixelHeight(rect) : PixelWidth(rect);
	float across = vertical ? PixelWidth(rect) : PixelHeight(rect);
	std::vector<minimax> limits;
	std::vector<Share> shares;
	for (MView* child : children) {
		minimax own = child->layoutprefs();
		limits.push_back(own);
		if (vertical)
			shares.push_back({ own.mini.y, own.maxi.y, own.weight });
		else
			shares.push_back({ own.mini.x, own.maxi.x, own.weight });
	}
	// Only the room between the gaps is shared out. If it is less than the sum of the minima, the
	// children keep their minima and the last ones reach past the group's edge.
	std::vector<float> sizes = Distribute(shares,
		length - kGroupSpacing * (children.size() - 1));

	float position = 0;
	for (size_t i = 0; i < children.size(); i++) {
		float acrossMin = vertical ? limits[i].mini.x : limits[i].mini.y;
		float acrossMax = vertical ? limits[i].maxi.x : limits[i].maxi.y;
		// Across the group a child gets all the room up to its maximum and is centred in it: of
		// 100 pixels, a child limited to 60 takes 60 at offset 20. One that needs 120 starts at 0
		// and sticks out.
		float size = std::max(std::min(across, acrossMax), acrossMin);
		float offset = std::max(floorf((across - size) / 2), 0.0f);
		BRect frame = vertical
			? PixelRect(offset, position, size, sizes[i])
			: PixelRect(position, offset, sizes[i], size);
		children[i]->layout(frame);
		position += sizes[i] + kGroupSpacing;
	}
	return rect;
}


void
MGroup::AttachedToWindow()
{
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	} else
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	BView::AttachedToWindow();
}


bool
MGroup::_IsTopLayoutView() const
{
	// An MWindow lays out its view itself, so no group inside one counts as the top.
	if (dynamic_cast<MWindow*>(Window()) != NULL)
		return false;
	return Parent() == NULL || dynamic_cast<MView*>(Parent()) == NULL;
}


void
MGroup::AllAttached()
{
	// A group in a window of the platform's (a settings panel) sizes
	// itself, growing to its minimum where it is smaller
	if (_IsTopLayoutView()) {
		minimax limits = layoutprefs();
		BRect frame = Frame();
		// Frame edges are inclusive, hence the - 1: a group 50 pixels wide with a minimum of 80
		// gets right = left + 79.
		frame.right = frame.left + std::max(PixelWidth(frame),
			limits.mini.x) - 1;
		frame.bottom = frame.top + std::max(PixelHeight(frame),
			limits.mini.y) - 1;
		layout(frame);
	}
	BView::AllAttached();
}


void
MGroup::FrameResized(float width, float height)
{
	// Nested groups are skipped, as the layout of the view around them already places their
	// children.
	if (_IsTopLayoutView()) {
		std::vector<MView*> children = LayoutChildren(this);
		BRect frame = Frame();
		// Lays the children out again; the group stays where it is
		if (!children.empty())
			layout(frame);
	}
	BView::FrameResized(width, height);
}

