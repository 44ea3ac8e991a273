// The translators built into the stand-in: PNG (read and write), JPEG, GIF
// and BMP (read), and the bitmap stream format itself.
#include "Translator.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <GraphicsDefs.h>
#include <TranslatorFormats.h>

#include "BitsHeader.h"
#include "StreamUtils.h"
#include "codecs/Codecs.h"

#include <stdio.h>
#include <string.h>

#include <new>

namespace BPrivate {

namespace {

// Sees only the first bytes of a stream, at most kPeekSize and fewer when the stream is shorter.
typedef bool (*Detector)(const uint8* data, size_t size);
typedef status_t (*Decoder)(const uint8* data, size_t size,
	ImageBuffer& image);
// Unlike a Decoder, which fills an ImageBuffer, this writes its rows into memory that the target
// hands out.
typedef status_t (*DecoderInto)(const uint8* data, size_t size,
	ImageTarget& target);

// Enough bytes for every format's signature and BMP's header size.
static const size_t kPeekSize = 32;

// Shared by every translator here: the image readers offer it as output, PNGTranslator also as
// input, and BitsTranslator as both.
const translation_format kBitsFormat = {
	B_TRANSLATOR_BITMAP, B_TRANSLATOR_BITMAP, 0.4f, 0.6f,
	"image/x-be-bitmap", "Be Bitmap Format"
};


void
FillInfo(translator_info* info, const translation_format& format,
	translator_id id)
{
	info->type = format.type;
	info->translator = id;
	info->group = format.group;
	info->quality = format.quality;
	info->capability = format.capability;
	snprintf(info->name, sizeof(info->name), "%s", format.name);
	snprintf(info->MIME, sizeof(info->MIME), "%s", format.MIME);
}


// Whether the stream at its position starts a 'bits' stream in one of the
// spaces listed.
bool
PeekBitsHeader(BPositionIO* source, const color_space* spaces, int count)
{
	uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE];
	// A stream with fewer bytes than a whole header cannot be a 'bits' stream.
	if (Peek(source, bytes, sizeof(bytes)) != (ssize_t)sizeof(bytes))
		return false;
	TranslatorBitmap header;
	DecodeBitsHeader(bytes, header);
	uint32 width, height;
	if (CheckBitsHeader(header, &width, &height) != B_OK)
		return false;
	// A null list accepts every colour space that CheckBitsHeader lets through, and count is then
	// ignored.
	if (spaces == nullptr)
		return true;
	for (int i = 0; i < count; i++) {
		if (header.colors == spaces[i])
			return true;
	}
	return false;
}


// A bitmap made for the decoder to write its rows into, in the colour
// space and row length the bitmap stream would have given it.
class BitmapTarget : public ImageTarget {
public:
	// Frees a bitmap left over from a failed decode; after Detach() there is nothing left to
	// delete.
	~BitmapTarget()
	{
		delete fBitmap;
	}

	status_t Allocate(uint32 width, uint32 height, bool hasAlpha,
		uint8** bits, size_t* bytesPerRow) override
	{
		// A repeated call replaces the earlier bitmap, so pointers handed out before it are no
		// longer valid. The two outputs are set only on success.
		delete fBitmap;
		// BRect edges are inclusive, so a 640 by 480 picture gets the bounds 0, 0, 639, 479.
		fBitmap = new(std::nothrow) BBitmap(BRect(0, 0, width - 1.0f,
			height - 1.0f), hasAlpha ? B_RGBA32 : B_RGB32);
		if (fBitmap == nullptr)
			return B_NO_MEMORY;
		if (fBitmap->InitCheck() != B_OK) {
			// The status is read first, because Discard() deletes the object it comes from.
			status_t status = fBitmap->InitCheck();
			Discard();
			return status;
		}
		*bits = (uint8*)fBitmap->Bits();
		*bytesPerRow = fBitmap->BytesPerRow();
		return B_OK;
	}

	void Discard() override
	{
		delete fBitmap;
		fBitmap = nullptr;
	}

