// The resources the build links into this test program (see
// CMakeLists.txt): a picture, raw data and strings.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <ResourceStrings.h>
#include <Resources.h>
#include <String.h>
#include <TranslationUtils.h>

#include <private/AppResources.h>

#include <TempRoot.h>

#include "TestImages.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

// Loads one linked picture in two ways, by type and name and by name alone, and checks both
// against the pattern pixel by pixel. The bitmaps belong to the caller. A resource is only found
// if type and name both match, and data that no translator can read gives a null pointer like a
// missing name does.
TEST(Resources, NamedPictureLoadsAsBitmap)
{
	std::unique_ptr<BBitmap> byType(BTranslationUtils::GetBitmap('PNG ',
		"pattern.png"));
	ASSERT_NE(byType, nullptr);
	vxtest::TempRoot root;
	// No file of that name in the root: the resource is found by name.
	std::unique_ptr<BBitmap> byName(BTranslationUtils::GetBitmap("pattern.png"));
	ASSERT_NE(byName, nullptr);
	for (BBitmap* bitmap : { byType.get(), byName.get() }) {
		ASSERT_EQ(bitmap->Bounds(), BRect(0, 0, kPatternWidth - 1, kPatternHeight - 1));
		EXPECT_EQ(bitmap->ColorSpace(), B_RGBA32);
		std::vector<uint8_t> pixels = vxtest::BitmapRGBA(bitmap);
		for (int y = 0; y < kPatternHeight; y++) {
			for (int x = 0; x < kPatternWidth; x++) {
				uint8_t expected[4];
				PatternPixel(x, y, expected);
				EXPECT_EQ(memcmp(pixels.data() + (y * kPatternWidth + x) * 4,
					expected, 4), 0) << x << "," << y;
			}
		}
	}
	EXPECT_EQ(BTranslationUtils::GetBitmap('PNG ', "missing.png"), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmap('JPEG', "pattern.png"), nullptr);
	// Raw data is found, but it is no picture.
	EXPECT_EQ(BTranslationUtils::GetBitmap('RAWT', "settings"), nullptr);
}


TEST(Resources, TypedDataByIdAndName)
{
	BResources* resources = BPrivate::ApplicationResources();
	ASSERT_EQ(resources->InitCheck(), B_OK);
	// The zero in the middle would end a string after three characters, so the full 12 bytes come
	// back only if the stored length is used.
	static const uint8_t kRaw[] = { 'r', 'a', 'w', 0, 'b', 'y', 't', 'e', 's', 1, 2, 3 };

	size_t size = 0;
	const void* byId = resources->LoadResource('RAWT', 42, &size);
	ASSERT_NE(byId, nullptr);
	ASSERT_EQ(size, sizeof(kRaw));
	EXPECT_EQ(memcmp(byId, kRaw, size), 0);
	// Looking up by name gives the very pointer found by id: both lead to one copy that the
	// resources object keeps, and which is not freed here.
	EXPECT_EQ(resources->LoadResource('RAWT', "settings", &size), byId);
	EXPECT_TRUE(resources->HasResource('RAWT', 42));
	EXPECT_TRUE(resources->HasResource('PNG ', "pattern.png"));
	EXPECT_FALSE(resources->HasResource('RAWT', 43));
	EXPECT_FALSE(resources->HasResource('CSTR', "settings"));
	EXPECT_EQ(resources->LoadResource('RAWT', "nothing", &size), nullptr);

	const char* name = NULL;
	int32 id = 0;
	// The cast picks the overload that takes an index; a bare 0 could also be converted to a
	// pointer.
	ASSERT_TRUE(resources->GetResourceInfo('RAWT', (int32)0, &id, &name, &size));
	EXPECT_EQ(id, 42);
	EXPECT_STREQ(name, "settings");
	type_code type = 0;
	// Works backwards from the data pointer, which must be one that LoadResource gave out.
	ASSERT_TRUE(resources->GetResourceInfo(byId, &type, &id, &size, &name));
	EXPECT_EQ(type, (type_code)'RAWT');

	int32 count = 0;
	// Indexes run from 0 without gaps across all types, so the first failure marks the end.
	while (resources->GetResourceInfo(count, &type, &id, &name, &size))
		count++;
	EXPECT_EQ(count, 5);	// the picture, the data, three strings
}


