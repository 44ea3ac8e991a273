// GIF reading on giflib: the first picture of the file, placed on the
// logical screen. Parts of the screen the picture leaves free stay
// transparent, as do pixels of the transparent colour.
#include "Codecs.h"

#include <gif_lib.h>

#include <string.h>

#include <new>

namespace BPrivate {

namespace {

// A read cursor over the caller's bytes. position never passes size, so the subtraction in
// ReadInput() cannot wrap.
struct MemoryInput {
	const uint8*	data;
	size_t			size;
	size_t			position;
};


// giflib calls this whenever it needs bytes. Near the end it hands over what is left, then 0;
// giflib takes a short count as a failed read, which is how a cut file shows up in the decoder.
int
ReadInput(GifFileType* gif, GifByteType* out, int length)
{
	MemoryInput* input = (MemoryInput*)gif->UserData;
	if (length <= 0)
		return 0;
	size_t count = (size_t)length;
	if (count > input->size - input->position)
		count = input->size - input->position;
	memcpy(out, input->data + input->position, count);
	input->position += count;
	return (int)count;
}


// Ties the giflib handle to a scope, so that every early return in DecodeGIF() closes it. Get() is
// null when the header could not be read.
class GIFFile {
public:
	GIFFile(MemoryInput* input)
	{
		int error = 0;
		fGif = DGifOpen(input, ReadInput, &error);
	}

	~GIFFile()
	{
		if (fGif != nullptr) {
			int error = 0;
			DGifCloseFile(fGif, &error);
		}
	}

