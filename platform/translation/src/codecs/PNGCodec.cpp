// PNG reading and writing on libpng. libpng reports errors by longjmp, so
// everything that must survive one lives in the coder objects, never in
// automatic variables of the function that calls setjmp.
#include "Codecs.h"

#include <png.h>

#include <string.h>

#include <new>

namespace BPrivate {

namespace {

// A deflate stream expands its input at most about 1032 times; a header
// promising more pixel bytes than that cannot be backed by the file.
static const uint64 kMaxDeflateRatio = 1032;


// Whether every chunk up to the end chunk lies within the data. libpng
// sets aside (and clears) a chunk's whole length before it reads the
// chunk, whatever limit it was given, so a few bytes claiming a chunk of
// gigabytes would cost that much memory before the data runs out.
bool
ChunksWithinData(const uint8* data, size_t size)
{
	// Starts behind the 8 signature bytes, so the caller must have checked that size is at least
	// 8. The 12 bytes of a chunk besides its data are length, type and checksum, 4 each.
	size_t position = 8;
	while (size - position >= 12) {
		const uint8* chunk = data + position;
		uint32 length = (uint32)chunk[0] << 24 | (uint32)chunk[1] << 16
			| (uint32)chunk[2] << 8 | chunk[3];
		// Compared by subtraction so that a huge length cannot overflow a sum. With size 50 and
		// position 33, 5 data bytes fit and a length of 6 is refused.
		if (length > size - position - 12)
			return false;
		position += 12 + (size_t)length;
		if (memcmp(chunk + 4, "IEND", 4) == 0)
			break;
	}
	// Data that stop without an end chunk also get here; png_read_end() runs out of bytes on them
	// later.
	return true;
}


// libpng requires that its error handler does not return. The jump lands in the setjmp of Decode()
// or Encode().
void
SilentError(png_structp png, png_const_charp)
{
	png_longjmp(png, 1);
}


void
SilentWarning(png_structp, png_const_charp)
{
}


// An ImageBuffer as the place for the rows.
class BufferTarget : public ImageTarget {
public:
	BufferTarget(ImageBuffer& image)
		:
		fImage(image)
	{
	}

	// The row pointers handed out point into the image's vector, so the image must not be resized
	// while the decoder is writing.
	status_t Allocate(uint32 width, uint32 height, bool hasAlpha,
		uint8** bits, size_t* bytesPerRow) override
	{
		status_t status = fImage.Allocate(width, height);
		if (status != B_OK)
			return status;
		fImage.hasAlpha = hasAlpha;
		*bits = fImage.Row(0);
		*bytesPerRow = (size_t)width * 4;
		return B_OK;
	}

	void Discard() override
	{
		fImage.Clear();
	}

private:
	ImageBuffer&	fImage;
};


// Good for one Decode() call, since the read position is not rewound. It borrows the data, which
// must outlive it; failures to create the libpng structs are kept as null and reported by
// Decode().
class PNGReader {
public:
	PNGReader(const uint8* data, size_t size)
		:
		fData(data),
		fSize(size),
		fPosition(0),
		fTarget(nullptr),
		fAllocated(false)
	{
		fPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, this,
			SilentError, SilentWarning);
		fInfo = fPng != nullptr ? png_create_info_struct(fPng) : nullptr;
	}

	~PNGReader()
	{
		if (fPng != nullptr)
			png_destroy_read_struct(&fPng, fInfo != nullptr ? &fInfo : nullptr, nullptr);
	}

