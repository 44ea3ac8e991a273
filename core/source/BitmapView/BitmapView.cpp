/*
 * Shows a background bitmap as the view bitmap and treats rectangles on it as push buttons.
 * AddButton stores a rectangle and a name under the next index; the mouse hooks then keep the held
 * index in fPressed and, while the pointer is off that button, in fSavedPress. Changes of either
 * invalidate the view, and Draw paints the held button over the background. A release inside the
 * held rectangle calls the ButtonPressed hook. The bitmaps stay the caller's: the view keeps plain
 * pointers and its destructor deletes none.
 */
#include "LBitmapView.h"

#include <InterfaceDefs.h>
#include <Message.h>

#include <stdio.h>


static const uint32 kFollowTopLeft = B_FOLLOW_TOP | B_FOLLOW_LEFT;


LBitmapView::LBitmapView(BRect frame, const char* name, uint32 resizingMode,
	BBitmap* background, BBitmap* pressed, BBitmap* disabled)
	:
	BView(frame, name, resizingMode, B_WILL_DRAW | B_NAVIGABLE),
#ifdef L_BITMAP_VIEW_LOGIN_BUILD
	fBusy(false),
#endif
	fPressed(-1),
	fSavedPress(-1),
	fBackBMP(background),
	fPressedBMP(pressed),
	fDisabledBMP(disabled),
	fSelectedBMP(NULL),
	fSelected(-1),
	fButtonCount(0),
	fPendingMessage(NULL)
{
}


LBitmapView::~LBitmapView()
{
}


void
LBitmapView::AttachedToWindow()
{
	if (fBackBMP != NULL)
		SetViewBitmap(fBackBMP, kFollowTopLeft, B_TILE_BITMAP);
}


void
LBitmapView::Draw(BRect)
{
	// The background is the view bitmap; only a held button is drawn here.
	if (fPressed >= 0 && fPressed < fButtonCount && fPressedBMP != NULL) {
		BRect button = fButtonRects[fPressed];
		// Source and destination are the same rectangle, so the pressed bitmap must have the
		// layout of the background, with each button at its place in the view.
		DrawBitmap(fPressedBMP, button, button);
	}
	Flush();
	Sync();
}


uint32
LBitmapView::_Buttons()
{
	BPoint where;
	uint32 buttons = 0;
	GetMouse(&where, &buttons, true);
	return buttons;
}


void
LBitmapView::MouseDown(BPoint where)
{
#ifdef L_BITMAP_VIEW_LOGIN_BUILD
	if (fBusy)
		return;
#endif
	// Compared as a whole, not as a bit: the primary button together with another one presses
	// nothing.
	if (_Buttons() != B_PRIMARY_MOUSE_BUTTON)
		return;
	// Where rectangles overlap, the lowest index wins.
	for (int32 i = 0; i < fButtonCount; i++) {
		if (fButtonRects[i].Contains(where)) {
			SetPressed(i, true);
			return;
		}
	}
}


void
LBitmapView::MouseUp(BPoint where)
{
#ifdef L_BITMAP_VIEW_LOGIN_BUILD
	if (fBusy)
		return;
#endif
	// After sliding off a button fPressed is -1, so a release there does not run the hook.
	if (fPressed < 0 || fPressed >= fButtonCount)
		return;
	// The hook runs while the button still shows pressed.
	if (fButtonRects[fPressed].Contains(where))
		ButtonPressed(fPressed, fButtonNames[fPressed].String());
	fSelected = fPressed;
	SetPressed(-1, true);
}


void
LBitmapView::MouseMoved(BPoint where, uint32, const BMessage* dragged)
{
#ifdef L_BITMAP_VIEW_LOGIN_BUILD
	if (fBusy)
		return;
#endif
	// With nothing held, remembered or dragged, plain moves end here and cause no redraw.
	if (fPressed == -1 && fSavedPress == -1 && dragged == NULL)
		return;

	fPendingMessage = dragged;
	// Also clears a press remembered in fSavedPress when the button was released outside the
	// rectangle, which MouseUp leaves in place.
	if (_Buttons() != B_PRIMARY_MOUSE_BUTTON) {
		SetPressed(-1, true);
		return;
	}
	// Sliding off moves the index from fPressed to fSavedPress. The next test then sees it, but
	// the pointer is outside that same rectangle, so the button is pressed again only by a later
	// move back in.
	if (fButtonCount > 0 && fPressed >= 0 && fPressed < fButtonCount
		&& !fButtonRects[fPressed].Contains(where)) {
		SavePressed(true);
	}
	if (fButtonCount > 0 && fSavedPress >= 0 && fSavedPress < fButtonCount
		&& fButtonRects[fSavedPress].Contains(where)) {
		SetPressed();
	}
}


