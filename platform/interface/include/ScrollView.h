// A scroll view frames a target view and puts scroll bars beside it; what
// the target does not handle passes through the scroll view to its parent.
#ifndef _SCROLL_VIEW_H
#define _SCROLL_VIEW_H

#include <ScrollBar.h>
#include <View.h>

class BScrollView : public BView {
public:
	// The scroll view's frame is the target's, grown by the border and
	// the scroll bars; the target moves inside it.
								BScrollView(const char* name, BView* target,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = 0,
									bool horizontal = false,
									bool vertical = false,
									border_style border = B_FANCY_BORDER);
	virtual						~BScrollView();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				FrameResized(float width, float height);

			BScrollBar*			ScrollBar(orientation direction) const;
			void				SetBorder(border_style border);
			border_style		Border() const;
	// A blue border shows that the target has the keyboard focus.
			status_t			SetBorderHighlighted(bool highlighted);
			bool				IsBorderHighlighted() const;
			BView*				Target() const;

private:
	static	float				_BorderSize(border_style border);
	static	BRect				_FrameFor(BView* target, bool horizontal,
									bool vertical, border_style border);
			void				_Layout();

private:
			BView*				fTarget;
			BScrollBar*			fHorizontal;
			BScrollBar*			fVertical;
			border_style		fBorder;
			bool				fHighlighted;
};

#endif
