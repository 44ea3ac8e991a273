// The picture clipper: turns a bitmap into a picture that covers its
// pixels that differ from a transparent colour, for shaping a window with
// BWindow::ClipWindowToPicture.
#ifndef _PICTURE_UTILS_H
#define _PICTURE_UTILS_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <SupportDefs.h>

class BBitmap;
class BPicture;

// Whether a pixel counts for the shape: with the strength flag set, when
// it differs from the transparent colour; without it, when it matches.
// Colours match when all four bytes are equal or red, green and blue each
// differ by at most the slop.
bool LazyCompare(rgb_color a, rgb_color b);

class PPictureUtils {
public:
								PPictureUtils();

			void				SetBitmap(BBitmap* bitmap);
			void				SetTransparentMask(rgb_color color);
			rgb_color			TransparentMask() const;

	// The slop and the strength flag are shared by every clipper of the
	// program; each new clipper sets them back to 3 and true.
			void				SetSlop(int32 slop);
			int32				Slop() const;
			void				SetStrength(bool reverse);

			rgb_color			ColorAt(BPoint point) const;
	// A new picture that the caller owns, NULL without a bitmap.
			BPicture*			MakePicture();

	static	int32				fSlop;
	static	bool				fReverse;

private:
			rgb_color			fTransparent;
			BBitmap*			fBitmap;
};

#endif
