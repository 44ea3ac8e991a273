// Pictures written by ImageMagick, read into bitmaps and compared pixel by
// pixel with what ImageMagick itself decodes.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <DataIO.h>
#include <Entry.h>
#include <TranslationUtils.h>

#include <TempRoot.h>

#include "TestImages.h"

#include <filesystem>
#include <memory>

namespace {

struct Fixture {
	const char*					name;	// file name; its extension picks the format
	std::vector<std::string>	options;	// convert options before the output
	bool						alpha;	// expected B_RGBA32
	int							tolerance;
};

// A busy source picture: a plasma with a transparent hole where asked.
const Fixture kFixtures[] = {
	{ "rgb.png", {}, false, 0 },
	{ "alpha.png", { "-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel" }, true, 0 },
	{ "palette.png", { "-type", "palette" }, false, 0 },
	{ "gray.png", { "-colorspace", "gray" }, false, 0 },
	{ "interlaced.png", { "-interlace", "PNG" }, false, 0 },
	// ImageMagick narrows 16-bit samples with a rounding of its own.
	{ "deep.png", { "-depth", "16" }, false, 1 },
	{ "photo.jpg", { "-quality", "90" }, false, 2 },
	{ "gray.jpg", { "-colorspace", "gray" }, false, 2 },
	{ "progressive.jpg", { "-interlace", "JPEG" }, false, 2 },
	{ "simple.gif", {}, false, 0 },
	{ "interlaced.gif", { "-interlace", "GIF" }, false, 0 },
	{ "transparent.gif", { "-alpha", "set", "-channel", "A", "-fx", "i<8?0:1", "+channel" }, true, 0 },
	{ "rgb.bmp", {}, false, 0 },
	{ "old.bmp", { "-define", "bmp:format=bmp3" }, false, 0 },
	{ "palette.bmp", { "-type", "palette" }, false, 0 },
	{ "rle.bmp", { "-type", "palette", "-compress", "RLE" }, false, 0 },
	{ "alpha.bmp", { "-alpha", "set", "-channel", "A", "-fx", "j/h", "+channel" }, true, 0 },
	// Five and six bits widen to eight with a rounding of ImageMagick's own.
	{ "rgb565.bmp", { "-define", "bmp:subtype=RGB565" }, false, 1 },
};


void
PrintTo(const Fixture& fixture, std::ostream* stream)
{
	*stream << fixture.name;
}


class ImageReadingTest : public ::testing::TestWithParam<Fixture> {
protected:
	void SetUp() override
	{
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/pictures"));
	}

	vxtest::TempRoot fRoot;
};

}


TEST_P(ImageReadingTest, MatchesImageMagick)
{
	const Fixture& fixture = GetParam();
	std::string platformPath = std::string("/boot/home/pictures/") + fixture.name;
	std::string hostPath = fRoot.HostPath(platformPath);
	// A busy picture of 8-bit samples, then the fixture's own options.
	std::vector<std::string> arguments = { "-size", "29x19", "-seed", "7",
		"plasma:fractal", "-depth", "8" };
	arguments.insert(arguments.end(), fixture.options.begin(),
		fixture.options.end());
	arguments.push_back(hostPath);
	ASSERT_TRUE(vxtest::Convert(arguments)) << "convert could not write "
		<< fixture.name;
	std::vector<uint8_t> expected = vxtest::ConvertToRGBA(hostPath);
	ASSERT_EQ(expected.size(), 29u * 19 * 4);

	// By path, by entry_ref and from memory: the same pixels each time.
	std::unique_ptr<BBitmap> byPath(BTranslationUtils::GetBitmap(platformPath.c_str()));
	ASSERT_NE(byPath, nullptr);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(platformPath.c_str(), &ref), B_OK);
	std::unique_ptr<BBitmap> byRef(BTranslationUtils::GetBitmap(&ref));
	ASSERT_NE(byRef, nullptr);
	std::vector<uint8_t> bytes = vxtest::ReadHostFile(hostPath);
	BMemoryIO memory(bytes.data(), bytes.size());
	std::unique_ptr<BBitmap> fromMemory(BTranslationUtils::GetBitmap(&memory));
	ASSERT_NE(fromMemory, nullptr);

	for (BBitmap* bitmap : { byPath.get(), byRef.get(), fromMemory.get() }) {
		EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 28, 18));
		EXPECT_EQ(bitmap->ColorSpace(), fixture.alpha ? B_RGBA32 : B_RGB32);
		std::vector<uint8_t> actual = vxtest::BitmapRGBA(bitmap);
		ASSERT_EQ(actual.size(), expected.size());
		int worst = 0;
		size_t worstAt = 0;
		for (size_t i = 0; i < actual.size(); i++) {
			int difference = abs((int)actual[i] - (int)expected[i]);
			if (difference > worst) {
				worst = difference;
				worstAt = i;
			}
		}
		EXPECT_LE(worst, fixture.tolerance) << fixture.name << ": byte "
			<< worstAt << " is " << (int)actual[worstAt] << ", expected "
			<< (int)expected[worstAt];
	}
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageReadingTest,
	::testing::ValuesIn(kFixtures),
	[](const ::testing::TestParamInfo<Fixture>& info) {
		std::string name = info.param.name;
		for (char& c : name) {
			if (!isalnum((unsigned char)c))
				c = '_';
		}
		return name;
	});


TEST(ImageReading, MissingFilesAndNonImagesGiveNull)
{
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/home"));
	vxtest::WriteHostFile(root.HostPath("/boot/home/notes.txt"),
		{ 'h', 'e', 'l', 'l', 'o', '\n' });
	EXPECT_EQ(BTranslationUtils::GetBitmap("/boot/home/nothing-here.png"), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmapFile("/boot/home/notes.txt"), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmap("/boot/home"), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmap((BPositionIO*)NULL), nullptr);
	BMemoryIO empty("", 0);
	EXPECT_EQ(BTranslationUtils::GetBitmap(&empty), nullptr);
}


// Every prefix of a good file is a damaged file: none may give a bitmap,
// and none may crash (the sanitizers watch the reads).
TEST(ImageReading, TruncatedFilesGiveNull)
{
	vxtest::TempRoot root;
	std::string folder = root.HostPath("/boot/home");
	std::filesystem::create_directories(folder);
	for (const char* name : { "cut.png", "cut.jpg", "cut.gif", "cut.bmp" }) {
		std::string path = folder + "/" + name;
		std::vector<std::string> arguments = { "-size", "16x12", "-seed", "3",
			"plasma:fractal" };
		if (std::string(name) == "cut.bmp")
			arguments.insert(arguments.end(), { "-type", "palette", "-compress", "RLE" });
		arguments.push_back(path);
		ASSERT_TRUE(vxtest::Convert(arguments));
		std::vector<uint8_t> whole = vxtest::ReadHostFile(path);
		ASSERT_GT(whole.size(), 40u);
		for (size_t length = 0; length < whole.size(); length++) {
			BMemoryIO stream(whole.data(), length);
			std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(&stream));
			EXPECT_EQ(bitmap, nullptr) << name << " cut to " << length;
		}
		BMemoryIO stream(whole.data(), whole.size());
		std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(&stream));
		EXPECT_NE(bitmap, nullptr) << name;
	}
}
