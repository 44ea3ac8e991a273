// The translator roster and the bitmap stream.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <TranslationUtils.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>

#include <TempRoot.h>

#include "BitsHeader.h"
#include "TestImages.h"

#include <string.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

// Collects names into a set, so the order of the ids does not matter and equal names count once.
// It uses EXPECT checks because the ASSERT ones need a function that returns nothing.
std::set<std::string>
TranslatorNames(BTranslatorRoster& roster)
{
	translator_id* ids = NULL;
	int32 count = 0;
	EXPECT_EQ(roster.GetAllTranslators(&ids, &count), B_OK);
	std::set<std::string> names;
	for (int32 i = 0; i < count; i++) {
		const char* name = NULL;
		const char* info = NULL;
		int32 version = 0;
		EXPECT_EQ(roster.GetTranslatorInfo(ids[i], &name, &info, &version), B_OK);
		names.insert(name);
	}
	// GetAllTranslators leaves the array to its caller; the name strings were copied into the set
	// before.
	delete[] ids;
	return names;
}

}


TEST(TranslatorRoster, AddOnPathsNameTheBuiltIns)
{
	BTranslatorRoster roster;
	EXPECT_TRUE(TranslatorNames(roster).empty());

	EXPECT_EQ(roster.AddTranslators(
		"/boot/beos/system/add-ons/Translators/PNGTranslator"), B_OK);
	// The doubled and the trailing slash must not matter. It names the same translator as the path
	// before, so the set still has a single entry.
	EXPECT_EQ(roster.AddTranslators(
		"/boot/home/config/add-ons/Translators//PNGTranslator/"), B_OK);
	EXPECT_EQ(TranslatorNames(roster), std::set<std::string>{ "PNG Images" });

	// Nothing is taken from anywhere else, nor by climbing out of the
	// add-on folders.
	for (const char* path : { "/boot/home/Desktop/PNGTranslator",
			"/boot/home/config/add-ons/Translators/evil",
			"/boot/home/config/add-ons/Translators/../../../Desktop/PNGTranslator",
			"PNGTranslator", "" }) {
		EXPECT_NE(roster.AddTranslators(path), B_OK) << path;
	}
	EXPECT_EQ(TranslatorNames(roster).size(), 1u);

	// A list separated by colons. The folder that does not exist is passed over without an error,
	// and a whole translator folder adds everything built in.
	EXPECT_EQ(roster.AddTranslators("/boot/home/nowhere:/system/add-ons/Translators"), B_OK);
	EXPECT_EQ(TranslatorNames(roster).size(), 5u);
	EXPECT_EQ(TranslatorNames(*BTranslatorRoster::Default()),
		TranslatorNames(roster));
}


TEST(TranslatorRoster, IdentifyLeavesTheStreamWhereItWas)
{
	vxtest::TempRoot root;
	std::string path = root.HostPath("/boot/home/p.jpg");
	std::filesystem::create_directories(root.HostPath("/boot/home"));
	ASSERT_TRUE(vxtest::Convert({ "-size", "8x8", "xc:red", path }));
	std::vector<uint8_t> data = vxtest::ReadHostFile(path);
	// Bytes in front of the picture: identification starts at the position.
	std::vector<uint8_t> padded(5, 'x');
	padded.insert(padded.end(), data.begin(), data.end());
	BMemoryIO stream(padded.data(), padded.size());
	// Position 5 is the first byte of the JPEG data. Every call below must find the picture there,
	// so each has to put the position back.
	ASSERT_EQ(stream.Seek(5, SEEK_SET), 5);

	BTranslatorRoster* roster = BTranslatorRoster::Default();
	translator_info info;
	ASSERT_EQ(roster->Identify(&stream, NULL, &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_JPEG_FORMAT);
	EXPECT_EQ(info.group, (uint32)B_TRANSLATOR_BITMAP);
	EXPECT_STREQ(info.MIME, "image/jpeg");
	EXPECT_EQ(stream.Position(), 5);

	// The picture is known, but no single translator turns JPEG into PNG. The roster does not
	// chain two of them through the bitmap format.
	EXPECT_EQ(roster->Identify(&stream, NULL, &info, 0, NULL, B_PNG_FORMAT),
		B_NO_TRANSLATOR);
	BMallocIO output;
	// Without an info the roster identifies the picture itself, and it must restore the position
	// on this failure too.
	EXPECT_EQ(roster->Translate(&stream, NULL, NULL, &output, B_PNG_FORMAT),
		B_NO_TRANSLATOR);
	EXPECT_EQ(stream.Position(), 5);

	ASSERT_EQ(roster->Translate(&stream, &info, NULL, &output,
		B_TRANSLATOR_BITMAP), B_OK);
	// A header of 32 bytes and 8 rows of 32 bytes, 288 in all. The exact length also shows that
	// the refused translation wrote nothing to the output.
	ASSERT_EQ(output.BufferLength(), 32u + 8 * 8 * 4);
	TranslatorBitmap header;
	BPrivate::DecodeBitsHeader((const uint8*)output.Buffer(), header);
	EXPECT_EQ(header.magic, (uint32)B_TRANSLATOR_BITMAP);
	EXPECT_EQ(header.bounds, BRect(0, 0, 7, 7));
	EXPECT_EQ(header.rowBytes, 32u);
	EXPECT_EQ(header.colors, B_RGB32);
	const uint8* first = (const uint8*)output.Buffer() + 32;
	// JPEG is lossy, so pure red may be off by two. The bytes are blue, green, red.
	EXPECT_LE(first[0], 2);
	EXPECT_LE(first[1], 2);
	EXPECT_GE(first[2], 253);
}


TEST(BitmapStream, ReadsAsHeaderAndBits)
{
	// Has to be on the heap, because the stream owns the bitmap until it is detached.
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 2, 1), B_CMAP8);
	ASSERT_EQ(bitmap->InitCheck(), B_OK);
	memset(bitmap->Bits(), 7, bitmap->BitsLength());
	BBitmapStream stream(bitmap);
	EXPECT_EQ(stream.Size(), 32 + bitmap->BitsLength());

	uint8 bytes[32];
	ASSERT_EQ(stream.ReadAt(0, bytes, sizeof(bytes)), 32);
	// Big-endian, field by field.
	EXPECT_EQ(memcmp(bytes, "bits", 4), 0);
	const uint8 right[4] = { 0x40, 0x00, 0x00, 0x00 };	// 2.0f
	// The right edge follows the magic, left and top, four bytes each, so it starts at 12. The row
	// length fills bytes 20 to 23 and the colour space 24 to 27; their last bytes hold the lowest
	// part.
	EXPECT_EQ(memcmp(bytes + 12, right, 4), 0);
	EXPECT_EQ(bytes[23], (uint8)bitmap->BytesPerRow());
	EXPECT_EQ(bytes[27], (uint8)B_CMAP8);

	BBitmap* detached = NULL;
	ASSERT_EQ(stream.DetachBitmap(&detached), B_OK);
	EXPECT_EQ(detached, bitmap);
	// The bitmap can be taken only once. From then on the caller has to delete it.
	EXPECT_EQ(stream.DetachBitmap(&detached), B_ERROR);
	delete detached;
}


