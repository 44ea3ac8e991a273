// Icons in node attributes: the exact bytes written, reading them back,
// the legacy fallback and hostile attribute data.
#include <Icon.h>
#include <IconLoader.h>
#include <RealIcon.h>

#include "IconTestSupport.h"

#include <Directory.h>
#include <File.h>
#include <Screen.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>

using namespace pictortest;
using BPrivate::Bitmap8RealIcon;
using BPrivate::BitmapRealIcon;
using BPrivate::LinkRealIcon;

namespace {

class IconAttributes : public ::testing::Test {
protected:
	// Runs before each test. A failed ASSERT here keeps the test body from running on a file that
	// is not open.
	void SetUp()
	{
		fFile.SetTo("/boot/home/icon", B_READ_WRITE | B_CREATE_FILE);
		ASSERT_EQ(B_OK, fFile.InitCheck());
	}

	// For attributes that must exist: a missing one is recorded as a failure under its name, but
	// the test goes on with whatever data was read. The type is passed on for callers that want to
	// check it.
	std::vector<uint8> Attr(const char* name, type_code* type = NULL)
	{
		std::vector<uint8> data;
		EXPECT_TRUE(ReadAttr(fFile, name, type, &data)) << name;
		return data;
	}

	// Asks only for the attribute's info, so an absent attribute is an answer and not a test
	// failure, unlike with Attr().
	bool HasAttr(const char* name)
	{
		attr_info info;
		return fFile.GetAttrInfo(name, &info) == B_OK;
	}

	// Builds a new icon from the attributes of fFile, so the checks see what was stored and not
	// the state of the icon that wrote it. Leaving out both names selects "BEOS" and "STD_ICON",
	// as the attribute names in these tests show.
	std::unique_ptr<BIcon> Read(const char* prefix = NULL,
		const char* name = NULL)
	{
		return std::make_unique<BIcon>(fFile, prefix, name);
	}

	// The raw pixels of a square pattern picture.
	static std::vector<uint8> Pixels(BBitmap* bitmap)
	{
		// Copies all of BitsLength(), any row padding included, so two pictures compare equal only
		// if their row layout agrees too.
		const uint8* bits = (const uint8*)bitmap->Bits();
		return std::vector<uint8>(bits, bits + bitmap->BitsLength());
	}

	// Declared before fFile, so the root exists before the file is opened and is torn down only
	// after the file is closed.
	vxtest::TempRoot fRoot;
	BFile fFile;
};

}	// namespace


TEST_F(IconAttributes, RecordsAndAttributesByteForByte)
{
	// Slot 0 asks for raw storage and slot 5 for packed storage through the last constructor
	// argument, so one write covers both formats.
	BIcon icon;
	auto small = MakeBitmap(16, 16);
	FillPattern(small.get(), 1);
	auto large = MakeBitmap(128, 128);
	FillSolid(large.get(), 9, 8, 7, 255);
	icon.Map()->SetById(0, new BitmapRealIcon(&icon, small.get(), false));
	icon.Map()->SetById(5, new BitmapRealIcon(&icon, large.get(), true));
	ASSERT_EQ(B_OK, icon.WriteTo(fFile, NULL, NULL));

	type_code type;
	// After the four magic bytes comes one seven-byte record per used slot: slot, kind 'B', packed
	// flag and the size in four little-endian bytes. Two records make 4 + 7 + 7 = 18 bytes, and
	// empty slots leave no trace.
	EXPECT_EQ(Concat({ { 'I', 'D', 'X', 'Z' },
		{ 0, 'B', 0 }, LE32(16),
		{ 5, 'B', 1 }, LE32(128) }), Attr("BEOS:D:STD_ICON", &type));
	EXPECT_EQ((type_code)'iICO', type);

	EXPECT_EQ(Pixels(small.get()), Attr("BEOS:M32:STD_ICON", &type));
	EXPECT_EQ((type_code)'nICO', type);

	// A packed attribute starts with the unpacked length, here 128 * 128 * 4 = 65536, followed by
	// a zlib stream. That is why unpacking starts at byte 4.
	std::vector<uint8> packed = Attr("BEOS:G32:STD_ICON", &type);
	EXPECT_EQ((type_code)'zICO', type);
	ASSERT_GT(packed.size(), 4u);
	EXPECT_EQ(LE32(128 * 128 * 4),
		std::vector<uint8>(packed.begin(), packed.begin() + 4));
	std::vector<uint8> unpacked(128 * 128 * 4);
	uLongf length = unpacked.size();
	ASSERT_EQ(Z_OK, uncompress(unpacked.data(), &length, packed.data() + 4,
		packed.size() - 4));
	EXPECT_EQ(Pixels(large.get()), unpacked);

	// And read back: the same pictures in the same slots.
	auto read = Read();
	ASSERT_EQ(B_OK, read->InitCheck());
	auto* first = dynamic_cast<BitmapRealIcon*>(read->Map()->ById(0));
	auto* last = dynamic_cast<BitmapRealIcon*>(read->Map()->ById(5));
	ASSERT_TRUE(first != NULL && last != NULL);
	EXPECT_FALSE(first->IsPacked());
	EXPECT_TRUE(last->IsPacked());
	// Reading the icon takes only the index; the pixels are not in memory until the picture is
	// drawn, as happens below.
	EXPECT_EQ(NULL, first->Bits());
	// Each target has exactly the size of one stored picture. Equal bytes therefore show that the
	// matching slot was chosen and that nothing was scaled.
	auto target = MakeBitmap(128, 128);
	ASSERT_EQ(B_OK, read->Render(target.get()));
	EXPECT_EQ(Pixels(large.get()), Pixels(target.get()));
	auto target16 = MakeBitmap(16, 16);
	ASSERT_EQ(B_OK, read->Render(target16.get()));
	EXPECT_EQ(Pixels(small.get()), Pixels(target16.get()));
}