void
LBitmapView::AddChild(BView* child)
{
	if (child == NULL)
		return;
	BView::AddChild(child, NULL);
#ifndef L_BITMAP_VIEW_LOGIN_BUILD
	if (fBackBMP == NULL)
		return;
#endif
	// The child shows the part of the background that it covers (its frame
	// in our coordinates, drawn over its own bounds); without a background
	// this clears the child's view bitmap.
	child->SetViewBitmap(fBackBMP, child->Frame(), child->Bounds(),
		kFollowTopLeft, B_TILE_BITMAP);
	child->SetDoubleBuffering(0);
}


status_t
LBitmapView::ChangeImages(BBitmap* background, BBitmap* pressed,
	BBitmap* disabled)
{
	// Checked before anything is assigned, so a refused call keeps the old set. The disabled
	// bitmap may be null.
	if (background == NULL || pressed == NULL) {
#ifdef L_BITMAP_VIEW_LOGIN_BUILD
		printf("BitmapView->ChangeImages(%s, %s, *ignored*)\n\tAction: %s\n",
			background != NULL ? "Back Good" : "Back Bad",
			pressed != NULL ? "Over Good" : "Over Bad",
			"Leave old interface intact");
#endif
		return B_BAD_VALUE;
	}
	fBackBMP = background;
	fPressedBMP = pressed;
	fDisabledBMP = disabled;
	SetViewBitmap(fBackBMP, kFollowTopLeft, B_TILE_BITMAP);
	Invalidate();
	return B_OK;
}


int32
LBitmapView::AddButton(BRect frame, const char* name)
{
	// The arrays must grow before the slot at fButtonCount is written, and the count rises last.
	// The first button gets index 0.
	ExpandHash();
	fButtonRects[fButtonCount] = frame;
	fButtonNames[fButtonCount] = name != NULL ? name : "";
	int32 index = fButtonCount;
	ExBut();
	return index;
}


void
LBitmapView::MoveButtonBy(int32 id, BPoint delta)
{
	if (id < 0 || id >= fButtonCount)
		return;
	fButtonRects[id].OffsetBy(delta.x, delta.y);
}


void
LBitmapView::ModifyButton(int32 id, BRect frame, const char* name)
{
	if (id < 0 || id >= fButtonCount)
		return;
	fButtonRects[id] = frame;
	// A null or empty name keeps the old one; the rectangle is replaced in either case.
	if (name != NULL && name[0] != '\0')
		fButtonNames[id] = name;
}


int32
LBitmapView::CountButtons() const
{
	return fButtonCount;
}


void LBitmapView::SetButtonEnabled(int32, bool) {}
void LBitmapView::SetButtonEnabled(const char*, bool) {}
void LBitmapView::SetAllButtonsEnabled(bool) {}
void LBitmapView::RemoveButton(int32) {}
void LBitmapView::RemoveButton(const char*) {}


void
LBitmapView::SetPressed(int32 id, bool clearSaved)
{
	fPressed = id;
	if (clearSaved)
		fSavedPress = -1;
	Invalidate();
}


void
LBitmapView::SetPressed()
{
	// The saved index is passed by value, so clearing fSavedPress inside the call does not lose
	// it.
	SetPressed(fSavedPress, true);
}


void
LBitmapView::SavePressed(bool clear)
{
	fSavedPress = fPressed;
	if (clear)
		fPressed = -1;
	Invalidate();
}


void
LBitmapView::ExpandHash()
{
	fButtonRects.resize(fButtonCount + 1);
	fButtonNames.resize(fButtonCount + 1);
}


void
LBitmapView::ExBut()
{
	fButtonCount++;
}
