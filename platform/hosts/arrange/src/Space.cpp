/*
 * An empty view that holds room in a layout as its preset limits say, in its parent's background
 * colour.
 */
#include <Space.h>


Space::Space()
	:
	BView(BRect(0, 0, 0, 0), "Space", B_FOLLOW_NONE, 0)
{
}


Space::~Space()
{
}


minimax
Space::layoutprefs()
{
	return SharedLimits(fPresetLimits);
}


BRect
Space::layout(BRect rect)
{
	return PlaceView(rect);
}


void
Space::AttachedToWindow()
{
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	BView::AttachedToWindow();
}
