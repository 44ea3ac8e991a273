// Our own BMP reader. Every size, offset and count in the file is checked
// against the bytes that are really there before it is used.
#include "Codecs.h"

#include <string.h>

namespace BPrivate {

namespace {

enum {
	kCompressionNone = 0,
	kCompressionRLE8 = 1,
	kCompressionRLE4 = 2,
	kCompressionBitFields = 3,
	kCompressionAlphaBitFields = 6
};

static const size_t kFileHeaderSize = 14;


// Values in the file are little-endian. Building them byte by byte works on any host and at
// unaligned addresses.
uint16
Read16(const uint8* p)
{
	return (uint16)(p[0] | (p[1] << 8));
}


uint32
Read32(const uint8* p)
{
	return (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16)
		| ((uint32)p[3] << 24);
}


// One colour channel of a bit-field pixel.
struct Channel {
	// A pixel's bits under mask, moved down by shift, run from 0 to maximum. A maximum of 0 means
	// the channel is absent.
	uint32	mask = 0;
	int		shift = 0;
	uint32	maximum = 0;

	void SetMask(uint32 newMask)
	{
		mask = newMask;
		shift = 0;
		maximum = 0;
		if (mask == 0)
			return;
		// The zero test above is what lets this loop end. For 0x7c00 the shift becomes 10 and the
		// maximum 31.
		while (((mask >> shift) & 1) == 0)
			shift++;
		maximum = mask >> shift;
	}

	// Scales a channel to 0..255 with rounding: 16 out of 31 gives (4080 + 15) / 31 = 132, and 31
	// gives 255. A channel without a mask returns "absent", which also avoids dividing by zero.
	uint8 Extract(uint32 pixel, uint8 absent) const
	{
		if (maximum == 0)
			return absent;
		// 64 bits, because a wide mask times 255 would overflow 32.
		uint64 value = (pixel & mask) >> shift;
		return (uint8)((value * 255 + maximum / 2) / maximum);
	}
};


// What the headers say, filled by _ReadHeaders and then used by the row and run decoders. Palette
// entries are held as red, green, blue.
struct BMPInfo {
	int64		width = 0;
	int64		height = 0;
	bool		topDown = false;
	uint32		depth = 0;
	uint32		compression = kCompressionNone;
	Channel		red, green, blue, alpha;
	uint8		palette[256][3] = {};
	uint32		paletteCount = 0;
	size_t		dataOffset = 0;
};


// Decodes one picture from bytes it borrows, so the data must outlive the reader. _ReadHeaders has
// to succeed before the other methods run, since they take its checked sizes and offsets as given.
class BMPReader {
public:
	BMPReader(const uint8* data, size_t size)
		:
		fData(data),
		fSize(size)
	{
	}

