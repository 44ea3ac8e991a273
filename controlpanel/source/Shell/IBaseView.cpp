/*
 * Turns mouse events over a set of rectangles into presses and a lasting selection, and paints
 * both. A press sets fPressed; dragging off the button moves the index to fSaved, and dragging
 * back returns it. A release inside the button calls ButtonPressed(), which a subclass can
 * override, and makes the button the selected one. Changes of the press state invalidate the
 * button areas, and Draw() repaints them from the indices.
 */
#include "IBaseView.h"

#include <Bitmap.h>
#include <Window.h>


namespace {

const rgb_color kSelectionColor = { 161, 150, 140, 255 };
// The marker is a square this wide, starting just inside the selected
// button's right edge.
const float kMarkerSize = 26;

}


// In fPressed, fSaved and fSelected, -1 means no button. The arrays stay NULL until the first
// AddButton(), so they are read only after a check against fButtonCount.
IBaseView::IBaseView(BRect frame, const char* name, uint32 resizingMode,
	BBitmap* background, BBitmap* pressed, BBitmap* selected)
	:
	BView(frame, name, resizingMode, B_WILL_DRAW | B_NAVIGABLE),
	fPressed(-1),
	fSaved(-1),
	fBackground(background),
	fPressedImage(pressed),
	fSelectedImage(selected),
	fSelected(-1),
	fButtons(NULL),
	fInvalidated(0, 0, -1, -1),
	fButtonCount(0),
	fNames(NULL),
	fDragged(NULL)
{
}


IBaseView::~IBaseView()
{
	// Views keep their own copies of a view bitmap, so the pictures may go
	// while views still show them.
	delete fBackground;
	delete fPressedImage;
	delete fSelectedImage;
	delete[] fButtons;
	delete[] fNames;
}