	// Passes ownership to the caller. The result is null when no bitmap was allocated or it was
	// discarded.
	BBitmap* Detach()
	{
		BBitmap* bitmap = fBitmap;
		fBitmap = nullptr;
		return bitmap;
	}

private:
	BBitmap*	fBitmap = nullptr;
};


// A reader of one picture format that writes 'bits'.
class ImageTranslator : public Translator {
public:
	// Copies the format but keeps the string pointers as given, so the strings must outlive the
	// translator; the ones used here are literals. Without decodeInto, Translate always goes
	// through an ImageBuffer.
	ImageTranslator(translator_id id, const char* addOnName, const char* name,
		const char* info, const translation_format& format, Detector detect,
		Decoder decode, DecoderInto decodeInto = nullptr)
		:
		fId(id),
		fAddOnName(addOnName),
		fName(name),
		fInfo(info),
		fDetect(detect),
		fDecode(decode),
		fDecodeInto(decodeInto)
	{
		fInput[0] = format;
		fOutput[0] = kBitsFormat;
	}

	translator_id Id() const override { return fId; }
	const char* AddOnName() const override { return fAddOnName; }
	const char* Name() const override { return fName; }
	const char* Info() const override { return fInfo; }
	int32 Version() const override { return 100; }

	const translation_format* InputFormats(int32* count) const override
	{
		*count = 1;
		return fInput;
	}

	const translation_format* OutputFormats(int32* count) const override
	{
		*count = 1;
		return fOutput;
	}

	status_t Identify(BPositionIO* source, BMessage*, translator_info* info,
		uint32 outType) override
	{
		// An outType of 0 means the caller has no preference, and these readers then produce
		// 'bits'.
		if (outType != 0 && outType != B_TRANSLATOR_BITMAP)
			return B_NO_TRANSLATOR;
		uint8 bytes[kPeekSize];
		ssize_t count = Peek(source, bytes, sizeof(bytes));
		// The detector is told how many bytes really arrived, so a short stream is judged on those
		// alone; an empty or failing one is declined.
		if (count <= 0 || !fDetect(bytes, count))
			return B_NO_TRANSLATOR;
		FillInfo(info, fInput[0], fId);
		return B_OK;
	}

	status_t Translate(BPositionIO* source, const translator_info*, BMessage*,
		uint32 outType, BPositionIO* destination) override
	{
		if (outType != 0 && outType != B_TRANSLATOR_BITMAP)
			return B_NO_TRANSLATOR;
		// The decoders work on one contiguous block, so the rest of the source is read into memory
		// first. Keeping it also allows a second decode below.
		std::vector<uint8> data;
		status_t status = ReadToEnd(source, data);
		if (status != B_OK)
			return status;
		// Into a bitmap stream that is still empty (a picture read into a
		// bitmap), the rows are decoded in the bitmap it ends with instead
		// of a buffer copied into it.
		BBitmapStream* bitmapStream = dynamic_cast<BBitmapStream*>(
			destination);
		// Position and size of 0 do not prove the stream untouched: a WriteAt of 10 header bytes
		// leaves both at 0. _TakeFilledBitmap makes the final decision.
		if (fDecodeInto != nullptr && bitmapStream != nullptr
			&& bitmapStream->Position() == 0 && bitmapStream->Size() == 0) {
			BitmapTarget target;
			status = fDecodeInto(data.data(), data.size(), target);
			// A decoding error ends the translation without trying fDecode, and the target's
			// destructor frees any bitmap it still holds.
			if (status != B_OK)
				return status;
			BBitmap* bitmap = target.Detach();
			if (bitmapStream->_TakeFilledBitmap(bitmap))
				return B_OK;
			// The stream refused the bitmap, so it is still owned here. The same data is then
			// decoded again through the ordinary path.
			delete bitmap;
		}
		ImageBuffer image;
		status = fDecode(data.data(), data.size(), image);
		if (status != B_OK)
			return status;
		return WriteBitsStream(image, destination);
	}

protected:
	translator_id		fId;
	const char*			fAddOnName;
	const char*			fName;
	const char*			fInfo;
	Detector			fDetect;
	Decoder				fDecode;
	DecoderInto			fDecodeInto;
	// The second slots are filled only by PNGTranslator. The methods of this class report a count
	// of 1, which keeps callers from reading the unset entries.
	translation_format	fInput[2];
	translation_format	fOutput[2];
};


// PNG both ways: PNG to 'bits', and 'bits' in B_RGBA32, B_RGB32 or
// B_CMAP8 to PNG.
class PNGTranslator : public ImageTranslator {
public:
	PNGTranslator()
		:
		ImageTranslator(1, "PNGTranslator", "PNG Images",
			"Reads and writes PNG images", kPNGFormat, LooksLikePNG,
			DecodePNG, DecodePNGInto)
	{
		// The base constructor put PNG in fInput[0] and 'bits' in fOutput[0]. Here 'bits' becomes
		// the second input, and PNG moves ahead of it among the outputs.
		fInput[1] = kBitsFormat;
		fOutput[0] = kPNGFormat;
		fOutput[1] = kBitsFormat;
	}