	status_t Decode(ImageTarget& target)
	{
		if (fPng == nullptr || fInfo == nullptr)
			return B_NO_MEMORY;
		fTarget = &target;
		if (setjmp(png_jmpbuf(fPng))) {
			// Before the target has handed over memory there is nothing to give back. An fStatus
			// still at B_OK means libpng itself raised the error, so the data are at fault.
			if (fAllocated)
				fTarget->Discard();
			return fStatus != B_OK ? fStatus : B_ILLEGAL_DATA;
		}
		fStatus = B_OK;
		png_set_read_fn(fPng, this, _Read);
		// No chunk may ask for more memory than a picture could need.
		png_set_user_limits(fPng, kMaxImageDimension, kMaxImageDimension);
		png_set_chunk_malloc_max(fPng, 8 * 1024 * 1024);
		png_read_info(fPng, fInfo);

		png_uint_32 width = png_get_image_width(fPng, fInfo);
		png_uint_32 height = png_get_image_height(fPng, fInfo);
		int depth = png_get_bit_depth(fPng, fInfo);
		int colorType = png_get_color_type(fPng, fInfo);
		int channels = png_get_channels(fPng, fInfo);
		// Size of the unpacked data, with one filter byte a row: 10 RGB pixels of 8 bits are 240
		// bits, so 30 + 1 = 31 bytes. The 64-bit type keeps the product from wrapping.
		uint64 rowBits = (uint64)width * channels * depth;
		uint64 rawBytes = ((rowBits + 7) / 8 + 1) * height;
		// A 100-byte file may promise at most 100 * 1032 + 1024 = 104224 bytes. This is settled
		// before the target is asked for memory.
		if (rawBytes > (uint64)fSize * kMaxDeflateRatio + 1024)
			png_longjmp(fPng, 1);

		bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0
			|| png_get_valid(fPng, fInfo, PNG_INFO_tRNS);
		// The steps below bring every colour type to 8-bit B, G, R, A. A 2-bit gray picture
		// without transparency is widened to 8 bits, tripled to three channels, swapped and given
		// a fourth byte of 255.
		if (depth == 16)
			png_set_scale_16(fPng);
		if (colorType == PNG_COLOR_TYPE_PALETTE)
			png_set_palette_to_rgb(fPng);
		if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
			png_set_expand_gray_1_2_4_to_8(fPng);
		if (png_get_valid(fPng, fInfo, PNG_INFO_tRNS))
			png_set_tRNS_to_alpha(fPng);
		if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
			png_set_gray_to_rgb(fPng);
		png_set_bgr(fPng);
		if (!alpha)
			png_set_filler(fPng, 0xff, PNG_FILLER_AFTER);
		png_set_interlace_handling(fPng);
		png_read_update_info(fPng, fInfo);
		// Proves that the transformations add up to 4 bytes a pixel; a longer row would run past
		// the memory laid out for it.
		if (png_get_rowbytes(fPng, fInfo) != (size_t)width * 4)
			png_longjmp(fPng, 1);

		if (!ImageSizeAllowed(width, height)) {
			fStatus = B_ILLEGAL_DATA;
			png_longjmp(fPng, 1);
		}
		uint8* bits = nullptr;
		size_t bytesPerRow = 0;
		// The result goes into a member so that it survives the jump and Decode() returns the
		// target's own error.
		fStatus = fTarget->Allocate(width, height, alpha, &bits, &bytesPerRow);
		if (fStatus != B_OK)
			png_longjmp(fPng, 1);
		// From here on, any libpng error makes the jump handler call Discard().
		fAllocated = true;
		// The row table is a member because a jump would skip the destructor of a local vector.
		fRows.resize(height);
		for (png_uint_32 y = 0; y < height; y++)
			fRows[y] = bits + (size_t)y * bytesPerRow;
		png_read_image(fPng, fRows.data());
		// The file must be whole: a picture cut after its last pixel row
		// is still a damaged file.
		png_read_end(fPng, nullptr);
		return B_OK;
	}

private:
	static void _Read(png_structp png, png_bytep out, png_size_t length)
	{
		PNGReader* reader = (PNGReader*)png_get_io_ptr(png);
		// position stays at or below fSize, so the subtraction is exact. png_error() does not
		// return, hence the copy runs only when all the bytes are there.
		if (length > reader->fSize - reader->fPosition)
			png_error(png, "truncated");
		memcpy(out, reader->fData + reader->fPosition, length);
		reader->fPosition += length;
	}

	const uint8*			fData;
	size_t					fSize;
	size_t					fPosition;
	png_structp				fPng;
	png_infop				fInfo;
	ImageTarget*			fTarget;
	bool					fAllocated;
	status_t				fStatus = B_OK;
	std::vector<png_bytep>	fRows;
};


// Appends the file to the caller's vector as libpng produces it. Source and vector are borrowed
// and must outlive the call.
class PNGWriter {
public:
	PNGWriter(std::vector<uint8>& output)
		:
		fOutput(output)
	{
		fPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, this,
			SilentError, SilentWarning);
		fInfo = fPng != nullptr ? png_create_info_struct(fPng) : nullptr;
	}

	~PNGWriter()
	{
		if (fPng != nullptr)
			png_destroy_write_struct(&fPng, fInfo != nullptr ? &fInfo : nullptr);
	}

