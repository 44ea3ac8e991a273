// A view that shows one background image and treats named rectangles of it
// as buttons. While a button is held down, the part of the pressed image
// under its rectangle is drawn over the background; a release inside the
// rectangle calls ButtonPressed(). The images stay the caller's.
//
// The login program builds the class into itself with
// L_BITMAP_VIEW_LOGIN_BUILD defined: the view then has a busy flag that
// makes it ignore the mouse, ChangeImages() says on standard output why it
// refused images, and AddChild() gives the child the background (or none)
// in every case.
#ifndef _L_BITMAP_VIEW_H
#define _L_BITMAP_VIEW_H

#include <Bitmap.h>
#include <Rect.h>
#include <String.h>
#include <View.h>

#include <vector>

class BMessage;

class LBitmapView : public BView {
public:
								LBitmapView(BRect frame, const char* name,
									uint32 resizingMode, BBitmap* background,
									BBitmap* pressed, BBitmap* disabled);
	virtual						~LBitmapView();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect update);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragged);
	virtual	void				WindowActivated(bool /*active*/) {}

	// Hooks for subclasses.
	virtual	void				MessageDropped(
									const BMessage* /*message*/) {}
	virtual	void				ButtonPressed(int32 /*id*/,
									const char* /*name*/) {}

	// Adds the child and gives it the part of the background under its
	// frame. Children added through a BView* do not get this.
	virtual	void				AddChild(BView* child);

	// B_BAD_VALUE, changing nothing, when background or pressed is NULL.
			status_t			ChangeImages(BBitmap* background,
									BBitmap* pressed, BBitmap* disabled);

	// Returns the new button's index.
			int32				AddButton(BRect frame, const char* name);
			void				MoveButtonBy(int32 id, BPoint delta);
	// An empty or NULL name keeps the button's name.
			void				ModifyButton(int32 id, BRect frame,
									const char* name);
			int32				CountButtons() const;

	// Kept for callers; buttons are neither disabled nor removed.
			void				SetButtonEnabled(int32 id, bool enabled);
			void				SetButtonEnabled(const char* name,
									bool enabled);
			void				SetAllButtonsEnabled(bool enabled);
			void				RemoveButton(int32 id);
			void				RemoveButton(const char* name);

	// Forcing the press state: SetPressed(id, clearSaved) shows id pressed;
	// SetPressed() presses the saved button again; SavePressed(clear)
	// remembers the pressed button (and releases it when clear).
			void				SetPressed(int32 id, bool clearSaved);
			void				SetPressed();
			void				SavePressed(bool clear);

protected:
#ifdef L_BITMAP_VIEW_LOGIN_BUILD
	// While set, the mouse is ignored.
			bool				fBusy;
#endif
			int32				fPressed;
			int32				fSavedPress;
			BBitmap*			fBackBMP;
			BBitmap*			fPressedBMP;
			BBitmap*			fDisabledBMP;
			BBitmap*			fSelectedBMP;
			int32				fSelected;
			std::vector<BRect>	fButtonRects;
			int32				fButtonCount;
			std::vector<BString> fButtonNames;
			const BMessage*		fPendingMessage;

private:
								LBitmapView(const LBitmapView&) = delete;
			LBitmapView&		operator=(const LBitmapView&) = delete;

			void				ExpandHash();
			void				ExBut();
			uint32				_Buttons();
};

#endif
