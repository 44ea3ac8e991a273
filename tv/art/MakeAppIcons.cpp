// MakeAppIcons <folder>
// Draws the viewer's application icons and writes them into the folder as
// large.icon (32 x 32) and mini.icon (16 x 16), palette indexes as the
// platform keeps them; the build links them into the program.
#include <Bitmap.h>

#include <stdio.h>

#include <memory>
#include <string>

#include "AppIconArt.h"


static bool
WriteIcon(int32 size, const std::string& path)
{
	std::unique_ptr<BBitmap> icon(DrawAppIcon(size));
	std::vector<uint8> indexes = IconToCMAP8(icon.get());
	if (indexes.size() != (size_t)(size * size)) {
		fprintf(stderr, "MakeAppIcons: could not draw %s\n", path.c_str());
		return false;
	}
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL) {
		perror(path.c_str());
		return false;
	}
	bool written = fwrite(indexes.data(), 1, indexes.size(), file)
		== indexes.size();
	if (fclose(file) != 0)
		written = false;
	if (!written)
		fprintf(stderr, "MakeAppIcons: could not write %s\n", path.c_str());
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
	bool written = WriteIcon(32, folder + "/large.icon");
	written = WriteIcon(16, folder + "/mini.icon") && written;
	return written ? 0 : 1;
}