	const translation_format* InputFormats(int32* count) const override
	{
		*count = 2;
		return fInput;
	}

	const translation_format* OutputFormats(int32* count) const override
	{
		*count = 2;
		return fOutput;
	}

	status_t Identify(BPositionIO* source, BMessage* ioExtension,
		translator_info* info, uint32 outType) override
	{
		// The base class handles PNG to 'bits' and declines when PNG is wanted. Only then is a
		// 'bits' header considered, so a 'bits' stream with no wanted type is not claimed here,
		// and neither is PNG to PNG.
		if (ImageTranslator::Identify(source, ioExtension, info, outType)
				== B_OK)
			return B_OK;
		// The 3 is the length of kWritable, whose entries must match the colour spaces handled by
		// the switch in Translate.
		if (outType != B_PNG_FORMAT
			|| !PeekBitsHeader(source, kWritable, 3))
			return B_NO_TRANSLATOR;
		FillInfo(info, kBitsFormat, fId);
		return B_OK;
	}

	status_t Translate(BPositionIO* source, const translator_info* info,
		BMessage* ioExtension, uint32 outType,
		BPositionIO* destination) override
	{
		// Only an explicit request for PNG encodes; every other type, 0 included, goes to the base
		// class, which decodes or declines.
		if (outType != B_PNG_FORMAT) {
			return ImageTranslator::Translate(source, info, ioExtension,
				outType, destination);
		}
		TranslatorBitmap header;
		uint32 width, height;
		std::vector<uint8> pixels;
		status_t status = ReadBitsStream(source, header, &width, &height,
			pixels);
		if (status != B_OK)
			return status;

		PixelSource pixelSource;
		pixelSource.width = width;
		pixelSource.height = height;
		// The writer's row length, which may include padding beyond the pixels themselves.
		pixelSource.bytesPerRow = header.rowBytes;
		pixelSource.bits = pixels.data();
		// Declared outside the switch because pixelSource keeps a pointer to it until EncodePNG
		// has run; pixels has to stay alive for the same reason.
		uint8 palette[256 * 3];
		switch (header.colors) {
			case B_RGBA32:
				pixelSource.layout = kLayoutBGRA;
				break;
			case B_RGB32:
				pixelSource.layout = kLayoutBGRX;
				break;
			case B_CMAP8:
			{
				const color_map* map = system_colors();
				if (map == nullptr)
					return B_ERROR;
				// Packs the system palette as three bytes per colour in red, green, blue order, so
				// index 5 occupies bytes 15 to 17.
				for (int i = 0; i < 256; i++) {
					palette[i * 3] = map->color_list[i].red;
					palette[i * 3 + 1] = map->color_list[i].green;
					palette[i * 3 + 2] = map->color_list[i].blue;
				}
				pixelSource.layout = kLayoutIndexed;
				pixelSource.palette = palette;
				// Pixels with this index stand for transparency in B_CMAP8, so the encoder has to
				// be told which one it is.
				pixelSource.transparentIndex = B_TRANSPARENT_MAGIC_CMAP8;
				break;
			}
			default:
				// Translate does not rely on Identify having run, so a space outside kWritable is
				// refused here as well.
				return B_NO_TRANSLATOR;
		}
		// The whole PNG is built in memory first, so a failed encode leaves the destination
		// unwritten.
		std::vector<uint8> png;
		status = EncodePNG(pixelSource, png);
		if (status != B_OK)
			return status;
		return WriteFully(destination, png.data(), png.size());
	}

	static const translation_format kPNGFormat;
	static const color_space kWritable[3];
};

const translation_format PNGTranslator::kPNGFormat = {
	B_PNG_FORMAT, B_TRANSLATOR_BITMAP, 0.8f, 0.8f, "image/png", "PNG image"
};
const color_space PNGTranslator::kWritable[3] = { B_RGBA32, B_RGB32, B_CMAP8 };


// The bitmap stream format as it is: checked and copied.
class BitsTranslator : public Translator {
public:
	translator_id Id() const override { return 5; }
	const char* AddOnName() const override { return "STDTranslator"; }
	const char* Name() const override { return "Be Bitmap Images"; }
	const char* Info() const override { return "Reads and writes the bitmap stream format"; }
	int32 Version() const override { return 100; }