TEST_F(IconAttributes, AttributeNamesFollowThePictureSize)
{
	// The letter in the name comes from the picture size, not from the slot: 32 pixels give "L32"
	// in slot 5 and in slot 1 alike. Sizes in between take the letter of the next smaller step, so
	// 80 is stored like 64, and 128 like 96.
	struct Case {
		uint32 size;
		uint8 slot;
		const char* attribute;
	} cases[] = {
		{ 16, 0, "VORN:M32:FOLDER" }, { 32, 5, "VORN:L32:FOLDER" },
		{ 32, 1, "VORN:L32:FOLDER" }, { 48, 2, "VORN:I32:FOLDER" },
		{ 64, 3, "VORN:H32:FOLDER" }, { 80, 3, "VORN:H32:FOLDER" },
		{ 96, 4, "VORN:G32:FOLDER" }, { 128, 5, "VORN:G32:FOLDER" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.attribute);
		BFile file("/boot/home/named", B_READ_WRITE | B_CREATE_FILE
			| B_ERASE_FILE);
		// Two cases share the "L32" name. Without the removal, data left by the earlier round
		// could pass for data written in this one.
		file.RemoveAttr(c.attribute);
		BIcon icon;
		auto bitmap = MakeBitmap(c.size, c.size);
		FillPattern(bitmap.get());
		icon.Map()->SetById(c.slot, new BitmapRealIcon(&icon, bitmap.get(),
			false));
		ASSERT_EQ(B_OK, icon.WriteTo(file, "VORN", "FOLDER"));
		std::vector<uint8> data;
		ASSERT_TRUE(ReadAttr(file, c.attribute, NULL, &data));
		// The picture is stored raw, four bytes for each pixel and no header: 48 pixels give 48 *
		// 48 * 4 = 9216 bytes.
		EXPECT_EQ((size_t)c.size * c.size * 4, data.size());
		EXPECT_TRUE(ReadAttr(file, "VORN:D:FOLDER", NULL, &data));
	}
}


// Both pictures are 32 pixels wide and so share one attribute name. The attribute ends up with the
// bytes of slot 5, all 2, and not those of slot 1.
TEST_F(IconAttributes, SharedAttributeTakesTheHigherSlot)
{
	BIcon icon;
	auto first = MakeBitmap(32, 32);
	FillSolid(first.get(), 1, 1, 1, 1);
	auto second = MakeBitmap(32, 32);
	FillSolid(second.get(), 2, 2, 2, 2);
	icon.Map()->SetById(1, new BitmapRealIcon(&icon, first.get(), false));
	icon.Map()->SetById(5, new BitmapRealIcon(&icon, second.get(), false));
	ASSERT_EQ(B_OK, icon.WriteTo(fFile, NULL, NULL));
	EXPECT_EQ(Pixels(second.get()), Attr("BEOS:L32:STD_ICON"));
}


