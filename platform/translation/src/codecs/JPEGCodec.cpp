// JPEG reading on libjpeg. Errors come back by longjmp; the state that must
// survive one is kept in the reader object.
#include "Codecs.h"

#include <setjmp.h>
#include <stdio.h>

#include <jpeglib.h>
#include <jerror.h>

namespace BPrivate {

namespace {

// A progressive file may hold any number of scans; a hostile one uses that
// to make decoding take minutes. Real encoders write a dozen or so.
static const int kMaxScans = 1000;
static const long kMaxDecoderMemory = 512L * 1024 * 1024;


struct ErrorManager {
	jpeg_error_mgr		base;
	jmp_buf				jump;
};


void
ExitOnError(j_common_ptr info)
{
	longjmp(((ErrorManager*)info->err)->jump, 1);
}


void
EmitMessage(j_common_ptr info, int level)
{
	// A file that ends early is filled up by the library and reported only
	// as a warning; for us that is a damaged file.
	if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
		longjmp(((ErrorManager*)info->err)->jump, 1);
}


void
OutputMessage(j_common_ptr)
{
}


void
LimitScans(j_common_ptr info)
{
	if (info->is_decompressor) {
		j_decompress_ptr decompress = (j_decompress_ptr)info;
		if (decompress->input_scan_number > kMaxScans)
			longjmp(((ErrorManager*)info->err)->jump, 1);
	}
}


class JPEGReader {
public:
	JPEGReader()
	{
		fInfo.err = jpeg_std_error(&fErrors.base);
		fErrors.base.error_exit = ExitOnError;
		fErrors.base.emit_message = EmitMessage;
		fErrors.base.output_message = OutputMessage;
		fProgress.progress_monitor = LimitScans;
	}

	~JPEGReader()
	{
		if (fCreated)
			jpeg_destroy_decompress(&fInfo);
	}

	status_t Decode(const uint8* data, size_t size, ImageBuffer& image)
	{
		fImage = &image;
		if (setjmp(fErrors.jump)) {
			fImage->Clear();
			return fStatus != B_OK ? fStatus : B_ILLEGAL_DATA;
		}
		jpeg_create_decompress(&fInfo);
		fCreated = true;
		fInfo.mem->max_memory_to_use = kMaxDecoderMemory;
		fInfo.progress = &fProgress;
		jpeg_mem_src(&fInfo, data, size);
		if (jpeg_read_header(&fInfo, TRUE) != JPEG_HEADER_OK)
			longjmp(fErrors.jump, 1);

		bool cmyk = fInfo.jpeg_color_space == JCS_CMYK
			|| fInfo.jpeg_color_space == JCS_YCCK;
		fInfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
		if (!ImageSizeAllowed(fInfo.image_width, fInfo.image_height))
			longjmp(fErrors.jump, 1);
		jpeg_start_decompress(&fInfo);
		if (fInfo.output_components != 4)
			longjmp(fErrors.jump, 1);

		fStatus = fImage->Allocate(fInfo.output_width, fInfo.output_height);
		if (fStatus != B_OK)
			longjmp(fErrors.jump, 1);
		while (fInfo.output_scanline < fInfo.output_height) {
			JSAMPROW row = fImage->Row(fInfo.output_scanline);
			if (jpeg_read_scanlines(&fInfo, &row, 1) != 1)
				longjmp(fErrors.jump, 1);
			if (cmyk)
				_ConvertCMYK(row);
		}
		jpeg_finish_decompress(&fInfo);
		return B_OK;
	}

private:
	void _ConvertCMYK(uint8* row)
	{
		// Files with an Adobe marker store the inks inverted, which is
		// what nearly every CMYK JPEG is.
		bool inverted = fInfo.saw_Adobe_marker;
		for (uint32 x = 0; x < fImage->width; x++) {
			uint8* pixel = row + x * 4;
			int c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
			if (!inverted) {
				c = 255 - c;
				m = 255 - m;
				y = 255 - y;
				k = 255 - k;
			}
			// Now each value is the amount of paper left uncovered.
			pixel[0] = (uint8)(y * k / 255);
			pixel[1] = (uint8)(m * k / 255);
			pixel[2] = (uint8)(c * k / 255);
			pixel[3] = 255;
		}
	}

	jpeg_decompress_struct		fInfo = {};
	ErrorManager				fErrors = {};
	jpeg_progress_mgr			fProgress = {};
	ImageBuffer*				fImage = nullptr;
	status_t					fStatus = B_OK;
	bool						fCreated = false;
};

}


bool
LooksLikeJPEG(const uint8* data, size_t size)
{
	return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}


status_t
DecodeJPEG(const uint8* data, size_t size, ImageBuffer& image)
{
	image.Clear();
	if (!LooksLikeJPEG(data, size))
		return B_NO_TRANSLATOR;
	JPEGReader reader;
	return reader.Decode(data, size, image);
}

}
