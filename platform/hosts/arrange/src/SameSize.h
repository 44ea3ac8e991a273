// The views that DivideSame gave one size.
#ifndef _ARRANGE_SAME_SIZE_H
#define _ARRANGE_SAME_SIZE_H

#include <MView.h>

#include <vector>

namespace BPrivate {
namespace arrange {

class SameSize {
public:
			void				Add(MView* view);
			void				Remove(MView* view);

			float				LabelWidth();
	// The widest minimum of the members as they would be alone; 0 while
	// it is being worked out (a member asked from inside).
			float				MinWidth();

private:
			std::vector<MView*>	fMembers;
			bool				fMeasuring = false;
};

}	// namespace arrange
}	// namespace BPrivate

#endif