TEST_F(IconAttributes, IncompressiblePictureIsStoredRaw)
{
	// Noise does not pack below its own size.
	auto noise = MakeBitmap(16, 16);
	// A linear congruential generator with a fixed seed, so each run packs the same bytes.
	uint32 state = 12345;
	uint8* bits = (uint8*)noise->Bits();
	for (int32 i = 0; i < noise->BitsLength(); i++) {
		state = state * 1103515245 + 12345;
		// The low bits of such a generator repeat after short periods, which could make the
		// picture compressible; bits 16 to 23 vary far more.
		bits[i] = (uint8)(state >> 16);
	}
	BIcon icon;
	// Packing is asked for here. The pointer is kept because writing changes the representation,
	// which is checked while the icon is still alive.
	auto* representation = new BitmapRealIcon(&icon, noise.get(), true);
	icon.Map()->SetById(5, representation);
	ASSERT_EQ(B_OK, icon.WriteTo(fFile, NULL, NULL));

	type_code type;
	// The attribute holds the plain 1024 bytes with the raw type and no length in front. The flag
	// in the representation and the one in the index must both turn to 0, or a reader would try to
	// unpack raw pixels.
	EXPECT_EQ(Pixels(noise.get()), Attr("BEOS:M32:STD_ICON", &type));
	EXPECT_EQ((type_code)'nICO', type);
	EXPECT_FALSE(representation->IsPacked());
	EXPECT_EQ(Concat({ { 'I', 'D', 'X', 'Z', 5, 'B', 0 }, LE32(16) }),
		Attr("BEOS:D:STD_ICON"));
}


TEST_F(IconAttributes, LegacyRecordsAndAttributes)
{
	BIcon icon;
	auto mini = MakeBitmap(16, 16, B_CMAP8);
	auto large = MakeBitmap(32, 32, B_CMAP8);
	// Every row is filled with a value of its own, y in the small picture and 100 + y in the large
	// one, so a misplaced row would show. Rows are addressed through BytesPerRow() because they
	// may be padded.
	for (int32 y = 0; y < 16; y++)
		memset((uint8*)mini->Bits() + y * mini->BytesPerRow(), y, 16);
	for (int32 y = 0; y < 32; y++)
		memset((uint8*)large->Bits() + y * large->BytesPerRow(), 100 + y, 32);
	icon.Map()->SetById(0, new Bitmap8RealIcon(&icon, mini.get()));
	icon.Map()->SetById(5, new Bitmap8RealIcon(&icon, large.get()));
	ASSERT_EQ(B_OK, icon.WriteTo(fFile, NULL, NULL));

	type_code type;
	// Legacy attributes hold one byte per pixel without padding: 16 * 16 = 256 and 32 * 32 = 1024.
	// The last bytes come from the last rows, 15 and 100 + 31 = 131.
	std::vector<uint8> miniBytes = Attr("BEOS:M:STD_ICON", &type);
	EXPECT_EQ((type_code)'MICN', type);
	ASSERT_EQ(256u, miniBytes.size());
	EXPECT_EQ(15, miniBytes[255]);
	std::vector<uint8> largeBytes = Attr("BEOS:L:STD_ICON", &type);
	EXPECT_EQ((type_code)'ICON', type);
	ASSERT_EQ(1024u, largeBytes.size());
	EXPECT_EQ(131, largeBytes[1023]);
	// Legacy pictures are still listed in the index, as kind '8' with a flag of 0 and their size.
	EXPECT_EQ(Concat({ { 'I', 'D', 'X', 'Z', 0, '8', 0 }, LE32(16),
		{ 5, '8', 0 }, LE32(32) }), Attr("BEOS:D:STD_ICON"));

	// The '8' record ends the index read; the legacy attributes decide.
	auto read = Read();
	ASSERT_EQ(B_OK, read->InitCheck());
	auto* slot0 = dynamic_cast<Bitmap8RealIcon*>(read->Map()->ById(0));
	auto* slot5 = dynamic_cast<Bitmap8RealIcon*>(read->Map()->ById(5));
	ASSERT_TRUE(slot0 != NULL && slot5 != NULL);
	EXPECT_EQ(16u, slot0->Size());
	EXPECT_EQ(32u, slot5->Size());
}


TEST_F(IconAttributes, LegacyFallbackPlacement)
{
	// The last two columns are the picture sizes expected in slots 0 and 5, where 0 stands for an
	// empty slot. A single legacy picture goes to slot 5 whatever its size; only when both exist
	// does the small one take slot 0. With neither, the icon reports B_NO_MEMORY.
	struct Case {
		const char* what;
		bool mini;
		bool large;
		status_t status;
		uint32 slot0;
		uint32 slot5;
	} cases[] = {
		{ "mini only", true, false, B_OK, 0, 16 },
		{ "large only", false, true, B_OK, 0, 32 },
		{ "both", true, true, B_OK, 16, 32 },
		{ "neither", false, false, B_NO_MEMORY, 0, 0 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// All rounds use the same file, so both attributes are removed before those of this case
		// are written.
		fFile.RemoveAttr("BEOS:M:STD_ICON");
		fFile.RemoveAttr("BEOS:L:STD_ICON");
		if (c.mini)
			WriteAttr(fFile, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 1));
		if (c.large)
			WriteAttr(fFile, "BEOS:L:STD_ICON", 'ICON', Legacy(32, 2));
		auto icon = Read();
		EXPECT_EQ(c.status, icon->InitCheck());
		// dynamic_cast of a null pointer gives null, so an empty slot and a representation of
		// another kind both count as 0.
		auto size = [](BPrivate::RealIcon* r) -> uint32 {
			auto* legacy = dynamic_cast<Bitmap8RealIcon*>(r);
			return legacy != NULL ? legacy->Size() : 0;
		};
		EXPECT_EQ(c.slot0, size(icon->Map()->ById(0)));
		EXPECT_EQ(c.slot5, size(icon->Map()->ById(5)));
	}
}


