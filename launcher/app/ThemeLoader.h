// The bar's skin: one theme image (an atlas of bar pieces, in a horizontal
// and a vertical variant) cut up and composed into a background bitmap of
// any size for any screen edge, and the clipping picture that gives the
// bar's window the skin's shape.
#ifndef _WQL_THEME_LOADER_H
#define _WQL_THEME_LOADER_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

class BBitmap;
class BPicture;
class BView;
class BWindow;

// Whether two colours match: equal in all four bytes, or red, green and
// blue each within slop (alpha takes no part then).
bool LazyCompare(int32 slop, rgb_color a, rgb_color b);

class ThemeLoader {
public:
	static constexpr int32		kPieceCount = 18;
	// Where the pieces lie in the theme image.
	static	const BRect			kAtlas[kPieceCount];
	// The theme image is at least this large.
	static constexpr int32		kImageWidth = 293;
	static constexpr int32		kImageHeight = 344;

								ThemeLoader();
								~ThemeLoader();

								ThemeLoader(const ThemeLoader&) = delete;
			ThemeLoader&		operator=(const ThemeLoader&) = delete;

			void				SetSide(uint32 side);
			void				SetSize(BRect size);
			void				SetTransMask(rgb_color color);
			void				SetTransSlop(int32 slop);
	// Takes the bitmap over (NULL drops the image held).
			void				SetImage(BBitmap* image);
	// Reads the image from a file; none when it cannot be read.
			void				SetImage(const char* path);

	// A new background of the set size for the set side (the caller's),
	// or NULL without an image or when no bitmap can be made.
			BBitmap*			GenerateBitmap();
	// A new picture for the window's shape (the caller's), recorded in the
	// window of the view given: with a bitmap, the view's bounds less the
	// bitmap's transparent pixels; without, the rectangles rounded by the
	// radii. NULL without a view.
			BPicture*			GeneratePicture(BView* view, BBitmap* bitmap,
									BRect* rects, int32 count,
									float xRadius, float yRadius);

	// A pixel as the launcher's pixel reader reads it; a colour space it
	// does not read counts as the transparent colour.
			rgb_color			ColorAt(BBitmap* bitmap, BPoint point);

	// Drops the image and returns to the defaults.
			void				Free();

			uint32				Side() const { return fSide; }
			BRect				Size() const { return fSize; }
			const BBitmap*		Image() const { return fSourceImage; }

private:
			void				_Compose(BView* view, float width,
									float height);

			uint32				fSide;
			int32				fTransSlop;
			rgb_color			fTransColor;
			BBitmap*			fSourceImage;
			BRect				fSize;

	// Where the pictures are recorded: a view added to the window of the
	// first view handed in (the bar's off-screen draw host).
			BWindow*			fRecordingWindow;
			BView*				fRecordingView;
};

#endif
