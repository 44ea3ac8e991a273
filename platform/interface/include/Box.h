// A box groups views under a border (fancy, plain or none) with a label:
// a text or a view of its own.
#ifndef _BOX_H
#define _BOX_H

#include <View.h>

class BBox : public BView {
public:
								BBox(BRect frame, const char* name = NULL,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW
										| B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
									border_style border = B_FANCY_BORDER);
	virtual						~BBox();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				FrameResized(float width, float height);

			void				SetBorder(border_style border);
			border_style		Border() const;

	// A text label (NULL removes it) or a view shown in the label's place;
	// the box owns the view.
			void				SetLabel(const char* label);
			status_t			SetLabel(BView* viewLabel);
			const char*			Label() const;
			BView*				LabelView() const;

private:
			float				_TopLine() const;
			void				_ClearLabel();

private:
			char*				fLabel;
			BView*				fLabelView;
			border_style		fStyle;
};

#endif