	status_t Encode(const PixelSource& source)
	{
		if (fPng == nullptr || fInfo == nullptr)
			return B_NO_MEMORY;
		fSource = &source;
		if (setjmp(png_jmpbuf(fPng))) {
			// Drops the part already written, so a failed encode leaves no half file behind.
			fOutput.clear();
			return fStatus != B_OK ? fStatus : B_ERROR;
		}
		png_set_write_fn(fPng, this, _Write, _Flush);

		if (source.layout == kLayoutIndexed) {
			png_set_IHDR(fPng, fInfo, source.width, source.height, 8,
				PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
				PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
			for (int i = 0; i < 256; i++) {
				fPalette[i].red = source.palette[i * 3];
				fPalette[i].green = source.palette[i * 3 + 1];
				fPalette[i].blue = source.palette[i * 3 + 2];
			}
			png_set_PLTE(fPng, fInfo, fPalette, 256);
			if (source.transparentIndex >= 0 && source.transparentIndex < 256) {
				memset(fTransparency, 0xff, sizeof(fTransparency));
				fTransparency[source.transparentIndex] = 0;
				// Only entries up to the transparent one are written: index 3 gives 255, 255, 255,
				// 0. Colours beyond the table are opaque by the PNG standard.
				png_set_tRNS(fPng, fInfo, fTransparency,
					source.transparentIndex + 1, nullptr);
			}
		} else {
			png_set_IHDR(fPng, fInfo, source.width, source.height, 8,
				source.layout == kLayoutBGRA
					? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
				PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
				PNG_FILTER_TYPE_DEFAULT);
		}
		png_write_info(fPng, fInfo);
		// These depend on the colour type that png_write_info() has just fixed, so they come after
		// it. For kLayoutBGRX the file is plain RGB and the filler setting makes libpng drop each
		// fourth source byte.
		if (source.layout != kLayoutIndexed)
			png_set_bgr(fPng);
		if (source.layout == kLayoutBGRX)
			png_set_filler(fPng, 0, PNG_FILLER_AFTER);
		for (uint32 y = 0; y < source.height; y++) {
			png_write_row(fPng,
				(png_const_bytep)(source.bits + (size_t)y * source.bytesPerRow));
		}
		png_write_end(fPng, nullptr);
		return B_OK;
	}

private:
	static void _Write(png_structp png, png_bytep data, png_size_t length)
	{
		PNGWriter* writer = (PNGWriter*)png_get_io_ptr(png);
		// An exception must not travel through libpng's C frames, so it becomes a jump, with
		// fStatus keeping the reason.
		try {
			writer->fOutput.insert(writer->fOutput.end(), data, data + length);
		} catch (const std::bad_alloc&) {
			writer->fStatus = B_NO_MEMORY;
			png_longjmp(png, 1);
		}
	}

	static void _Flush(png_structp)
	{
	}

	std::vector<uint8>&	fOutput;
	png_structp			fPng;
	png_infop			fInfo;
	const PixelSource*	fSource = nullptr;
	status_t			fStatus = B_OK;
	png_color			fPalette[256];
	png_byte			fTransparency[256];
};

}


bool
LooksLikePNG(const uint8* data, size_t size)
{
	return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}


status_t
DecodePNGInto(const uint8* data, size_t size, ImageTarget& target)
{
	if (!LooksLikePNG(data, size))
		return B_NO_TRANSLATOR;
	// Must run before libpng sees the data, because libpng reserves a chunk's claimed length up
	// front.
	if (!ChunksWithinData(data, size))
		return B_ILLEGAL_DATA;
	PNGReader reader(data, size);
	return reader.Decode(target);
}


status_t
DecodePNG(const uint8* data, size_t size, ImageBuffer& image)
{
	// Cleared here because DecodePNGInto() can return before a reader exists, and then nobody
	// calls Discard().
	image.Clear();
	BufferTarget target(image);
	return DecodePNGInto(data, size, target);
}


status_t
EncodePNG(const PixelSource& source, std::vector<uint8>& output)
{
	output.clear();
	if (source.bits == nullptr || source.width == 0 || source.height == 0
		|| source.width > kMaxImageDimension
		|| source.height > kMaxImageDimension)
		return B_BAD_VALUE;
	// Smallest distance between rows that keeps libpng's reads inside a row: for 10 pixels, 10
	// bytes when indexed and 40 otherwise. Larger distances are fine, as rows are addressed by
	// bytesPerRow.
	size_t minimumRow = source.layout == kLayoutIndexed
		? source.width : (size_t)source.width * 4;
	if (source.bytesPerRow < minimumRow)
		return B_BAD_VALUE;
	if (source.layout == kLayoutIndexed && source.palette == nullptr)
		return B_BAD_VALUE;
	PNGWriter writer(output);
	return writer.Encode(source);
}

}