TEST_F(IconAttributes, LegacyPicturesThroughTheColourMap)
{
	std::vector<uint8> pixels = Legacy(16, 42);
	// One transparent pixel in an otherwise even picture, to tell the handling of transparency
	// from the plain colour lookup.
	pixels[0] = B_TRANSPARENT_8_BIT;
	WriteAttr(fFile, "BEOS:M:STD_ICON", 'MICN', pixels);
	auto icon = Read();
	ASSERT_EQ(B_OK, icon->InitCheck());

	rgb_color colour = BScreen(B_MAIN_SCREEN_ID).ColorForIndex(42);
	// The pixels of the target lie in memory as blue, green, red, alpha.
	std::vector<uint8> expected = { colour.blue, colour.green, colour.red,
		colour.alpha };

	// Drawn at its own size without scaling...
	auto exact = MakeBitmap(16, 16);
	ASSERT_EQ(B_OK, icon->Render(exact.get()));
	// The transparent index becomes a pixel with alpha 0 and these fixed colour bytes.
	EXPECT_EQ((std::vector<uint8>{ 0x77, 0x74, 0x77, 0 }),
		PixelAt(exact.get(), 0, 0));
	EXPECT_EQ(expected, PixelAt(exact.get(), 5, 9));

	// ... and converted, then scaled, at 48 pixels.
	auto scaled = MakeBitmap(48, 48);
	ASSERT_EQ(B_OK, icon->Render(scaled.get()));
	// After scaling only the alpha of the transparent corner is compared, not its colour bytes.
	// The factor is 48 / 16 = 3, so target pixel 30 falls on source pixel 10 and pixel 47 on the
	// last one, 15.
	EXPECT_EQ(0, PixelAt(scaled.get(), 0, 0)[3]);
	EXPECT_EQ(expected, PixelAt(scaled.get(), 30, 30));
	EXPECT_EQ(expected, PixelAt(scaled.get(), 47, 47));
}


// The magic alone is a valid index with no records. The icon is empty but usable, and the legacy
// attribute, though present, is not consulted.
TEST_F(IconAttributes, BareIndexIsAnEmptyIcon)
{
	WriteAttr(fFile, "BEOS:D:STD_ICON", 'iICO', { 'I', 'D', 'X', 'Z' });
	WriteAttr(fFile, "BEOS:L:STD_ICON", 'ICON', Legacy(32, 2));
	auto icon = Read();
	EXPECT_EQ(B_OK, icon->InitCheck());
	for (uint32 slot = 0; slot < 6; slot++)
		EXPECT_EQ(NULL, icon->Map()->ById(slot));
}


TEST_F(IconAttributes, UnusableRecordKeepsWhatCameBefore)
{
	auto bitmap = MakeBitmap(32, 32);
	FillSolid(bitmap.get(), 3, 3, 3, 3);
	WriteAttr(fFile, "BEOS:L32:STD_ICON", 'nICO', Pixels(bitmap.get()));
	// Two good bitmap records for slots 1 and 5, then one of the unknown kind 'Q', which ends the
	// index read as a failure.
	WriteAttr(fFile, "BEOS:D:STD_ICON", 'iICO', Concat({ { 'I', 'D', 'X',
		'Z', 1, 'B', 0 }, LE32(32), { 5, 'B', 0 }, LE32(32),
		{ 2, 'Q', 0 } }));
	WriteAttr(fFile, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 1));
	WriteAttr(fFile, "BEOS:L:STD_ICON", 'ICON', Legacy(32, 2));
	auto icon = Read();
	EXPECT_EQ(B_OK, icon->InitCheck());
	// Slot 1 keeps its bitmap from the index. The legacy pictures are then read on top: the small
	// one fills slot 0 and the large one replaces the bitmap that the index had put in slot 5.
	EXPECT_NE(nullptr, dynamic_cast<BitmapRealIcon*>(icon->Map()->ById(1)));
	EXPECT_NE(nullptr, dynamic_cast<Bitmap8RealIcon*>(icon->Map()->ById(0)));
	EXPECT_NE(nullptr, dynamic_cast<Bitmap8RealIcon*>(icon->Map()->ById(5)));
}


