// A group stacks its layout views along one axis (VGroup top to bottom,
// HGroup left to right) with a small gap between them. Each child gets at
// least its minimum; room beyond goes in proportion to the children's
// weights, up to their maxima. Across the axis a child fills the group up
// to its maximum and is centred beyond that; a Space fills it without
// making the group any larger. Children added later with
// AddChild take part from the next layout on.
#ifndef _ARRANGE_MGROUP_H
#define _ARRANGE_MGROUP_H

#include <InterfaceDefs.h>
#include <MView.h>
#include <View.h>

#include <stdarg.h>

class MGroup : public MView, public BView {
public:
	virtual						~MGroup();

	virtual	minimax				layoutprefs();
	virtual	BRect				layout(BRect rect);

	virtual	void				AttachedToWindow();
	virtual	void				AllAttached();
	virtual	void				FrameResized(float width, float height);

			orientation			Orientation() const { return fOrientation; }

protected:
								MGroup(const char* name,
									orientation direction,
									const minimax& limits);
	// Adds first, then the rest of the list up to NULL.
			void				AddLayoutChildren(MView* first,
									va_list rest);

private:
			bool				_IsTopLayoutView() const;

			orientation			fOrientation;
};

#endif
