// A labelled pop-up menu of the layout library. Choosing item i sends the
// message with int32 "index" = i (and the item as "source") to the
// handler; items that are added to the menu later, without a target of
// their own, reach the same handler. Without a handler they reach the
// window.
#ifndef _ARRANGE_MPOPUP_H
#define _ARRANGE_MPOPUP_H

#include <MView.h>
#include <View.h>

class BMenuField;
class BMenuItem;

namespace BPrivate {
namespace arrange {
class PopupMenu;
}
}

class MPopup : public MView, public BView {
public:
	// Items labelled by the strings up to NULL, each sending a copy of
	// message (which the pop-up owns).
								MPopup(const char* label, BMessage* message,
									BHandler* handler, const char* item, ...);
	// Items without a message, up to NULL; the caller adds items of its
	// own to Menu()->Menu().
								MPopup(const char* label, ...);
	virtual						~MPopup();

	// Marks or unmarks item index (marking one unmarks the others) without
	// sending anything.
			void				SetActive(int32 index, bool active);
	// The index of the marked item, -1 for none.
			int32				ActiveIndex() const;
			BMenuField*			Menu() const { return fField; }

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

	virtual	void				AttachedToWindow();
	virtual	void				AllAttached();

protected:
	virtual	float				NaturalLabelWidth();

private:
	friend class BPrivate::arrange::PopupMenu;

			void				_Init(const char* label);
			void				_AimItems();

			BMenuField*			fField;
			BPrivate::arrange::PopupMenu* fMenu;
			BHandler*			fHandler;
			float				fLabelGap;
};

#endif