// Every index here is refused and the icon falls back to the legacy
// picture; nothing is read or stored outside the attribute and the map.
TEST_F(IconAttributes, HostileIndexesFallBack)
{
	// Slots run from 0 to 5, so 6 is the first one outside the map. 0xfffffff0 is -16 when taken
	// as a signed number, and 100000 is far beyond the 1024 pixels up to which pictures are
	// stored. The length of a link counts its closing NUL, so 0 cannot be right, and 200 reaches
	// past the two bytes that follow.
	struct Case {
		const char* what;
		std::vector<uint8> index;
	} cases[] = {
		{ "empty", {} },
		{ "short magic", { 'I', 'D', 'X' } },
		{ "wrong magic", { 'I', 'D', 'X', 'Y', 0, 'B', 0, 16, 0, 0, 0 } },
		{ "lone slot byte", { 'I', 'D', 'X', 'Z', 0 } },
		{ "slot beyond the map", Concat({ { 'I', 'D', 'X', 'Z', 6, 'B', 0 },
			LE32(16) }) },
		{ "slot 255", Concat({ { 'I', 'D', 'X', 'Z', 255, 'B', 0 },
			LE32(16) }) },
		{ "truncated bitmap record", { 'I', 'D', 'X', 'Z', 0, 'B', 0, 16,
			0 } },
		{ "zero size", Concat({ { 'I', 'D', 'X', 'Z', 0, 'B', 0 },
			LE32(0) }) },
		{ "negative size", Concat({ { 'I', 'D', 'X', 'Z', 0, 'B', 0 },
			LE32(0xfffffff0) }) },
		{ "huge size", Concat({ { 'I', 'D', 'X', 'Z', 0, 'B', 1 },
			LE32(100000) }) },
		{ "link without length", { 'I', 'D', 'X', 'Z', 5, 'L' } },
		{ "link of length 0", { 'I', 'D', 'X', 'Z', 5, 'L', 0 } },
		{ "link past the end", { 'I', 'D', 'X', 'Z', 5, 'L', 200, 'a', 0 } },
		{ "link without NUL", { 'I', 'D', 'X', 'Z', 5, 'L', 3, 'a', 'b',
			'c' } },
		{ "link not on the icon path", { 'I', 'D', 'X', 'Z', 5, 'L', 2, 'x',
			0 } },
		{ "link leaving the icon folders", { 'I', 'D', 'X', 'Z', 5, 'L', 12,
			'.', '.', '/', '.', '.', '/', 'h', 'o', 'm', 'e', 0, 0 } },
		{ "vector record without its packed byte", { 'I', 'D', 'X', 'Z', 5,
			'S' } },
		{ "oversized index", std::vector<uint8>(100000, 'I') },
	};
	// Only the small legacy picture exists, so a fallback is recognised by a 16-pixel picture in
	// slot 5 and nothing in slots 0 to 4.
	WriteAttr(fFile, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 7));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		WriteAttr(fFile, "BEOS:D:STD_ICON", 'iICO', c.index);
		auto icon = Read();
		EXPECT_EQ(B_OK, icon->InitCheck());
		for (uint32 slot = 0; slot < 5; slot++)
			EXPECT_EQ(NULL, icon->Map()->ById(slot));
		auto* legacy = dynamic_cast<Bitmap8RealIcon*>(icon->Map()->ById(5));
		// Must be an ASSERT, since the next line dereferences the pointer.
		ASSERT_NE(nullptr, legacy);
		EXPECT_EQ(16u, legacy->Size());
	}
}