TEST(BitmapStream, WritingMakesABitmapWithTheWritersRows)
{
	// A B_CMAP8 picture 5 pixels wide, rows unpadded in the stream while
	// the bitmap pads them to 8 bytes; the header arrives in pieces.
	TranslatorBitmap header;
	header.magic = B_TRANSLATOR_BITMAP;
	header.bounds.Set(0, 0, 4, 2);
	header.rowBytes = 5;
	header.colors = B_CMAP8;
	header.dataSize = 15;
	uint8 bytes[32 + 15];
	BPrivate::EncodeBitsHeader(header, bytes);
	for (int i = 0; i < 15; i++)
		bytes[32 + i] = (uint8)(i + 1);

	BBitmapStream stream;
	// The first piece ends inside the header. The second brings its other 22 bytes and 8 pixels,
	// stopping in the middle of the second row, and the third brings the last 7 of the 15.
	ASSERT_EQ(stream.Write(bytes, 10), 10);
	ASSERT_EQ(stream.Write(bytes + 10, 30), 30);
	ASSERT_EQ(stream.Write(bytes + 40, 7), 7);
	BBitmap* bitmap = NULL;
	ASSERT_EQ(stream.DetachBitmap(&bitmap), B_OK);
	std::unique_ptr<BBitmap> owner(bitmap);
	EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 4, 2));
	ASSERT_EQ(bitmap->ColorSpace(), B_CMAP8);
	for (int y = 0; y < 3; y++) {
		const uint8* row = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
		for (int x = 0; x < 5; x++)
			EXPECT_EQ(row[x], y * 5 + x + 1);
	}
}


TEST(BitmapStream, RefusesBadHeaders)
{
	struct Case {
		const char*	name;
		float		right, bottom;
		uint32		rowBytes;
		uint32		colors;
	};
	// Each case breaks one rule. "Too wide for rows", for example, has 10 pixels of 4 bytes, which
	// need 40 bytes where the header gives 8. The row length of "huge" does match its width, so
	// only the size is out of bounds.
	const Case cases[] = {
		{ "inverted bounds", -3, 4, 16, B_RGB32 },
		{ "huge", 1e8f, 1e8f, 400000000, B_RGB32 },
		{ "too wide for rows", 9, 1, 8, B_RGB32 },
		{ "unknown space", 3, 3, 16, 0x7777 },
		{ "fractional", 3.5f, 3, 16, B_RGB32 },
	};
	for (const Case& c : cases) {
		TranslatorBitmap header;
		header.magic = B_TRANSLATOR_BITMAP;
		header.bounds.Set(0, 0, c.right, c.bottom);
		header.rowBytes = c.rowBytes;
		header.colors = (color_space)c.colors;
		header.dataSize = 0xffffffff;
		uint8 bytes[32];
		BPrivate::EncodeBitsHeader(header, bytes);
		BBitmapStream stream;
		// The header alone is enough for the refusal: the write that completes it fails, before
		// any pixels arrive, and leaves no bitmap to detach.
		EXPECT_LT(stream.Write(bytes, sizeof(bytes)), 0) << c.name;
		BBitmap* bitmap = NULL;
		EXPECT_NE(stream.DetachBitmap(&bitmap), B_OK) << c.name;

		BMemoryIO memory(bytes, sizeof(bytes));
		// The same header read as a picture from memory must end in a null pointer as well.
		EXPECT_EQ(BTranslationUtils::GetBitmap(&memory), nullptr) << c.name;
	}
}
