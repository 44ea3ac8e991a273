// Bitmaps written as PNG the way the system's file helper does it (a
// private roster, the translator found by its MIME type), then read back by
// ImageMagick.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <GraphicsDefs.h>
#include <NodeInfo.h>
#include <TranslatorRoster.h>

#include <TempRoot.h>

#include "TestImages.h"

#include <string.h>

#include <filesystem>
#include <memory>

namespace {

// Writes the bitmap to the file as PNG; the status of the translation.
status_t
SaveAsPNG(BFile* file, BBitmap* bitmap)
{
	// A roster of its own holds just the translators added here, so the result does not depend on
	// what the default roster contains.
	BTranslatorRoster roster;
	// The results of both calls are ignored: one usable path is enough, and if neither works the
	// search below ends in B_NO_TRANSLATOR.
	roster.AddTranslators("/boot/beos/system/add-ons/Translators/PNGTranslator");
	roster.AddTranslators("/boot/home/config/add-ons/Translators/PNGTranslator");
	translator_id* ids = NULL;
	int32 count = 0;
	status_t status = roster.GetAllTranslators(&ids, &count);
	if (status != B_OK)
		return status;
	// The caller owns the id array; the owner frees it on every return below.
	std::unique_ptr<translator_id[]> owner(ids);

	translator_id png = 0;
	uint32 pngType = 0;
	// A pngType of 0 means "not found yet" and also ends the outer loop, since the break inside
	// only leaves the inner one.
	for (int32 i = 0; i < count && pngType == 0; i++) {
		const translation_format* formats;
		int32 formatCount;
		if (roster.GetInputFormats(ids[i], &formats, &formatCount) != B_OK)
			continue;
		for (int32 j = 0; j < formatCount; j++) {
			// Translators may use the older experimental name or the registered one, so both are
			// accepted.
			if (strcmp(formats[j].MIME, "image/x-png") == 0
				|| strcmp(formats[j].MIME, "image/png") == 0) {
				png = ids[i];
				pngType = formats[j].type;
				break;
			}
		}
	}
	if (pngType == 0)
		return B_NO_TRANSLATOR;

	const translation_format* outputs;
	int32 outputCount;
	// The file's type comes from the output format with the same type code, since its MIME string
	// may differ from the one matched among the inputs.
	if (roster.GetOutputFormats(png, &outputs, &outputCount) == B_OK) {
		for (int32 i = 0; i < outputCount; i++) {
			if (outputs[i].type == pngType) {
				BNodeInfo(file).SetType(outputs[i].MIME);
				break;
			}
		}
	}
	BBitmapStream stream(bitmap);
	status = roster.Translate(png, &stream, NULL, file, pngType);
	BBitmap* back = NULL;
	// The stream deletes a bitmap it still holds when it goes away. The bitmap belongs to the
	// caller, so it is taken back whether or not the translation worked.
	stream.DetachBitmap(&back);
	return status;
}


struct WriteCase {
	const char*	name;
	color_space	space;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of WriteCase.
// Failures then show the name instead of raw bytes.
void
PrintTo(const WriteCase& writeCase, std::ostream* stream)
{
	*stream << writeCase.name;
}


class PngWritingTest : public ::testing::TestWithParam<WriteCase> {
};

}


TEST_P(PngWritingTest, ReadsBackIdentically)
{
	const WriteCase& writeCase = GetParam();
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/home"));

	// A B_CMAP8 row of 21 bytes is no multiple of four, so row padding comes into play. Unequal
	// sides reveal swapped axes.
	const int width = 21;
	const int height = 13;
	BBitmap bitmap(BRect(0, 0, width - 1, height - 1), writeCase.space);
	ASSERT_EQ(bitmap.InitCheck(), B_OK);
	const color_map* map = system_colors();
	std::vector<uint8_t> expected;
	for (int y = 0; y < height; y++) {
		uint8_t* row = (uint8_t*)bitmap.Bits() + y * bitmap.BytesPerRow();
		for (int x = 0; x < width; x++) {
			uint8_t red = x * 12, green = y * 19, blue = (x * y) & 0xff;
			// Falls from 255 at the first pixel to 7 where x + y is 31. At the last corner, 255 -
			// 32 * 8 is -1, which wraps to 255.
			uint8_t alpha = (uint8_t)(255 - (x + y) * 8);
			if (writeCase.space == B_CMAP8) {
				uint8_t index = (uint8_t)((x * 13 + y * 7) % 256);
				if (x == y)
					index = B_TRANSPARENT_MAGIC_CMAP8;
				row[x] = index;
				rgb_color color = map->color_list[index];
				// Tests the index and not the diagonal, because the formula reaches 255 by itself
				// too: at x 18, y 3 it gives 234 + 21.
				expected.insert(expected.end(), { color.red, color.green,
					color.blue, (uint8_t)(index == 255 ? 0 : 255) });
				continue;
			}
			// Both 32-bit spaces store blue first, while the expected bytes run red, green, blue,
			// alpha. B_RGB32 gets the varying fourth byte as well, which must be ignored and read
			// back as opaque.
			row[x * 4] = blue;
			row[x * 4 + 1] = green;
			row[x * 4 + 2] = red;
			row[x * 4 + 3] = alpha;
			expected.insert(expected.end(), { red, green, blue,
				writeCase.space == B_RGBA32 ? alpha : (uint8_t)255 });
		}
	}

	BFile file("/boot/home/picture.png", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	ASSERT_EQ(SaveAsPNG(&file, &bitmap), B_OK);
	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(BNodeInfo(&file).GetType(type), B_OK);
	EXPECT_STREQ(type, "image/png");
	// Closes the file before another program reads it.
	file.Unset();

	std::vector<uint8_t> actual = vxtest::ConvertToRGBA(
		root.HostPath("/boot/home/picture.png"));
	ASSERT_EQ(actual.size(), expected.size());
	for (size_t i = 0; i < actual.size(); i++)
		ASSERT_EQ(actual[i], expected[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Spaces, PngWritingTest,
	::testing::Values(WriteCase{ "RGBA32", B_RGBA32 }, WriteCase{ "RGB32", B_RGB32 },
		WriteCase{ "CMAP8", B_CMAP8 }),
	[](const ::testing::TestParamInfo<WriteCase>& info) {
		return std::string(info.param.name);
	});


TEST(PngWriting, RefusesSpacesItCannotWrite)
{
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/home"));
	BBitmap bitmap(BRect(0, 0, 3, 3), B_GRAY8);
	ASSERT_EQ(bitmap.InitCheck(), B_OK);
	BFile file("/boot/home/gray.png", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	EXPECT_NE(SaveAsPNG(&file, &bitmap), B_OK);
	off_t size = -1;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	// The refusal has to come before any output, so that no half-written picture is left behind.
	EXPECT_EQ(size, 0);
}
