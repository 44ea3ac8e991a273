// Paints the desktop colour, over it the background picture as its setting
// places it, and the Desktop folder's entries as icons down the right edge.
#ifndef _DESKTOP_VIEW_H
#define _DESKTOP_VIEW_H

#include <View.h>

#include <memory>
#include <vector>

#include "BackgroundInfo.h"
#include "FolderEntries.h"

class BBitmap;

class DesktopView : public BView {
public:
								DesktopView(BRect frame);
	virtual						~DesktopView();

	// Takes the picture (NULL for none) and repaints.
			void				SetBackground(rgb_color color,
									BBitmap* picture,
									const BackgroundInfo& info);

	// The Desktop folder's entries, drawn over the background.
			void				SetEntries(
									const std::vector<FolderEntry>& entries);
	virtual	void				Draw(BRect updateRect);

	// Where the icon of the entry at index lies, and its label's cell.
			BRect				IconFrame(int32 index) const;

private:
			void				_DrawPicture();
			void				_DrawEntry(int32 index,
									const FolderEntry& entry);

			rgb_color			fColor;
			std::unique_ptr<BBitmap> fPicture;
			int32				fMode;
			BPoint				fOffset;
			std::vector<FolderEntry> fEntries;
};

#endif
