// Pictures written by ImageMagick, read into bitmaps and compared pixel by
// pixel with what ImageMagick itself decodes.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <Entry.h>
#include <TranslationUtils.h>
#include <TranslatorRoster.h>

#include <TempRoot.h>

#include "TestImages.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

	// A reader that can decode into the bitmap it hands over; written as a
	// bits stream to any other destination, then made a bitmap from that,
	// the picture must come out the same to the byte.
	BMemoryIO again(bytes.data(), bytes.size());
	BMallocIO bits;
	ASSERT_EQ(BTranslatorRoster::Default()->Translate(&again, NULL, NULL,
		&bits, B_TRANSLATOR_BITMAP), B_OK);
	BBitmapStream written;
	ASSERT_EQ(written.Write(bits.Buffer(), bits.BufferLength()),
		(ssize_t)bits.BufferLength());
	BBitmap* detached = NULL;
	ASSERT_EQ(written.DetachBitmap(&detached), B_OK);
	std::unique_ptr<BBitmap> throughBits(detached);
	ASSERT_EQ(throughBits->ColorSpace(), fromMemory->ColorSpace());
	ASSERT_EQ(throughBits->Bounds(), fromMemory->Bounds());
	ASSERT_EQ(throughBits->BytesPerRow(), fromMemory->BytesPerRow());
	ASSERT_EQ(throughBits->BitsLength(), fromMemory->BitsLength());
	EXPECT_EQ(memcmp(throughBits->Bits(), fromMemory->Bits(),
		fromMemory->BitsLength()), 0);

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


// A chunk that claims more bytes than the file holds is refused before any
// memory is set aside for it: a few hundred bytes must not cost gigabytes.
// Read in a child of its own, whose peak memory is its own.
TEST(ImageReading, ChunkLongerThanTheFileCostsNoMemory)
{
	vxtest::TempRoot root;
	std::string folder = root.HostPath("/boot/home");
	std::filesystem::create_directories(folder);
	std::string path = folder + "/small.png";
	ASSERT_TRUE(vxtest::Convert({ "-size", "12x9", "-seed", "5",
		"plasma:fractal", path }));
	std::vector<uint8_t> whole = vxtest::ReadHostFile(path);
	// After the signature and the header chunk: a text chunk of about
	// 1.8 GB, of which only a few bytes are there.
	const uint8_t chunk[] = { 0x6e, 0xde, 0x00, 0x25, 't', 'E', 'X', 't',
		'd', 'a', 't', 'e', 0 };
	std::vector<uint8_t> damaged(whole.begin(), whole.begin() + 33);
	damaged.insert(damaged.end(), chunk, chunk + sizeof(chunk));
	damaged.insert(damaged.end(), whole.begin() + 33, whole.end());

	fflush(NULL);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		struct rusage before;
		getrusage(RUSAGE_SELF, &before);
		BMemoryIO stream(damaged.data(), damaged.size());
		BBitmap* bitmap = BTranslationUtils::GetBitmap(&stream);
		struct rusage after;
		getrusage(RUSAGE_SELF, &after);
		// Kilobytes.
		bool bounded = after.ru_maxrss - before.ru_maxrss < 256 * 1024;
		_exit(bitmap == nullptr && bounded ? 0 : 1);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

	// The file as it was still reads.
	BMemoryIO stream(whole.data(), whole.size());
	std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(&stream));
	EXPECT_NE(bitmap, nullptr);
}


// A bitmap stream that already holds a bitmap is written to as before
// (its header, then the pixels): the picture is not decoded beside it.
TEST(ImageReading, BitmapStreamInUseIsWrittenTo)
{
	vxtest::TempRoot root;
	std::string path = root.HostPath("/boot/home/picture.png");
	std::filesystem::create_directories(root.HostPath("/boot/home"));
	ASSERT_TRUE(vxtest::Convert({ "-size", "13x9", "-seed", "5",
		"plasma:fractal", "-depth", "8", path }));
	std::vector<uint8_t> bytes = vxtest::ReadHostFile(path);
	BMemoryIO memory(bytes.data(), bytes.size());
	std::unique_ptr<BBitmap> expected(BTranslationUtils::GetBitmap(&memory));
	ASSERT_NE(expected, nullptr);

	BBitmapStream stream(new BBitmap(BRect(0, 0, 2, 2), B_RGBA32));
	BMemoryIO source(bytes.data(), bytes.size());
	ASSERT_EQ(BTranslatorRoster::Default()->Translate(&source, NULL, NULL,
		&stream, B_TRANSLATOR_BITMAP), B_OK);
	BBitmap* detached = NULL;
	ASSERT_EQ(stream.DetachBitmap(&detached), B_OK);
	std::unique_ptr<BBitmap> result(detached);
	EXPECT_EQ(result->Bounds(), expected->Bounds());
	EXPECT_EQ(result->ColorSpace(), expected->ColorSpace());
	ASSERT_EQ(result->BitsLength(), expected->BitsLength());
	EXPECT_EQ(memcmp(result->Bits(), expected->Bits(),
		expected->BitsLength()), 0);
}