	status_t Decode(ImageBuffer& image)
	{
		status_t status = _ReadHeaders();
		if (status != B_OK)
			return status;
		status = image.Allocate(fInfo.width, fInfo.height);
		if (status != B_OK)
			return status;
		switch (fInfo.compression) {
			case kCompressionRLE8:
			case kCompressionRLE4:
				status = _DecodeRLE(image);
				break;
			// _ReadHeaders has refused unknown compressions, so what remains is uncompressed or
			// bit-field data, both stored as plain rows.
			default:
				status = _DecodeRows(image);
				break;
		}
		if (status != B_OK)
			image.Clear();
		return status;
	}

private:
	status_t _ReadHeaders()
	{
		// Enough for the file header and the four-byte size of the header after it.
		if (fSize < kFileHeaderSize + 4)
			return B_ILLEGAL_DATA;
		uint32 dataOffset = Read32(fData + 10);
		uint32 headerSize = Read32(fData + kFileHeaderSize);
		// Once this passes, the whole header lies inside the data. Fields within the 12 or 40
		// bytes tested below can be read without further checks.
		if (headerSize < 12 || headerSize > fSize - kFileHeaderSize)
			return B_ILLEGAL_DATA;
		const uint8* header = fData + kFileHeaderSize;
		uint32 planes;
		if (headerSize == 12) {
			// The oldest form: 16-bit sizes, three-byte palette entries.
			fInfo.width = Read16(header + 4);
			fInfo.height = Read16(header + 6);
			planes = Read16(header + 8);
			fInfo.depth = Read16(header + 10);
		} else if (headerSize >= 40) {
			fInfo.width = (int32)Read32(header + 4);
			fInfo.height = (int32)Read32(header + 8);
			planes = Read16(header + 12);
			fInfo.depth = Read16(header + 14);
			fInfo.compression = Read32(header + 16);
		} else
			return B_ILLEGAL_DATA;
		if (planes != 1)
			return B_ILLEGAL_DATA;

		// A negative height marks rows stored from the top. The field is 64 bits wide, so negating
		// even the lowest 32-bit value doesn't overflow.
		if (fInfo.height < 0) {
			fInfo.topDown = true;
			fInfo.height = -fInfo.height;
		}
		if (!ImageSizeAllowed(fInfo.width, fInfo.height))
			return B_ILLEGAL_DATA;

		switch (fInfo.compression) {
			case kCompressionNone:
				if (fInfo.depth != 1 && fInfo.depth != 4 && fInfo.depth != 8
					&& fInfo.depth != 16 && fInfo.depth != 24
					&& fInfo.depth != 32)
					return B_ILLEGAL_DATA;
				break;
			case kCompressionRLE8:
				// Run-length data is accepted bottom-up only, and at the one depth its codes are
				// made for.
				if (fInfo.depth != 8 || fInfo.topDown)
					return B_ILLEGAL_DATA;
				break;
			case kCompressionRLE4:
				if (fInfo.depth != 4 || fInfo.topDown)
					return B_ILLEGAL_DATA;
				break;
			case kCompressionBitFields:
			case kCompressionAlphaBitFields:
				if (fInfo.depth != 16 && fInfo.depth != 32)
					return B_ILLEGAL_DATA;
				break;
			default:
				return B_ILLEGAL_DATA;
		}

		// Where the palette or the bit masks begin.
		size_t next = kFileHeaderSize + headerSize;
		// Default masks for files that bring none: five bits per channel at 16 bits. Alpha keeps
		// an empty mask, so plain 32-bit pixels come out opaque whatever their fourth byte holds.
		if (fInfo.depth == 16) {
			fInfo.red.SetMask(0x7c00);
			fInfo.green.SetMask(0x03e0);
			fInfo.blue.SetMask(0x001f);
		} else if (fInfo.depth == 24 || fInfo.depth == 32) {
			fInfo.red.SetMask(0x00ff0000);
			fInfo.green.SetMask(0x0000ff00);
			fInfo.blue.SetMask(0x000000ff);
		}
		if (fInfo.compression == kCompressionBitFields
			|| fInfo.compression == kCompressionAlphaBitFields) {
			const uint8* masks;
			bool withAlpha;
			if (headerSize >= 52) {
				// The masks are part of the longer headers.
				masks = header + 40;
				withAlpha = headerSize >= 56;
			} else {
				// With a 40-byte header the masks follow it: three or four values of four bytes.
				// "next" moves past them.
				size_t count = fInfo.compression == kCompressionAlphaBitFields
					? 16 : 12;
				if (count > fSize - next)
					return B_ILLEGAL_DATA;
				masks = fData + next;
				withAlpha = count == 16;
				next += count;
			}
			fInfo.red.SetMask(Read32(masks));
			fInfo.green.SetMask(Read32(masks + 4));
			fInfo.blue.SetMask(Read32(masks + 8));
			if (withAlpha)
				fInfo.alpha.SetMask(Read32(masks + 12));
		}

		if (fInfo.depth <= 8) {
			uint32 count = 1u << fInfo.depth;
			if (headerSize >= 40) {
				// Zero means a full palette, 256 entries at 8 bits. A larger number than the depth
				// can index is ignored.
				uint32 used = Read32(header + 32);
				if (used != 0 && used < count)
					count = used;
			}
			size_t entrySize = headerSize == 12 ? 3 : 4;
			// A palette cut short by the pixel data or the end of the
			// file keeps only its whole entries.
			size_t limit = fSize;
			if (dataOffset > next && dataOffset < limit)
				limit = dataOffset;
			if (next > limit)
				return B_ILLEGAL_DATA;
			// With a 40-byte header and pixels at offset 118, the palette runs from 54 to 118 and
			// holds 64 / 4 = 16 entries, even if 256 were declared.
			size_t available = (limit - next) / entrySize;
			if (available < count)
				count = (uint32)available;
			if (count == 0)
				return B_ILLEGAL_DATA;
			for (uint32 i = 0; i < count; i++) {
				const uint8* entry = fData + next + i * entrySize;
				// The file stores blue, green, red.
				fInfo.palette[i][0] = entry[2];
				fInfo.palette[i][1] = entry[1];
				fInfo.palette[i][2] = entry[0];
			}
			fInfo.paletteCount = count;
		}

		// Guarantees at least one byte of pixel data, and that fSize - dataOffset can't wrap
		// around in the decoders.
		if (dataOffset < kFileHeaderSize + headerSize || dataOffset >= fSize)
			return B_ILLEGAL_DATA;
		fInfo.dataOffset = dataOffset;
		return B_OK;
	}