void
IBaseView::AttachedToWindow()
{
	if (fBackground != NULL)
		SetViewBitmap(fBackground, B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
}


void
IBaseView::Draw(BRect)
{
	// Source and target rectangles are the same, so the pressed picture has to be laid out in the
	// view's own coordinates.
	if (fPressed >= 0 && fPressed < fButtonCount && fPressedImage != NULL)
		DrawBitmap(fPressedImage, fButtons[fPressed], fButtons[fPressed]);

	if (fSelected >= 0 && fSelected < fButtonCount) {
		SetDrawingMode(B_OP_BLEND);
		SetHighColor(kSelectionColor);
		BRect button = fButtons[fSelected];
		StrokeRoundRect(button, 5, 5, B_SOLID_HIGH);
		SetDrawingMode(B_OP_OVER);

		BRect marker;
		marker.left = button.right - 2;
		marker.right = marker.left + kMarkerSize;
		// Centres the marker on the button's height: for a button from 100 to 140 the middle is
		// 120, and the marker runs from 107 to 133.
		marker.top = (button.top + button.bottom) * 0.5 - kMarkerSize / 2;
		marker.bottom = marker.top + kMarkerSize;
		if (fSelectedImage != NULL)
			DrawBitmap(fSelectedImage, fSelectedImage->Bounds(), marker);
	}
	Flush();
	Sync();
}


// #pragma mark - press tracking


void
IBaseView::MouseDown(BPoint where)
{
	BPoint location;
	uint32 buttons = 0;
	GetMouse(&location, &buttons, false);
	// The comparison is exact, so a second mouse button held along with the primary one starts no
	// press.
	if (buttons != B_PRIMARY_MOUSE_BUTTON)
		return;

	for (int32 i = 0; i < fButtonCount; i++) {
		if (fButtons[i].Contains(where)) {
			SetPressed(i, true);
			return;
		}
	}
}


void
IBaseView::MouseMoved(BPoint where, uint32, const BMessage* dragged)
{
	if (fPressed == -1 && fSaved == -1 && dragged == NULL)
		return;

	fDragged = dragged;
	BPoint location;
	uint32 buttons = 0;
	GetMouse(&location, &buttons, false);
	if (buttons == B_PRIMARY_MOUSE_BUTTON) {
		// Leaving pressed button 2 sets fPressed to -1 and fSaved to 2; coming back reverses that.
		// The second test cannot undo the first within one call, because the pointer is outside
		// the button just saved.
		if (fButtonCount > 0 && fPressed >= 0 && !_ButtonContains(fPressed, where))
			SavePressed(true);
		if (fSaved >= 0 && _ButtonContains(fSaved, where))
			SetPressed();
	} else
		SetPressed(-1, true);
}


void
IBaseView::MouseUp(BPoint where)
{
	// fPressed is already -1 when a move off the button was handled first; such a release neither
	// calls ButtonPressed() nor changes the selection.
	if (fPressed < 0)
		return;

	int32 released = fPressed;
	if (_ButtonContains(released, where)) {
		const char* name = fNames[released].String();
		ButtonPressed(released, name != NULL ? name : "");
	}
	// The released button is the selected one even when the pointer left
	// it.
	fSelected = released;
	SetPressed(-1, true);
}


void IBaseView::WindowActivated(bool) {}
void IBaseView::MessageDropped(const BMessage*) {}
void IBaseView::ButtonPressed(int32, const char*) {}


void
IBaseView::AddChild(BView* child)
{
	if (child == NULL)
		return;
	BView::AddChild(child, NULL);
	// Without a background this clears the child's view bitmap.
	child->SetViewBitmap(fBackground, child->Frame(), child->Frame(),
		B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
	child->SetDoubleBuffering(0);
}


void
IBaseView::ChangeImages(BBitmap* background, BBitmap* pressed,
	BBitmap* selected)
{
	// The old pictures are deleted before the new ones are stored, so the caller must not pass in
	// a picture the view already holds.
	delete fBackground;
	delete fPressedImage;
	delete fSelectedImage;
	fBackground = background;
	fPressedImage = pressed;
	fSelectedImage = selected;
	if (fBackground != NULL)
		SetViewBitmap(fBackground, B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
	Invalidate();
}


// #pragma mark - buttons


int32
IBaseView::AddButton(BRect frame, const char* name)
{
	// Both arrays are rebuilt one element longer to keep frames and names at the same index. The
	// old count is the new button's index, so the fourth button gets 3.
	BRect* buttons = new BRect[fButtonCount + 1];
	BString* names = new BString[fButtonCount + 1];
	for (int32 i = 0; i < fButtonCount; i++) {
		buttons[i] = fButtons[i];
		names[i] = fNames[i];
	}
	buttons[fButtonCount] = frame;
	names[fButtonCount] = name != NULL ? name : "";
	delete[] fButtons;
	delete[] fNames;
	fButtons = buttons;
	fNames = names;
	return fButtonCount++;
}


void
IBaseView::MoveButtonBy(int32 id, BPoint delta)
{
	if (id < 0 || id >= fButtonCount)
		return;
	fButtons[id].OffsetBy(delta);
}


void
IBaseView::ModifyButton(int32 id, BRect frame, const char* name)
{
	if (id < 0 || id >= fButtonCount)
		return;
	fButtons[id] = frame;
	// A NULL or empty name keeps the old one, so a button can be moved without naming it again.
	if (name != NULL && name[0] != '\0')
		fNames[id] = name;
}


int32
IBaseView::CountButtons() const
{
	return fButtonCount;
}


const char*
IBaseView::ButtonName(int32 id) const
{
	if (id < 0 || id >= fButtonCount)
		return NULL;
	return fNames[id].String();
}


BRect
IBaseView::ButtonFrame(int32 id) const
{
	if (id < 0 || id >= fButtonCount)
		return BRect();
	return fButtons[id];
}


void IBaseView::SetButtonEnabled(int32, bool) {}
void IBaseView::SetButtonEnabled(const char*, bool) {}
void IBaseView::SetAllButtonsEnabled(bool) {}
void IBaseView::RemoveButton(int32) {}
void IBaseView::RemoveButton(const char*) {}


// #pragma mark - pressed state


void
IBaseView::SetPressed(int32 id, bool clearSaved)
{
	fPressed = id;
	if (clearSaved)
		fSaved = -1;
	CoolInval();
}


void
IBaseView::SetPressed()
{
	// With nothing saved, this copies -1 and so clears the press.
	fPressed = fSaved;
	fSaved = -1;
	CoolInval();
}


void
IBaseView::SavePressed(bool clear)
{
	fSaved = fPressed;
	if (clear)
		fPressed = -1;
	_InvalidateButtons();
}


void
IBaseView::CoolInval()
{
	_InvalidateButtons();
}


void
IBaseView::_InvalidateButtons()
{
	// Each button with room on its right for the selection marker.
	for (int32 i = 0; i < fButtonCount; i++) {
		fInvalidated = fButtons[i];
		fInvalidated.right += 20;
		Invalidate(fInvalidated);
	}
}


bool
IBaseView::_ButtonContains(int32 id, BPoint where) const
{
	// The range check lets callers pass -1 for no button, which contains no point.
	return id >= 0 && id < fButtonCount && fButtons[id].Contains(where);
}
