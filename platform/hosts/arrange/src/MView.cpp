/*
 * Gives layout views their common behaviour: passing fonts and colours down, placing themselves
 * and sharing sizes. An MView reaches its BView side by a cast, and does nothing where there is
 * none. DivideSame ties views together through one SameSize object that they own jointly, while
 * that object keeps only plain pointers back to them. SharedLimits and SharedLabelWidth ask it for
 * the group's widths.
 */
#include <MView.h>

#include <Font.h>
#include <View.h>

#include <stdarg.h>

#include <algorithm>

#include "SameSize.h"

using BPrivate::arrange::SameSize;


minimax::minimax(int minX, int minY, int maxX, int maxY, float weight)
	:
	mini(minX, minY),
	maxi(maxX, maxY),
	weight(weight)
{
}


MView::MView()
{
}


MView::~MView()
{
	// The group does not own its members, so a view must leave before its pointer goes stale.
	if (fSameSize != NULL)
		fSameSize->Remove(this);
}


void
MView::reloadfont(const BFont* font)
{
	BView* view = dynamic_cast<BView*>(this);
	if (view == NULL)
		return;
	view->SetFont(font != NULL ? font : be_plain_font);
	view->Invalidate();
	// Children that are no MView are passed over, along with whatever lies below them.
	for (int32 i = 0; i < view->CountChildren(); i++) {
		MView* child = dynamic_cast<MView*>(view->ChildAt(i));
		if (child != NULL)
			child->reloadfont(font);
	}
}


void
MView::setcolor(rgb_color color, bool deep)
{
	BView* view = dynamic_cast<BView*>(this);
	if (view == NULL)
		return;
	view->SetViewColor(color);
	// Text blends into the low colour, so it has to match the background.
	view->SetLowColor(color);
	view->Invalidate();
	if (!deep)
		return;
	for (int32 i = 0; i < view->CountChildren(); i++) {
		MView* child = dynamic_cast<MView*>(view->ChildAt(i));
		if (child != NULL)
			child->setcolor(color, true);
	}
}


void
MView::SetPresetLimits(const minimax& limits)
{
	fPresetLimits = limits;
}


BRect
MView::PlaceView(BRect rect)
{
	BView* view = dynamic_cast<BView*>(this);
	if (view != NULL) {
		view->MoveTo(rect.LeftTop());
		view->ResizeTo(rect.Width(), rect.Height());
	}
	return rect;
}


float
MView::NaturalLabelWidth()
{
	return 0;
}


float
MView::SharedLabelWidth()
{
	if (fSameSize == NULL)
		return NaturalLabelWidth();
	return fSameSize->LabelWidth();
}


minimax
MView::SharedLimits(minimax limits)
{
	// The maximum is lifted along with the minimum: 40 to 60 in a group whose widest minimum is 80
	// becomes 80 to 80. fLimits is written last because MinWidth runs this method again for this
	// same view, with its narrower limits.
	if (fSameSize != NULL) {
		limits.mini.x = std::max(limits.mini.x, fSameSize->MinWidth());
		limits.maxi.x = std::max(limits.maxi.x, limits.mini.x);
	}
	fLimits = limits;
	return limits;
}


// The arguments must end with a null pointer. A view leaves its former group before the pointer to
// it is replaced, so a view named twice still counts once.
void
DivideSame(MView* first, ...)
{
	auto same = std::make_shared<SameSize>();
	va_list list;
	va_start(list, first);
	for (MView* view = first; view != NULL; view = va_arg(list, MView*)) {
		if (view->fSameSize != NULL)
			view->fSameSize->Remove(view);
		view->fSameSize = same;
		same->Add(view);
	}
	va_end(list);
}


namespace BPrivate {
namespace arrange {


void
SameSize::Add(MView* view)
{
	fMembers.push_back(view);
}


void
SameSize::Remove(MView* view)
{
	fMembers.erase(std::remove(fMembers.begin(), fMembers.end(), view),
		fMembers.end());
}


float
SameSize::LabelWidth()
{
	float width = 0;
	for (MView* member : fMembers)
		width = std::max(width, member->NaturalLabelWidth());
	return width;
}


float
SameSize::MinWidth()
{
	// Each member's layoutprefs comes back here through SharedLimits. Answering 0 ends the
	// recursion and leaves that member its own minimum.
	if (fMeasuring)
		return 0;
	fMeasuring = true;
	float width = 0;
	for (MView* member : fMembers)
		width = std::max(width, member->layoutprefs().mini.x);
	fMeasuring = false;
	return width;
}

}	// namespace arrange
}	// namespace BPrivate
