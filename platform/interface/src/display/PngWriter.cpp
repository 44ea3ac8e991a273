/*
 * Converts the pixels one row at a time and hands them to libpng, while FileCloser closes the file
 * on every return after the open.
 */
#include "PngWriter.h"

#include <errno.h>
#include <stdio.h>

#include <vector>

#include <png.h>

namespace BPrivate {

namespace {

struct FileCloser {
	FILE* file;
	~FileCloser() { if (file != NULL) fclose(file); }
};

}


status_t
WritePNG(const char* path, const uint8* bits, int32 width, int32 height,
	int32 bytesPerRow)
{
	if (path == NULL || bits == NULL || width <= 0 || height <= 0)
		return B_BAD_VALUE;
	FileCloser closer{fopen(path, "wb")};
	if (closer.file == NULL)
		return errno == ENOENT ? B_ENTRY_NOT_FOUND : B_ERROR;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL,
		NULL);
	if (png == NULL)
		return B_NO_MEMORY;
	png_infop info = png_create_info_struct(png);
	if (info == NULL) {
		png_destroy_write_struct(&png, NULL);
		return B_NO_MEMORY;
	}
	// Allocated before setjmp(), so that a jump back from libpng skips no destructor.
	std::vector<uint8> row((size_t)width * 4);
	// An error inside the libpng calls below jumps back here with a non-zero value.
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return B_IO_ERROR;
	}
	png_init_io(png, closer.file);
	png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int32 y = 0; y < height; y++) {
		const uint8* source = bits + (size_t)y * bytesPerRow;
		for (int32 x = 0; x < width; x++) {
			// Swaps blue and red: the bytes 10, 20, 30, 255 become 30, 20, 10, 255.
			row[x * 4] = source[x * 4 + 2];
			row[x * 4 + 1] = source[x * 4 + 1];
			row[x * 4 + 2] = source[x * 4];
			row[x * 4 + 3] = source[x * 4 + 3];
		}
		png_write_row(png, row.data());
	}
	png_write_end(png, NULL);
	png_destroy_write_struct(&png, &info);
	// Flushed here because FileCloser drops the result of fclose().
	if (fflush(closer.file) != 0)
		return B_IO_ERROR;
	return B_OK;
}

}
