// A frame around one layout view, with an optional label at its top. The
// spacing is the room between the frame and the view on every side.
#ifndef _ARRANGE_MBORDER_H
#define _ARRANGE_MBORDER_H

#include <Box.h>
#include <MView.h>

enum {
	M_NO_BORDER = 0,		// no line: only the spacing
	M_RAISED_BORDER = 1,	// a panel standing out (light top left)
	M_LOWERED_BORDER = 2,	// a panel sunk in (dark top left)
	M_LABELED_BORDER = 3	// an etched line with the label in it
};

class MBorder : public MView, public BBox {
public:
	// An empty label ("" or NULL) shows none.
								MBorder(uint32 style, uint32 spacing,
									const char* label, MView* child);
	virtual						~MBorder();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);
	virtual	void				Draw(BRect updateRect);

			uint32				Style() const { return fStyle; }

private:
			float				_LineWidth() const;
			float				_LabelHeight() const;
			MView*				_Child() const;

			uint32				fStyle;
			float				fSpacing;
};

#endif