TEST_F(IconAttributes, HostilePictureAttributesGiveErrors)
{
	std::vector<uint8> goodPixels(32 * 32 * 4, 0x40);
	// compressBound() gives the largest size the packed data can take; the vector is cut to the
	// real length afterwards, so that the cases append no stray bytes.
	std::vector<uint8> packedPixels(compressBound(goodPixels.size()));
	uLongf packedLength = packedPixels.size();
	ASSERT_EQ(Z_OK, compress2(packedPixels.data(), &packedLength,
		goodPixels.data(), goodPixels.size(), 3));
	packedPixels.resize(packedLength);

	// The right length is 32 * 32 * 4 = 4096. "Packed length lies" puts a false length before an
	// intact stream, while "packed too little" has the right length but lacks the last four bytes,
	// which hold the checksum of a zlib stream. The two good cases show that the same setup can
	// succeed.
	struct Case {
		const char* what;
		bool packed;
		bool present;
		std::vector<uint8> data;
		status_t status;
	} cases[] = {
		{ "missing", false, false, {}, B_ENTRY_NOT_FOUND },
		{ "raw too short", false, true, std::vector<uint8>(100, 1),
			B_BAD_VALUE },
		{ "packed without header", true, true, { 1, 2 }, B_BAD_VALUE },
		{ "packed garbage", true, true, Concat({ LE32(4096),
			std::vector<uint8>(64, 0xAB) }), B_BAD_VALUE },
		{ "packed length lies", true, true, Concat({ LE32(0x7fffffff),
			packedPixels }), B_BAD_VALUE },
		{ "packed too little", true, true, Concat({ LE32(4096),
			std::vector<uint8>(packedPixels.begin(),
				packedPixels.end() - 4) }), B_BAD_VALUE },
		{ "raw good", false, true, goodPixels, B_OK },
		{ "packed good", true, true, Concat({ LE32(4096), packedPixels }),
			B_OK },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		fFile.RemoveAttr("BEOS:L32:STD_ICON");
		if (c.present) {
			WriteAttr(fFile, "BEOS:L32:STD_ICON", c.packed ? 'zICO' : 'nICO',
				c.data);
		}
		// The index is well formed in every case, even when the attribute it names is missing or
		// damaged. InitCheck() therefore succeeds, and the error appears only when the pixels are
		// needed.
		WriteAttr(fFile, "BEOS:D:STD_ICON", 'iICO', Concat({ { 'I', 'D', 'X',
			'Z', 5, 'B', (uint8)(c.packed ? 1 : 0) }, LE32(32) }));
		auto icon = Read();
		ASSERT_EQ(B_OK, icon->InitCheck());
		auto target = MakeBitmap(32, 32);
		// A fill that differs from the 0x40 of the good pixels, so that even a partly drawn
		// picture would be noticed below.
		FillSolid(target.get(), 9, 9, 9, 9);
		EXPECT_EQ(c.status, icon->Render(target.get()));
		// A picture that cannot be read leaves the target as it was.
		EXPECT_EQ(c.status == B_OK ? goodPixels
			: std::vector<uint8>(goodPixels.size(), 9), Pixels(target.get()));
		// Writing an unloadable picture elsewhere fails, and no index
		// names it.
		if (c.status != B_OK) {
			// Writing to another node needs the pixels, which have to be loaded from the first
			// node, so the failure of the load becomes a failure of the write.
			BFile other("/boot/home/other", B_READ_WRITE | B_CREATE_FILE);
			EXPECT_EQ(B_ERROR, icon->WriteTo(other, NULL, NULL));
			attr_info info;
			EXPECT_NE(B_OK, other.GetAttrInfo("BEOS:D:STD_ICON", &info));
		}
	}
}


TEST_F(IconAttributes, ShortLegacyAttributeGivesError)
{
	// 20 * 20 = 400 bytes, too few for the 32 * 32 = 1024 that this attribute must hold. The icon
	// still initialises, and the shortfall is reported on drawing.
	WriteAttr(fFile, "BEOS:L:STD_ICON", 'ICON', Legacy(20, 3));
	auto icon = Read();
	ASSERT_EQ(B_OK, icon->InitCheck());
	auto target = MakeBitmap(32, 32);
	EXPECT_EQ(B_ERROR, icon->Render(target.get()));
}


TEST_F(IconAttributes, RemoveSelfFromNode)
{
	BIcon icon;
	auto bitmap = MakeBitmap(48, 48);
	FillPattern(bitmap.get());
	// A 48-pixel picture is stored under "I32", the name checked for below.
	icon.Map()->SetById(2, new BitmapRealIcon(&icon, bitmap.get(), true));
	ASSERT_EQ(B_OK, icon.WriteTo(fFile, NULL, NULL));
	// An attribute that is no part of the icon and has to survive the removal. The length of 11 is
	// the ten characters of the text and the NUL.
	fFile.WriteAttr("BEOS:TYPE", 'MIMS', 0, "text/plain", 11);

	auto read = Read();
	ASSERT_EQ(B_OK, read->InitCheck());
	// The icon removing itself is the one read from the node, not the one that wrote it. Both the
	// picture and the index have to go, because an index left behind would name a missing picture.
	read->RemoveSelfFromNode();
	EXPECT_FALSE(HasAttr("BEOS:I32:STD_ICON"));
	EXPECT_FALSE(HasAttr("BEOS:D:STD_ICON"));
	EXPECT_TRUE(HasAttr("BEOS:TYPE"));
}