	GifFileType* Get() const { return fGif; }

private:
	GifFileType*	fGif;
};


status_t
ReadFirstImage(GifFileType* gif, int transparentIndex, ImageBuffer& image)
{
	const GifImageDesc& desc = gif->Image;
	// The picture's own colour map wins over the screen's; with neither, its indices have no
	// meaning.
	const ColorMapObject* map = desc.ColorMap != nullptr
		? desc.ColorMap : gif->SColorMap;
	if (map == nullptr || map->Colors == nullptr || desc.Width <= 0
		|| desc.Height <= 0)
		return B_ILLEGAL_DATA;

	status_t status = image.Allocate(gif->SWidth, gif->SHeight);
	if (status != B_OK)
		return status;
	// A picture 10 wide at Left 2 on a screen 12 wide leaves columns 0 and 1 untouched. They stay
	// transparent black from Allocate(), so the image needs alpha even without a transparent
	// colour.
	bool coversScreen = desc.Left == 0 && desc.Top == 0
		&& desc.Width >= gif->SWidth && desc.Height >= gif->SHeight;
	image.hasAlpha = !coversScreen || transparentIndex >= 0;

	std::vector<GifPixelType> line;
	try {
		line.resize(desc.Width);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}

	// Interlaced pictures come in four passes of rows.
	static const int kStart[] = { 0, 4, 2, 1 };
	static const int kStep[] = { 8, 8, 4, 2 };
	// With 10 rows, the passes deliver rows 0 8, then 4, then 2 6, then 1 3 5 7 9. A plain picture
	// is one pass with step 1.
	int passes = desc.Interlace ? 4 : 1;
	for (int pass = 0; pass < passes; pass++) {
		int start = desc.Interlace ? kStart[pass] : 0;
		int step = desc.Interlace ? kStep[pass] : 1;
		for (int row = start; row < desc.Height; row += step) {
			// The compressed rows follow one another in one stream, so a row below the screen must
			// still be read before it is skipped.
			if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
				return B_ILLEGAL_DATA;
			int64 y = (int64)desc.Top + row;
			if (y >= gif->SHeight)
				continue;
			uint8* out = image.Row((uint32)y);
			for (int x = 0; x < desc.Width; x++) {
				int64 screenX = (int64)desc.Left + x;
				if (screenX >= gif->SWidth)
					break;
				int index = line[x];
				uint8* pixel = out + screenX * 4;
				if (index >= map->ColorCount) {
					// Not in the map: black, as other readers show it.
					pixel[0] = pixel[1] = pixel[2] = 0;
				} else {
					const GifColorType& color = map->Colors[index];
					pixel[0] = color.Blue;
					pixel[1] = color.Green;
					pixel[2] = color.Red;
				}
				// The transparent colour keeps its colour under alpha 0.
				pixel[3] = index == transparentIndex ? 0 : 255;
			}
		}
	}
	return B_OK;
}


// The rest of the file (further frames of an animation) must be whole too:
// a file cut short is damaged even when its first picture is complete.
status_t
SkipToEnd(GifFileType* gif)
{
	for (;;) {
		GifRecordType record;
		if (DGifGetRecordType(gif, &record) != GIF_OK)
			return B_ILLEGAL_DATA;
		GifByteType* block = nullptr;
		switch (record) {
			case IMAGE_DESC_RECORD_TYPE:
			{
				int codeSize = 0;
				if (DGifGetImageDesc(gif) != GIF_OK
					|| DGifGetCode(gif, &codeSize, &block) != GIF_OK)
					return B_ILLEGAL_DATA;
				// Later frames are walked block by block without being decompressed; a null block
				// marks the end of the frame's data.
				while (block != nullptr) {
					if (DGifGetCodeNext(gif, &block) != GIF_OK)
						return B_ILLEGAL_DATA;
				}
				break;
			}
			case EXTENSION_RECORD_TYPE:
			{
				int code = 0;
				if (DGifGetExtension(gif, &code, &block) != GIF_OK)
					return B_ILLEGAL_DATA;
				while (block != nullptr) {
					if (DGifGetExtensionNext(gif, &block) != GIF_OK)
						return B_ILLEGAL_DATA;
				}
				break;
			}
			case TERMINATE_RECORD_TYPE:
				return B_OK;
			default:
				return B_ILLEGAL_DATA;
		}
	}
}

}


bool
LooksLikeGIF(const uint8* data, size_t size)
{
	return size >= 6 && (memcmp(data, "GIF87a", 6) == 0
		|| memcmp(data, "GIF89a", 6) == 0);
}


status_t
DecodeGIF(const uint8* data, size_t size, ImageBuffer& image)
{
	image.Clear();
	if (!LooksLikeGIF(data, size))
		return B_NO_TRANSLATOR;

	MemoryInput input = { data, size, 0 };
	GIFFile file(&input);
	GifFileType* gif = file.Get();
	if (gif == nullptr)
		return B_ILLEGAL_DATA;
	if (!ImageSizeAllowed(gif->SWidth, gif->SHeight))
		return B_ILLEGAL_DATA;

	// -1 matches no pixel, as indices run from 0 to 255. The last readable control block before
	// the picture decides.
	int transparentIndex = -1;
	for (;;) {
		GifRecordType record;
		if (DGifGetRecordType(gif, &record) != GIF_OK)
			return B_ILLEGAL_DATA;
		switch (record) {
			case IMAGE_DESC_RECORD_TYPE:
			{
				if (DGifGetImageDesc(gif) != GIF_OK)
					return B_ILLEGAL_DATA;
				status_t status = ReadFirstImage(gif, transparentIndex, image);
				if (status == B_OK)
					status = SkipToEnd(gif);
				// ReadFirstImage() may have filled some rows already; the error returns elsewhere
				// in this loop come before any allocation.
				if (status != B_OK)
					image.Clear();
				return status;
			}
			case EXTENSION_RECORD_TYPE:
			{
				int code = 0;
				GifByteType* block = nullptr;
				if (DGifGetExtension(gif, &code, &block) != GIF_OK)
					return B_ILLEGAL_DATA;
				// block[0] holds the length of the data and the data start at block + 1, which is
				// the split DGifExtensionToGCB() expects.
				if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
					GraphicsControlBlock control;
					if (DGifExtensionToGCB(block[0], block + 1, &control)
							== GIF_OK)
						transparentIndex = control.TransparentColor;
				}
				// The remaining sub-blocks must be consumed, or the next record type would be read
				// from the middle of this extension.
				while (block != nullptr) {
					if (DGifGetExtensionNext(gif, &block) != GIF_OK)
						return B_ILLEGAL_DATA;
				}
				break;
			}
			case TERMINATE_RECORD_TYPE:
				// A file without a single picture.
				return B_ILLEGAL_DATA;
			default:
				return B_ILLEGAL_DATA;
		}
	}
}

}
