// Writes the picture the tests link in as a resource: 7 x 5 pixels whose
// colours follow PatternPixel() in TestImages.h.
#include <png.h>

#include <stdio.h>

#define VX_PATTERN_ONLY
#include "../TestImages.h"

int
main(int argc, char** argv)
{
	if (argc != 2)
		return 2;
	FILE* file = fopen(argv[1], "wb");
	if (file == NULL)
		return 1;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL,
		NULL, NULL);
	png_infop info = png_create_info_struct(png);
	// libpng reports errors by jumping back here, so this must be set before the first call that
	// writes.
	if (setjmp(png_jmpbuf(png))) {
		fclose(file);
		return 1;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, kPatternWidth, kPatternHeight, 8,
		PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
		PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int y = 0; y < kPatternHeight; y++) {
		// Four bytes a pixel, 28 a row; the last pixel (x 6, y 4) is 216, 240, 140, 55.
		png_byte row[kPatternWidth * 4];
		for (int x = 0; x < kPatternWidth; x++)
			PatternPixel(x, y, row + x * 4);
		png_write_row(png, row);
	}
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	// Buffered data may be written only at the close, so its failure counts as a failed run.
	return fclose(file) == 0 ? 0 : 1;
}