TEST(Resources, StringsById)
{
	BResourceStrings strings;
	ASSERT_EQ(strings.InitCheck(), B_OK);
	EXPECT_STREQ(strings.FindString(1001), "Hello, world");
	EXPECT_STREQ(strings.FindString(1002), "Two\tcolumns\nand two lines");
	EXPECT_STREQ(strings.FindString(1031), "Last");
	EXPECT_EQ(strings.FindString(1003), nullptr);
	// NewString makes a copy that the caller must delete, while FindString above gives out a plain
	// pointer.
	std::unique_ptr<BString> copy(strings.NewString(1031));
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy->String(), "Last");
	EXPECT_EQ(strings.NewString(5), nullptr);
}


// Program files cut short or damaged give an error and no resources,
// never a crash.
TEST(Resources, DamagedProgramFiles)
{
	std::vector<uint8_t> program = vxtest::ReadHostFile("/proc/self/exe");
	// Keeps the cut lengths below distinct and within the program.
	ASSERT_GT(program.size(), 4096u);
	vxtest::TempRoot root;
	std::string path = root.Path() + "/program";

	// The same object is used for every load. It starts out filled, so finding nothing after a
	// failed load shows that the old resources were dropped.
	BResources resources;
	ASSERT_EQ(BPrivate::LoadProgramResources("/proc/self/exe", resources), B_OK);
	EXPECT_TRUE(resources.HasResource('RAWT', 42));

	// An empty file, a cut inside the identification bytes of the ELF header, one right after a
	// 64-bit ELF header, one halfway, and a file that lacks only its last byte.
	for (size_t length : { (size_t)0, (size_t)10, (size_t)64, program.size() / 2,
			program.size() - 1 }) {
		vxtest::WriteHostFile(path, std::vector<uint8_t>(program.begin(),
			program.begin() + length));
		EXPECT_NE(BPrivate::LoadProgramResources(path.c_str(), resources), B_OK)
			<< length;
		EXPECT_FALSE(resources.HasResource('RAWT', 42));
	}

	// Scribbling over the resource blob's record table (the blob lies after
	// everything loaded, so after any other "VXRS" in the program).
	std::vector<uint8_t> damaged = program;
	auto at = std::find_end(damaged.begin(), damaged.end(), "VXRS", "VXRS" + 4);
	ASSERT_NE(at, damaged.end());
	// The first eight bytes, marker included, stay as they were, so the damage is confined to what
	// follows them.
	for (int i = 8; i < 64; i++)
		*(at + i) = 0xff;
	vxtest::WriteHostFile(path, damaged);
	EXPECT_NE(BPrivate::LoadProgramResources(path.c_str(), resources), B_OK);

	// A program without resources has none, which is no error.
	EXPECT_EQ(BPrivate::LoadProgramResources("/bin/true", resources), B_OK);
	// The outputs are all NULL since only the answer counts: not even a first resource exists.
	EXPECT_FALSE(resources.GetResourceInfo(0, NULL, NULL, NULL, NULL));
}


TEST(Resources, PackerRefusesDuplicates)
{
	vxtest::TempRoot root;
	std::string a = root.Path() + "/a.txt";
	vxtest::WriteHostFile(a, { 'x' });
	std::string packer = vxtest::BuildBinDir() + "/vxrespack";
	std::string out = root.Path() + "/out.rsrc";
	// Packing the same file twice is fine as long as the names differ. The calls below must fail
	// on a repeated name, on a repeated type and id despite different names, and on an input that
	// does not exist.
	EXPECT_EQ(vxtest::RunProgram({ packer, out, "one=" + a, "two=" + a }), 0);
	EXPECT_NE(vxtest::RunProgram({ packer, out, "same=" + a, "same=" + a }), 0);
	EXPECT_NE(vxtest::RunProgram({ packer, out, "RAWT:7:a=" + a, "RAWT:7:b=" + a }), 0);
	EXPECT_NE(vxtest::RunProgram({ packer, out, root.Path() + "/missing" }), 0);
}