TEST_F(IconAttributes, LinksResolveOnTheIconPathAndStoreOnlyTheirName)
{
	// The named icon: a 32-bit picture on a file under the user's icons.
	BDirectory icons;
	// Creates the missing parent directories as well, which the file opened below needs.
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/icons/general",
		0755));
	BFile target("/boot/home/config/icons/general/i-floppy",
		B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(B_OK, target.InitCheck());
	{
		// The scope ends the life of this icon before the link is made, so the link can find the
		// picture only through the file.
		BIcon named;
		auto bitmap = MakeBitmap(32, 32);
		FillSolid(bitmap.get(), 50, 60, 70, 255);
		named.Map()->SetById(5, new BitmapRealIcon(&named, bitmap.get(),
			true));
		ASSERT_EQ(B_OK, named.WriteTo(target, NULL, NULL));
	}

	BIcon icon;
	auto* link = new LinkRealIcon(&icon, "general/i-floppy");
	// The name is resolved on construction, before the link is put into a map or drawn. The count
	// of 1 shows that nobody but the link holds a reference to the target.
	ASSERT_NE(nullptr, link->Target());
	EXPECT_EQ(1, link->Target()->CountReferences());
	icon.Map()->SetById(5, link);
	// Holding a link in one of its own slots does not make an icon report true here.
	EXPECT_FALSE(icon.HasLinks());
	ASSERT_EQ(B_OK, icon.WriteTo(fFile, NULL, NULL));

	// An array and not a pointer, so that sizeof counts the 16 characters and the NUL: the length
	// byte is 17. The record has neither a packed flag nor a size, and no pixels of the target are
	// stored.
	const char name[] = "general/i-floppy";
	std::vector<uint8> expected = { 'I', 'D', 'X', 'Z', 5, 'L',
		(uint8)sizeof(name) };
	expected.insert(expected.end(), name, name + sizeof(name));
	EXPECT_EQ(expected, Attr("BEOS:D:STD_ICON"));

	auto read = Read();
	ASSERT_EQ(B_OK, read->InitCheck());
	auto* readLink = dynamic_cast<LinkRealIcon*>(read->Map()->ById(5));
	ASSERT_NE(nullptr, readLink);
	EXPECT_STREQ("general/i-floppy", readLink->LinkName());
	auto bitmap = MakeBitmap(16, 16);
	// The 32-pixel target is scaled down to 16. As it has a single colour, scaling leaves the
	// pixel value exact.
	ASSERT_EQ(B_OK, read->Render(bitmap.get()));
	EXPECT_EQ((std::vector<uint8>{ 50, 60, 70, 255 }),
		PixelAt(bitmap.get(), 8, 8));

	// A link whose name is nowhere draws nothing.
	LinkRealIcon lost(&icon, "general/i-nothing");
	EXPECT_EQ(nullptr, lost.Target());
	EXPECT_EQ(B_ERROR, lost.RenderBitmap(bitmap.get()));
}


