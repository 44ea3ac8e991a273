// Paints the desktop colour and, over it, the background picture as its
// setting places it.
#ifndef _DESKTOP_VIEW_H
#define _DESKTOP_VIEW_H

#include <View.h>

#include <memory>

#include "BackgroundInfo.h"

class BBitmap;

class DesktopView : public BView {
public:
								DesktopView(BRect frame);
	virtual						~DesktopView();

	// Takes the picture (NULL for none) and repaints.
			void				SetBackground(rgb_color color,
									BBitmap* picture,
									const BackgroundInfo& info);

	virtual	void				Draw(BRect updateRect);

private:
			void				_DrawPicture();

			rgb_color			fColor;
			std::unique_ptr<BBitmap> fPicture;
			int32				fMode;
			BPoint				fOffset;
};

#endif
