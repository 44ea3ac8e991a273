// The control panel's button-strip view: a background picture in which named
// rectangles act as buttons. The button being pressed shows the pressed
// picture's part under it; the selected button gets a rounded outline and
// the marker picture beside its right edge. A press released inside its
// button calls ButtonPressed().
//
// The view owns its three pictures (any may be NULL).
#ifndef _I_BASE_VIEW_H
#define _I_BASE_VIEW_H

#include <String.h>
#include <View.h>

class BBitmap;

class IBaseView : public BView {
public:
								IBaseView(BRect frame, const char* name,
									uint32 resizingMode, BBitmap* background,
									BBitmap* pressed, BBitmap* selected);
	virtual						~IBaseView();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragged);
	virtual	void				WindowActivated(bool active);

	virtual	void				MessageDropped(const BMessage* message);
	// Called when a press is released inside the button it started on.
	virtual	void				ButtonPressed(int32 id, const char* name);
	// Adds a child that shows the background under its frame.
	virtual	void				AddChild(BView* child);

			void				ChangeImages(BBitmap* background,
									BBitmap* pressed, BBitmap* selected);

			int32				AddButton(BRect frame, const char* name);
			void				MoveButtonBy(int32 id, BPoint delta);
			void				ModifyButton(int32 id, BRect frame,
									const char* name);
			int32				CountButtons() const;
	// NULL and an empty rectangle for an index out of range.
			const char*			ButtonName(int32 id) const;
			BRect				ButtonFrame(int32 id) const;

	// Buttons are never disabled or removed; these change nothing.
			void				SetButtonEnabled(int32 id, bool enabled);
			void				SetButtonEnabled(const char* name,
									bool enabled);
			void				SetAllButtonsEnabled(bool enabled);
			void				RemoveButton(int32 id);
			void				RemoveButton(const char* name);

	// The selected button (-1 for none); the owner may set it.
			int32				SelectedButton() const
									{ return fSelected; }
			void				SetSelectedButton(int32 id)
									{ fSelected = id; }
			int32				PressedButton() const { return fPressed; }

			void				SetPressed(int32 id, bool clearSaved);
			void				SetPressed();
			void				SavePressed(bool clear);
			void				CoolInval();

protected:
			BBitmap*			Background() const { return fBackground; }

private:
			bool				_ButtonContains(int32 id, BPoint where) const;
			void				_InvalidateButtons();

private:
			int32				fPressed;
			int32				fSaved;
			BBitmap*			fBackground;
			BBitmap*			fPressedImage;
			BBitmap*			fSelectedImage;
			int32				fSelected;
			BRect*				fButtons;
			BRect				fInvalidated;
			int32				fButtonCount;
			BString*			fNames;
			const BMessage*		fDragged;
};

#endif