	const translation_format* InputFormats(int32* count) const override
	{
		*count = 1;
		return &kBitsFormat;
	}

	const translation_format* OutputFormats(int32* count) const override
	{
		*count = 1;
		return &kBitsFormat;
	}

	status_t Identify(BPositionIO* source, BMessage*, translator_info* info,
		uint32 outType) override
	{
		if (outType != 0 && outType != B_TRANSLATOR_BITMAP)
			return B_NO_TRANSLATOR;
		// Any colour space with a valid header will do, unlike in PNGTranslator, which is limited
		// to the three it can write.
		if (!PeekBitsHeader(source, nullptr, 0))
			return B_NO_TRANSLATOR;
		FillInfo(info, kBitsFormat, Id());
		return B_OK;
	}

	status_t Translate(BPositionIO* source, const translator_info*, BMessage*,
		uint32 outType, BPositionIO* destination) override
	{
		if (outType != 0 && outType != B_TRANSLATOR_BITMAP)
			return B_NO_TRANSLATOR;
		TranslatorBitmap header;
		uint32 width, height;
		std::vector<uint8> pixels;
		status_t status = ReadBitsStream(source, header, &width, &height,
			pixels);
		if (status != B_OK)
			return status;
		// The source may declare more data than its rows need, so the header is encoded again with
		// the number of pixel bytes that really follow. Bounds, row length and colour space stay
		// as they were.
		header.dataSize = (uint32)pixels.size();
		uint8 bytes[B_TRANSLATOR_BITMAP_HEADER_SIZE];
		EncodeBitsHeader(header, bytes);
		// The header goes out before the pixels, as a BBitmapStream destination requires.
		status = WriteFully(destination, bytes, sizeof(bytes));
		if (status != B_OK)
			return status;
		return WriteFully(destination, pixels.data(), pixels.size());
	}
};


const translation_format kJPEGFormat = {
	B_JPEG_FORMAT, B_TRANSLATOR_BITMAP, 0.5f, 0.5f, "image/jpeg", "JPEG image"
};
const translation_format kGIFFormat = {
	B_GIF_FORMAT, B_TRANSLATOR_BITMAP, 0.6f, 0.6f, "image/gif", "GIF image"
};
const translation_format kBMPFormat = {
	B_BMP_FORMAT, B_TRANSLATOR_BITMAP, 0.6f, 0.6f, "image/bmp", "BMP image"
};

// These objects copy the format tables in their constructors, so they are defined after them.
PNGTranslator sPNG;
ImageTranslator sJPEG(2, "JPEGTranslator", "JPEG Images",
	"Reads JPEG images", kJPEGFormat, LooksLikeJPEG, DecodeJPEG);
ImageTranslator sGIF(3, "GIFTranslator", "GIF Images", "Reads GIF images",
	kGIFFormat, LooksLikeGIF, DecodeGIF);
ImageTranslator sBMP(4, "BMPTranslator", "BMP Images", "Reads BMP images",
	kBMPFormat, LooksLikeBMP, DecodeBMP);
BitsTranslator sBits;

// The entries point to static objects, so whoever receives a translator from the lookups below
// must not delete it. Ids follow the order here: index 0 is id 1, and index 4 is id 5.
Translator* const kBuiltins[] = { &sPNG, &sJPEG, &sGIF, &sBMP, &sBits };

}


int32
CountBuiltinTranslators()
{
	return sizeof(kBuiltins) / sizeof(kBuiltins[0]);
}


Translator*
BuiltinTranslatorAt(int32 index)
{
	// Valid indexes run from 0 to the count minus one; anything else gives null.
	if (index < 0 || index >= CountBuiltinTranslators())
		return nullptr;
	return kBuiltins[index];
}


Translator*
FindBuiltinTranslator(translator_id id)
{
	for (Translator* translator : kBuiltins) {
		if (translator->Id() == id)
			return translator;
	}
	return nullptr;
}


Translator*
FindBuiltinTranslator(const char* addOnName)
{
	for (Translator* translator : kBuiltins) {
		// Compares the bare add-on name exactly, including case, so a path has to be reduced to
		// its last component beforehand.
		if (strcmp(translator->AddOnName(), addOnName) == 0)
			return translator;
	}
	return nullptr;
}

}