	// Writes one opaque pixel as blue, green, red, alpha. An index beyond a shortened palette
	// gives black instead of an unset entry.
	void _SetIndexed(uint8* pixel, uint32 index) const
	{
		if (index < fInfo.paletteCount) {
			pixel[0] = fInfo.palette[index][2];
			pixel[1] = fInfo.palette[index][1];
			pixel[2] = fInfo.palette[index][0];
		} else
			pixel[0] = pixel[1] = pixel[2] = 0;
		pixel[3] = 255;
	}

	// Files are normally stored bottom row first: with a height of 5, file row 0 is output row 4.
	uint32 _OutputRow(uint32 fileRow) const
	{
		return fInfo.topDown ? fileRow : (uint32)(fInfo.height - 1 - fileRow);
	}

	status_t _DecodeRows(ImageBuffer& image)
	{
		// Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which gives 12 bytes.
		// Their unpadded length is 9, so two such rows need at least 12 + 9 = 21 bytes.
		uint64 rowBytes = ((uint64)fInfo.width * fInfo.depth + 31) / 32 * 4;
		uint64 needed = rowBytes * (uint64)fInfo.height;
		// The last row may omit its padding; anything shorter is cut off.
		uint64 lastRow = ((uint64)fInfo.width * fInfo.depth + 7) / 8;
		if (needed - rowBytes + lastRow > fSize - fInfo.dataOffset)
			return B_ILLEGAL_DATA;

		bool anyAlpha = false;
		for (int64 fileRow = 0; fileRow < fInfo.height; fileRow++) {
			const uint8* in = fData + fInfo.dataOffset + fileRow * rowBytes;
			uint8* out = image.Row(_OutputRow((uint32)fileRow));
			for (int64 x = 0; x < fInfo.width; x++) {
				uint8* pixel = out + x * 4;
				switch (fInfo.depth) {
					case 1:
						// The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
						_SetIndexed(pixel, (in[x >> 3] >> (7 - (x & 7))) & 1);
						break;
					case 4:
						// Even pixels sit in the high half of the byte, odd ones in the low half.
						_SetIndexed(pixel,
							(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xf);
						break;
					case 8:
						_SetIndexed(pixel, in[x]);
						break;
					case 24:
						pixel[0] = in[x * 3];
						pixel[1] = in[x * 3 + 1];
						pixel[2] = in[x * 3 + 2];
						pixel[3] = 255;
						break;
					case 16:
					case 32:
					{
						uint32 value = fInfo.depth == 16
							? Read16(in + x * 2) : Read32(in + x * 4);
						pixel[0] = fInfo.blue.Extract(value, 0);
						pixel[1] = fInfo.green.Extract(value, 0);
						pixel[2] = fInfo.red.Extract(value, 0);
						pixel[3] = fInfo.alpha.Extract(value, 255);
						if (fInfo.alpha.maximum != 0 && pixel[3] != 0)
							anyAlpha = true;
						break;
					}
				}
			}
		}

		if (fInfo.alpha.maximum != 0) {
			// Many writers declare an alpha mask and leave it all zero;
			// such a picture is meant to be opaque.
			if (!anyAlpha) {
				for (size_t i = 3; i < image.pixels.size(); i += 4)
					image.pixels[i] = 255;
			} else
				image.hasAlpha = true;
		}
		return B_OK;
	}

	status_t _DecodeRLE(ImageBuffer& image)
	{
		// Pixels the runs skip stay transparent.
		const uint8* in = fData + fInfo.dataOffset;
		size_t size = fSize - fInfo.dataOffset;
		size_t at = 0;
		int64 x = 0;
		int64 fileRow = 0;
		bool four = fInfo.compression == kCompressionRLE4;
		bool skipped = false;

		// Writes a pixel if it falls inside the picture and moves on either way. Runs may
		// overshoot the row or the last line, and this test keeps them from writing outside the
		// image.
		auto put = [&](uint32 index) {
			if (x < fInfo.width && fileRow < fInfo.height)
				_SetIndexed(image.Row(_OutputRow((uint32)fileRow)) + x * 4, index);
			x++;
		};

		for (;;) {
			// "at" doesn't pass "size", so the subtraction can't wrap. Data that ends without an
			// end code is refused.
			if (size - at < 2)
				return B_ILLEGAL_DATA;
			uint8 count = in[at];
			uint8 value = in[at + 1];
			at += 2;
			if (count > 0) {
				// At four bits the two halves of the byte alternate: count 5 with 0x12 gives 1, 2,
				// 1, 2, 1.
				for (int i = 0; i < count; i++) {
					if (four)
						put((i & 1) ? (value & 0xf) : (value >> 4));
					else
						put(value);
				}
				continue;
			}
			if (value == 0) {
				// End of the row.
				if (x < fInfo.width)
					skipped = true;
				x = 0;
				fileRow++;
			} else if (value == 1) {
				break;
			} else if (value == 2) {
				if (size - at < 2)
					return B_ILLEGAL_DATA;
				// A jump moves right and on by whole rows from the current place; x is not reset.
				x += in[at];
				fileRow += in[at + 1];
				at += 2;
				skipped = true;
			} else {
				// A literal run of "value" pixels, padded to 16 bits.
				size_t bytes = four ? (value + 1) / 2 : value;
				// Five 4-bit pixels take 3 bytes, padded to 4. The check covers the padding too,
				// so "at" stays within the data.
				size_t padded = (bytes + 1) & ~(size_t)1;
				if (padded > size - at)
					return B_ILLEGAL_DATA;
				for (int i = 0; i < value; i++) {
					if (four) {
						uint8 byte = in[at + i / 2];
						put((i & 1) ? (byte & 0xf) : (byte >> 4));
					} else
						put(in[at + i]);
				}
				at += padded;
			}
			// Equal to the height is allowed, because a file may end its last row before giving
			// the end code.
			if (fileRow > fInfo.height)
				return B_ILLEGAL_DATA;
		}
		// An end code before the last pixel leaves the rest unwritten, which counts as skipped and
		// so turns alpha on.
		if (fileRow < fInfo.height - 1 || (fileRow == fInfo.height - 1 && x < fInfo.width))
			skipped = true;
		image.hasAlpha = skipped;
		return B_OK;
	}

	const uint8*	fData;
	size_t			fSize;
	BMPInfo			fInfo;
};

}


// A cheap test on the first 18 bytes: the letters and a plausible header size. It says nothing
// about whether the picture will decode.
bool
LooksLikeBMP(const uint8* data, size_t size)
{
	if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
		return false;
	uint32 headerSize = Read32(data + kFileHeaderSize);
	return headerSize == 12 || (headerSize >= 40 && headerSize <= 256);
}


status_t
DecodeBMP(const uint8* data, size_t size, ImageBuffer& image)
{
	// Cleared before the test, so a refusal doesn't leave an earlier picture in the caller's
	// buffer.
	image.Clear();
	if (!LooksLikeBMP(data, size))
		return B_NO_TRANSLATOR;
	BMPReader reader(data, size);
	return reader.Decode(image);
}

}
