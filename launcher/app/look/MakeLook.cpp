// wql_make_look <output.png>
//
// Draws the launcher's theme image: the atlas of bar pieces that the skin
// cuts up (see ThemeLoader::kAtlas). Each variant of the bar is painted
// whole as a prototype (a bottom bar and a left bar) and the pieces are
// copied out of it into their places; magenta marks what lies outside the
// bar's shape. The building of the launcher runs it; the picture is linked
// into the program as the resource "look.png".
#include "ThemeLoader.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

const rgb_color kMagenta = { 255, 0, 255, 255 };
const rgb_color kRim = { 196, 206, 226, 255 };
const rgb_color kRimShadow = { 112, 124, 148, 255 };
const rgb_color kBodyTop = { 78, 88, 110, 255 };
const rgb_color kBodyBottom = { 26, 30, 40, 255 };
const rgb_color kScreenLine = { 60, 68, 86, 255 };
const float kCorner = 12;

// The prototypes: along the bar, then across it (from the outer rim to
// the screen edge).
const int32 kLength = 284;
const int32 kHorizontalThickness = 165;
const int32 kVerticalThickness = 164;


rgb_color
Mix(rgb_color a, rgb_color b, float t)
{
	t = std::clamp(t, 0.0f, 1.0f);
	return rgb_color{ (uint8)lroundf(a.red + (b.red - a.red) * t),
		(uint8)lroundf(a.green + (b.green - a.green) * t),
		(uint8)lroundf(a.blue + (b.blue - a.blue) * t), 255 };
}


// Whether a cell of a bar lies inside its shape: a rectangle whose two
// corners on the outer rim are rounded.
bool
Inside(int32 along, int32 across, int32 length, int32 thickness)
{
	if (along < 0 || across < 0 || along >= length || across >= thickness)
		return false;
	if (across >= kCorner)
		return true;
	float cornerAlong;
	if (along < kCorner)
		cornerAlong = kCorner - along - 0.5f;
	else if (along >= length - kCorner)
		cornerAlong = along - (length - kCorner) + 0.5f;
	else
		return true;
	float cornerAcross = kCorner - across - 0.5f;
	return cornerAlong * cornerAlong + cornerAcross * cornerAcross
		<= kCorner * kCorner;
}


// The colour of a cell of a bar whose outer rim is at across 0 and whose
// screen edge is at across thickness - 1.
rgb_color
BarColor(int32 along, int32 across, int32 length, int32 thickness)
{
	if (!Inside(along, across, length, thickness))
		return kMagenta;
	// The rim runs along every edge except the screen's.
	bool rim = !Inside(along - 1, across, length, thickness)
		|| !Inside(along + 1, across, length, thickness)
		|| !Inside(along, across - 1, length, thickness);
	if (rim)
		return kRim;
	bool shade = !Inside(along - 2, across, length, thickness)
		|| !Inside(along + 2, across, length, thickness)
		|| !Inside(along, across - 2, length, thickness);
	if (shade)
		return kRimShadow;
	if (across == thickness - 1)
		return kScreenLine;
	float depth = (float)across / (thickness - 1);
	rgb_color color = Mix(kBodyTop, kBodyBottom, depth);
	// A soft sheen over the outer half.
	if (depth < 0.45f)
		color = Mix(color, kRim, 0.10f * (1 - depth / 0.45f));
	return color;
}


void
SetPixel(BBitmap* bitmap, int32 x, int32 y, rgb_color color)
{
	uint8* pixel = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow() + x * 4;
	pixel[0] = color.blue;
	pixel[1] = color.green;
	pixel[2] = color.red;
	pixel[3] = color.alpha;
}


// Copies a region of a prototype into a piece of the atlas. The prototype
// gives the colour of its cell (x, y).
template<typename Prototype>
void
CopyPiece(BBitmap* atlas, int32 piece, int32 fromX, int32 fromY,
	Prototype prototype)
{
	BRect to = ThemeLoader::kAtlas[piece];
	for (int32 y = 0; y <= (int32)to.Height(); y++) {
		for (int32 x = 0; x <= (int32)to.Width(); x++) {
			SetPixel(atlas, (int32)to.left + x, (int32)to.top + y,
				prototype(fromX + x, fromY + y));
		}
	}
}


void
PaintAtlas(BBitmap* atlas)
{
	for (int32 y = 0; y < ThemeLoader::kImageHeight; y++) {
		for (int32 x = 0; x < ThemeLoader::kImageWidth; x++)
			SetPixel(atlas, x, y, kMagenta);
	}

	// A bar on the bottom edge: x along it, y from its top (the rim).
	auto horizontal = [](int32 x, int32 y) {
		return BarColor(x, y, kLength, kHorizontalThickness);
	};
	const int32 right = kLength - 20;
	const int32 middle = 16;
	const int32 bottom = kHorizontalThickness - 16;
	CopyPiece(atlas, 7, 0, 0, horizontal);
	CopyPiece(atlas, 6, 20, 0, horizontal);
	CopyPiece(atlas, 8, right, 0, horizontal);
	CopyPiece(atlas, 1, 0, middle, horizontal);
	CopyPiece(atlas, 0, 20, middle, horizontal);
	CopyPiece(atlas, 2, right, middle, horizontal);
	CopyPiece(atlas, 4, 0, bottom, horizontal);
	CopyPiece(atlas, 3, 20, bottom, horizontal);
	CopyPiece(atlas, 5, right, bottom, horizontal);

	// A bar on the left edge: x from the screen edge, y along it.
	auto vertical = [](int32 x, int32 y) {
		return BarColor(y, kVerticalThickness - 1 - x, kLength,
			kVerticalThickness);
	};
	const int32 outer = kVerticalThickness - 16;
	CopyPiece(atlas, 16, 0, 0, vertical);
	CopyPiece(atlas, 14, 0, 20, vertical);
	CopyPiece(atlas, 12, 0, kLength - 20, vertical);
	CopyPiece(atlas, 11, 16, 0, vertical);
	CopyPiece(atlas, 10, 16, 16, vertical);
	CopyPiece(atlas, 9, 16, kLength - 16, vertical);
	CopyPiece(atlas, 17, outer, 0, vertical);
	CopyPiece(atlas, 15, outer, 20, vertical);
	CopyPiece(atlas, 13, outer, kLength - 20, vertical);
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
		return 64;
	}
	BBitmap* atlas = new BBitmap(BRect(0, 0, ThemeLoader::kImageWidth - 1,
		ThemeLoader::kImageHeight - 1), B_RGBA32);
	if (atlas->InitCheck() != B_OK) {
		fprintf(stderr, "%s: no bitmap\n", argv[0]);
		delete atlas;
		return 1;
	}
	PaintAtlas(atlas);

	BBitmapStream stream(atlas);
	BMallocIO png;
	status_t status = BTranslatorRoster::Default()->Translate(&stream, NULL,
		NULL, &png, B_PNG_FORMAT);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot make the PNG: %s\n", argv[0],
			strerror(status));
		return 1;
	}
	FILE* file = fopen(argv[1], "wb");
	if (file == NULL) {
		perror(argv[1]);
		return 1;
	}
	bool written = fwrite(png.Buffer(), 1, png.BufferLength(), file)
		== png.BufferLength();
	if (fclose(file) != 0 || !written) {
		fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
		remove(argv[1]);
		return 1;
	}
	return 0;
}
