// A labelled pop-up: a button showing the menu's label (the marked item's,
// with "label from marked") that opens the menu below it.
#ifndef _MENU_FIELD_H
#define _MENU_FIELD_H

#include <Menu.h>
#include <View.h>

class BMenuBar;
class BMenuItem;

namespace BPrivate {
class MenuFieldBar;
}

class BMenuField : public BView {
public:
								BMenuField(BRect frame, const char* name,
									const char* label, BMenu* menu,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags
										= B_WILL_DRAW | B_NAVIGABLE);
	// A fixed-size field keeps its pop-up as wide as the space after the
	// divider; otherwise the pop-up fits its label.
								BMenuField(BRect frame, const char* name,
									const char* label, BMenu* menu,
									bool fixedSize,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags
										= B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BMenuField();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				MakeFocus(bool focused = true);
	virtual	void				WindowActivated(bool active);
	virtual	void				FrameResized(float width, float height);
	virtual	void				GetPreferredSize(float* width,
									float* height);
	virtual	void				ResizeToPreferred();

			BMenu*				Menu() const;
			BMenuBar*			MenuBar() const;
			BMenuItem*			MenuItem() const;

	virtual	void				SetLabel(const char* label);
			const char*			Label() const;
	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;
	virtual	void				SetAlignment(alignment label);
			alignment			Alignment() const;
	virtual	void				SetDivider(float dividingLine);
			float				Divider() const;

			void				ShowPopUpMarker();
			void				HidePopUpMarker();

private:
	friend class BPrivate::MenuFieldBar;

			void				_Init(const char* label, BMenu* menu,
									bool fixedSize);
			void				_LayoutBar();

private:
			BPrivate::MenuFieldBar* fMenuBar;
			BMenu*				fMenu;
			char*				fLabel;
			float				fDivider;
			alignment			fAlignment;
			bool				fFixedSize;
			bool				fEnabled;
};

#endif
