// MakeSideBarArt <folder>
// Draws the control panel's side-bar pictures and writes them into the
// folder as cp2back.png, cp2back-pressed.png and selected.png; the build
// links them into the program as its resources.
#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "SideBarArt.h"


static bool
WritePNG(BBitmap* bitmap, const std::string& path)
{
	if (bitmap == NULL) {
		fprintf(stderr, "MakeSideBarArt: could not draw %s\n", path.c_str());
		return false;
	}
	BBitmapStream stream(bitmap);
	BMallocIO png;
	status_t status = BTranslatorRoster::Default()->Translate(&stream, NULL,
		NULL, &png, B_PNG_FORMAT);
	if (status != B_OK) {
		fprintf(stderr, "MakeSideBarArt: no PNG for %s: %s\n", path.c_str(),
			strerror(status));
		return false;
	}

	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL) {
		perror(path.c_str());
		return false;
	}
	bool written = fwrite(png.Buffer(), 1, png.BufferLength(), file)
		== png.BufferLength();
	if (fclose(file) != 0)
		written = false;
	if (!written)
		fprintf(stderr, "MakeSideBarArt: could not write %s\n", path.c_str());
	return written;
}


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 2;
	}
	std::string folder = argv[1];
	bool written = WritePNG(DrawSideBarBackground(false),
			folder + "/cp2back.png")
		&& WritePNG(DrawSideBarBackground(true),
			folder + "/cp2back-pressed.png")
		&& WritePNG(DrawSelectionMarker(), folder + "/selected.png");
	return written ? 0 : 1;
}