TEST_F(IconAttributes, LinkCyclesEnd)
{
	// An icon on the icon path that links to itself.
	ASSERT_EQ(B_OK, create_directory("/boot/home/config/icons", 0755));
	BFile loop("/boot/home/config/icons/loop", B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(B_OK, loop.InitCheck());
	// The length of 5 covers "loop" and its NUL. The name leads back to the very file that holds
	// this index.
	WriteAttr(loop, "BEOS:D:STD_ICON", 'iICO', { 'I', 'D', 'X', 'Z', 5, 'L',
		5, 'l', 'o', 'o', 'p', 0 });
	WriteAttr(loop, "BEOS:M:STD_ICON", 'MICN', Legacy(16, 4));

	// The constructor has to return although resolving the link opens the same icon again. The
	// pixels are not compared below, so the test does not settle which picture is drawn.
	BIcon icon(loop, NULL, NULL);
	EXPECT_EQ(B_OK, icon.InitCheck());
	auto bitmap = MakeBitmap(16, 16);
	EXPECT_EQ(B_OK, icon.Render(bitmap.get()));
}


TEST_F(IconAttributes, OverlongLinkNameIsNotStored)
{
	// With its NUL the name takes 256 bytes, one more than the single length byte of a link record
	// can express. The write is refused as a whole instead of storing a shortened length.
	std::string name(255, 'n');
	BIcon icon;
	icon.Map()->SetById(5, new LinkRealIcon(&icon, name.c_str()));
	EXPECT_EQ(B_BAD_VALUE, icon.WriteTo(fFile, NULL, NULL));
	EXPECT_FALSE(HasAttr("BEOS:D:STD_ICON"));
}


TEST_F(IconAttributes, FailedDataWriteLeavesNoIndex)
{
	// A representation without pixels cannot store them: the index that
	// would name it is not written, and earlier slots stay written.
	BIcon icon;
	auto bitmap = MakeBitmap(16, 16);
	FillPattern(bitmap.get());
	icon.Map()->SetById(0, new BitmapRealIcon(&icon, bitmap.get(), false));
	// This constructor takes only a size, so the representation has no pixels. Slot 0 is written
	// first, which is why its attribute exists after the failure in slot 5.
	icon.Map()->SetById(5, new BitmapRealIcon(&icon, 64, false));
	EXPECT_EQ(B_ERROR, icon.WriteTo(fFile, NULL, NULL));
	EXPECT_TRUE(HasAttr("BEOS:M32:STD_ICON"));
	EXPECT_FALSE(HasAttr("BEOS:D:STD_ICON"));
}


// What is written reads back: pictures beyond the size the reader takes,
// and legacy pictures of sizes the legacy attributes do not hold, are not
// stored.
TEST_F(IconAttributes, OnlyWhatReadsBackIsWritten)
{
	// The limit lies between the two sizes: 1024 pixels are stored and read back unchanged, and a
	// single pixel more is refused.
	struct Case {
		const char* what;
		uint32 size;
		status_t status;
	} cases[] = {
		{ "largest", 1024, B_OK },
		{ "too large", 1025, B_BAD_VALUE },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The index of the successful first round would otherwise still be there when the second
		// one checks that none was written.
		fFile.RemoveAttr("BEOS:D:STD_ICON");
		BIcon icon;
		auto bitmap = MakeBitmap(c.size, c.size);
		FillSolid(bitmap.get(), 1, 2, 3, 4);
		icon.Map()->SetById(5, new BitmapRealIcon(&icon, bitmap.get(), true));
		EXPECT_EQ(c.status, icon.WriteTo(fFile, NULL, NULL));
		EXPECT_EQ(c.status == B_OK, HasAttr("BEOS:D:STD_ICON"));
		if (c.status == B_OK) {
			auto read = Read();
			ASSERT_EQ(B_OK, read->InitCheck());
			auto target = MakeBitmap(c.size, c.size);
			ASSERT_EQ(B_OK, read->Render(target.get()));
			EXPECT_EQ(Pixels(bitmap.get()), Pixels(target.get()));
		}
	}

	// Legacy attributes hold 16 or 32 pixels only. These sizes lie below, between and above the
	// two, and none may be rounded to a neighbour.
	for (uint32 size : { 8u, 24u, 48u }) {
		SCOPED_TRACE(size);
		BIcon icon;
		auto bitmap = MakeBitmap(size, size, B_CMAP8);
		icon.Map()->SetById(5, new Bitmap8RealIcon(&icon, bitmap.get()));
		BFile other("/boot/home/legacy", B_READ_WRITE | B_CREATE_FILE);
		EXPECT_EQ(B_BAD_VALUE, icon.WriteTo(other, NULL, NULL));
		attr_info info;
		EXPECT_NE(B_OK, other.GetAttrInfo("BEOS:L:STD_ICON", &info));
		EXPECT_NE(B_OK, other.GetAttrInfo("BEOS:M:STD_ICON", &info));
		EXPECT_NE(B_OK, other.GetAttrInfo("BEOS:D:STD_ICON", &info));
	}
}


// Only palette and B_RGBA32 pictures are converted; any other layout
// leaves the target as it was.
TEST_F(IconAttributes, ConversionRefusesUnreadableColourSpaces)
{
	// Rows of a BBitmap are padded to four bytes, so a single pixel of 16 or 24 bits takes as many
	// bytes per row as one of 32 bits. The two one-pixel cases make sure that the colour space
	// decides, not the row length.
	struct Case {
		const char* what;
		uint32 width;
		color_space space;
		bool converted;
	} cases[] = {
		{ "32-bit", 32, B_RGBA32, true },
		{ "32-bit scaled", 16, B_RGBA32, true },
		{ "palette", 32, B_CMAP8, true },
		{ "byte-swapped 32-bit", 32, B_RGBA32_BIG, false },
		{ "one pixel of 16 bits", 1, B_RGB16, false },
		{ "one pixel of 24 bits", 1, B_RGB24, false },
		{ "16-bit", 32, B_RGB16, false },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		auto source = MakeBitmap(c.width, c.width, c.space);
		ASSERT_TRUE(source->IsValid());
		// Source and target are filled with different bytes, so a conversion changes the first
		// pixel of the target, and that pixel alone is enough to tell.
		memset(source->Bits(), 0x55, source->BitsLength());
		auto target = MakeBitmap(32, 32);
		FillSolid(target.get(), 9, 9, 9, 9);
		BPrivate::ConvertOldIcon(source.get(), target.get(), false);
		bool unchanged = PixelAt(target.get(), 0, 0)
			== (std::vector<uint8>{ 9, 9, 9, 9 });
		EXPECT_EQ(!c.converted, unchanged);
	}
}
