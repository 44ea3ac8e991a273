// Icons built in memory from bitmaps, SVG text, aliases, lists and
// messages; a node's own icon drawn into a new bitmap by GetTrackerIcon.
#include <Icon.h>
#include <IconFactory.h>
#include <IconLoader.h>
#include <RealIcon.h>

#include "IconTestSupport.h"

#include <DataIO.h>
#include <Directory.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <NodeInfo.h>
#include <Screen.h>
#include <TempRoot.h>
#include <Volume.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace pictortest;
using BPrivate::BitmapRealIcon;
using BPrivate::LinkRealIcon;
using BPrivate::RealIcon;
using BPrivate::VectorRealIcon;

namespace {

// A blue square on a clear ground.
const std::string kSquare =
	"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
	"<rect x='4' y='4' width='8' height='8' fill='#0000ff'/></svg>";


// What each of the six slots holds: 'B' and its pixel size, 'S', 'L' or
// '-'.
std::string
Slots(BIcon* icon)
{
	std::string slots;
	for (uint32 slot = 0; slot < 6; slot++) {
		if (slot > 0)
			slots += " ";
		RealIcon* piece = icon->Map()->ById(slot);
		// Casting NULL gives NULL, so an empty slot fails each cast and ends in the last branch,
		// where "?" keeps a piece of some other class apart from an empty slot. A 16-pixel bitmap
		// in slot 0 and a link in slot 5 read "B16 - - - - L".
		if (auto* bitmap = dynamic_cast<BitmapRealIcon*>(piece))
			slots.append("B").append(std::to_string(bitmap->Size()));
		else if (dynamic_cast<VectorRealIcon*>(piece) != NULL)
			slots += "S";
		else if (dynamic_cast<LinkRealIcon*>(piece) != NULL)
			slots += "L";
		else
			slots += piece != NULL ? "?" : "-";
	}
	return slots;
}


// In 32 bits the value becomes blue, green and red with full alpha, so a test can read it back
// from the drawn blue byte. In another space it fills the bytes as it is; for B_CMAP8 that makes
// it a palette index, and the drawn colour is whatever the palette holds there.
std::unique_ptr<BBitmap>
Solid(uint32 size, uint8 value, color_space space = B_RGBA32)
{
	auto bitmap = MakeBitmap(size, size, space);
	if (space == B_RGBA32)
		FillSolid(bitmap.get(), value, value, value, 255);
	else
		memset(bitmap->Bits(), value, bitmap->BitsLength());
	return bitmap;
}


class IconFactory : public ::testing::Test {
protected:
	// gtest builds a new fixture object for each test, so each test gets its own root, which lives
	// until the test body has ended.
	vxtest::TempRoot fRoot;
};

}	// namespace


// The source is one flat colour, so scaling must keep that colour, and one sampled pixel is enough
// to check the result whether the picture was grown, shrunk or kept.
TEST_F(IconFactory, FromBitmap)
{
	struct Case {
		const char* what;
		uint32 width;
		uint32 height;
		color_space space;
		int stored;			// pixel size, or 0 for no icon
	} cases[] = {
		{ "16 stays 16", 16, 16, B_RGBA32, 16 },
		{ "24 grows to 32", 24, 24, B_RGBA32, 32 },
		{ "48 stays 48", 48, 48, B_RGBA32, 48 },
		{ "256 shrinks to 128", 256, 256, B_RGBA32, 128 },
		{ "8-bit through the palette", 16, 16, B_CMAP8, 16 },
		{ "not square", 24, 23, B_RGBA32, 0 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		auto source = MakeBitmap(c.width, c.height, c.space);
		if (c.space == B_RGBA32)
			FillSolid(source.get(), 40, 50, 60, 255);
		else
			memset(source->Bits(), 12, source->BitsLength());
		std::unique_ptr<BIcon> icon(
			BIconFactory::BuildFromBitmap(source.get()));
		if (c.stored == 0) {
			EXPECT_EQ(nullptr, icon);
			continue;
		}
		ASSERT_NE(nullptr, icon);
		std::string size = std::to_string(c.stored);
		// The one picture goes to slot 5, the default, whatever its size, and slots 0 to 4 stay
		// empty: the 24-pixel source gives "- - - - - B32".
		EXPECT_EQ("- - - - - B" + size, Slots(icon.get()));
		auto* picture = dynamic_cast<BitmapRealIcon*>(icon->Map()->ById(5));
		EXPECT_TRUE(picture->IsPacked());
		std::vector<uint8> expected = { 40, 50, 60, 255 };
		if (c.space == B_CMAP8) {
			rgb_color colour = BScreen(B_MAIN_SCREEN_ID).ColorForIndex(12);
			expected = { colour.blue, colour.green, colour.red, colour.alpha };
		}
		auto target = MakeBitmap(c.stored, c.stored);
		ASSERT_EQ(B_OK, icon->Render(target.get()));
		EXPECT_EQ(expected, PixelAt(target.get(), c.stored / 2, 3));

		// Stored under the letter of its own size.
		auto file = MakeFile(("/boot/home/" + size).c_str());
		ASSERT_EQ(B_OK, icon->WriteTo(*file, NULL, NULL));
		BIcon back(*file, NULL, NULL);
		EXPECT_EQ("- - - - - B" + size, Slots(&back));
	}
	EXPECT_EQ(nullptr, BIconFactory::BuildFromBitmap(NULL));
}


// Bitmaps of other colour spaces are converted to 32 bits with alpha, or
// refused when they cannot be.
TEST_F(IconFactory, FromBitmapOfOtherColourSpaces)
{
	struct Case {
		color_space space;
		// One pixel in memory order, so B_RGBA32_BIG starts with alpha: 200, 60, 50, 40 is alpha
		// 200, red 60, green 50, blue 40.
		std::vector<uint8> bytes;	// of every pixel
		// In the order blue, green, red, alpha. B_RGB32 has no alpha, so its fourth byte 0 is
		// ignored and 255 is drawn. The B_RGB16 bytes 0x00, 0xf8 make 0xf800, where the top five
		// bits are all set, which widens to red 255.
		std::vector<uint8> pixel;	// drawn, or empty for no icon
	} cases[] = {
		{ B_RGB32, { 40, 50, 60, 0 }, { 40, 50, 60, 255 } },
		{ B_RGBA32_BIG, { 200, 60, 50, 40 }, { 40, 50, 60, 200 } },
		{ B_GRAY8, { 90 }, { 90, 90, 90, 255 } },
		// Red alone, 5-6-5 bits, low byte first.
		{ B_RGB16, { 0x00, 0xf8 }, { 0, 0, 255, 255 } },
		{ B_YUV422, { 1, 2 }, {} },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.space);
		auto source = MakeBitmap(16, 16, c.space);
		// Checked for the refused space as well, so a NULL icon there comes from the factory and
		// not from a bitmap that could not be made.
		ASSERT_TRUE(source->IsValid());
		uint8* row = (uint8*)source->Bits();
		// Rows may be padded, so the pointer moves by BytesPerRow while only the pixel bytes are
		// filled: 16 * 2 = 32 bytes for a two-byte space.
		for (int y = 0; y < 16; y++, row += source->BytesPerRow()) {
			for (size_t x = 0; x < 16 * c.bytes.size(); x++)
				row[x] = c.bytes[x % c.bytes.size()];
		}
		std::unique_ptr<BIcon> icon(
			BIconFactory::BuildFromBitmap(source.get()));
		if (c.pixel.empty()) {
			EXPECT_EQ(nullptr, icon);
			continue;
		}
		ASSERT_NE(nullptr, icon);
		auto target = MakeBitmap(16, 16);
		ASSERT_EQ(B_OK, icon->Render(target.get()));
		EXPECT_EQ(c.pixel, PixelAt(target.get(), 8, 3));
	}
}


TEST_F(IconFactory, FromDataAndAlias)
{
	BMemoryIO stream(kSquare.data(), kSquare.size());
	std::unique_ptr<BIcon> vector(BIconFactory::BuildFromData(stream));
	ASSERT_NE(nullptr, vector);
	EXPECT_EQ("- - - - - S", Slots(vector.get()));
	EXPECT_TRUE(dynamic_cast<VectorRealIcon*>(vector->Map()->ById(5))
		->IsPacked());
	// The square covers 4 to 12 of a 16-unit view box, so the centre is blue at both sizes: at 32
	// pixels it spans 8 to 24, with the centre at 16.
	EXPECT_EQ(255, CentreAt(vector.get(), 32));
	EXPECT_EQ(255, CentreAt(vector.get(), 128));

	// An alias draws the named icon as it was when built; one whose name
	// is nowhere is kept and stored, and cannot draw.
	auto named = MakeFile("/boot/beos/etc/icons/general/i-named");
	WriteSolidIcon(*named, 77);
	std::unique_ptr<BIcon> alias(BIconFactory::BuildAlias("general/i-named"));
	ASSERT_NE(nullptr, alias);
	EXPECT_EQ("- - - - - L", Slots(alias.get()));
	EXPECT_EQ(77, CentreAt(alias.get(), 48));
	std::unique_ptr<BIcon> lost(BIconFactory::BuildAlias("general/i-lost"));
	ASSERT_NE(nullptr, lost);
	EXPECT_EQ("- - - - - L", Slots(lost.get()));
	auto target = MakeBitmap(32, 32);
	EXPECT_EQ(B_ERROR, lost->Render(target.get()));

	// Both live on when stored on a node and read back.
	auto file = MakeFile("/boot/home/alias");
	BIconLoader loader(*file, NULL);
	// The two icons share one node: a NULL name means the standard one, and "VECTOR" is stored
	// beside it, so the second call must not replace the first.
	ASSERT_EQ(B_OK, loader.SetIcon(alias.get(), NULL));
	ASSERT_EQ(B_OK, loader.SetIcon(vector.get(), "VECTOR"));
	std::unique_ptr<BIcon> aliasBack(loader.GetIcon(NULL, false));
	EXPECT_EQ(77, CentreAt(aliasBack.get(), 32));
	std::unique_ptr<BIcon> vectorBack(loader.GetIcon("VECTOR", false));
	EXPECT_EQ(255, CentreAt(vectorBack.get(), 64));
}


// The list starts with the number of pieces, then gives size, kind and payload for each. The
// arguments are variadic, so the compiler converts none of them to a parameter type; hence the
// int32 casts and the typed NULL.
TEST_F(IconFactory, FromArgumentList)
{
	auto named = MakeFile("/boot/beos/etc/icons/general/i-named");
	WriteSolidIcon(*named, 77);
	auto small = Solid(16, 16);
	auto large = Solid(64, 64);
	auto palette = Solid(16, 3, B_CMAP8);
	BMemoryIO stream(kSquare.data(), kSquare.size());

	// Pieces of unknown kinds or unusable payloads build nothing, yet the
	// pieces after them are read right.
	std::unique_ptr<BIcon> icon(BIconFactory::BuildIcon(7,
		(int32)-1, (int32)BIconFactory::kLinkPiece, "general/i-named",
		(int32)16, (int32)9, small.get(),
		(int32)16, (int32)BIconFactory::kBitmapPiece, small.get(),
		(int32)32, (int32)BIconFactory::kBitmapPiece, palette.get(),
		(int32)48, (int32)BIconFactory::kVectorPiece, &stream,
		(int32)64, (int32)BIconFactory::kBitmapPiece, (BBitmap*)NULL,
		(int32)80, (int32)BIconFactory::kBitmapPiece, large.get()));
	ASSERT_NE(nullptr, icon);
	// Size -1 gives slot 5 and size 80 gives slot 3, the slot of size 64. The piece of kind 9, the
	// palette bitmap and the NULL bitmap leave no trace, so slot 1 is empty and slot 3 holds the
	// 80-pixel piece. BuildFromBitmap converts an 8-bit bitmap, but a list piece does not take
	// one.
	EXPECT_EQ("B16 - S B64 - L", Slots(icon.get()));
	EXPECT_TRUE(dynamic_cast<BitmapRealIcon*>(icon->Map()->ById(0))
		->IsPacked());
	EXPECT_EQ(16, CentreAt(icon.get(), 16));
	EXPECT_EQ(77, CentreAt(icon.get(), 32));
	EXPECT_EQ(255, CentreAt(icon.get(), 48));
	EXPECT_EQ(64, CentreAt(icon.get(), 80));

	// A later piece for the same slot replaces the earlier.
	std::unique_ptr<BIcon> twice(BIconFactory::BuildIcon(2,
		(int32)20, (int32)BIconFactory::kBitmapPiece, small.get(),
		(int32)32, (int32)BIconFactory::kBitmapPiece, large.get()));
	// Sizes 20 and 32 both belong to slot 1, so the second piece wins. It stays 64 pixels wide: a
	// piece is not scaled to the size it is given for.
	EXPECT_EQ("- B64 - - - -", Slots(twice.get()));

	std::unique_ptr<BIcon> none(BIconFactory::BuildIcon(0));
	ASSERT_NE(nullptr, none);
	EXPECT_EQ("- - - - - -", Slots(none.get()));
}


// Each case fills a message with parallel arrays and checks which slots come out. A 128-pixel
// bitmap given as default, size -1, adds pictures for slots 1 and 3 unless i:optimize is false or
// a vector piece is present.
TEST_F(IconFactory, FromMessage)
{
	auto big = MakeBitmap(128, 128);
	FillPattern(big.get());
	auto mid = Solid(32, 90);
	auto small = Solid(16, 20);
	BMemoryIO stream(kSquare.data(), kSquare.size());

	struct Piece {
		int32 size;
		int32 type;
		void* data;
	};
	struct Case {
		const char* what;
		std::vector<Piece> pieces;
		int optimize;		// -1: no field
		int compress;		// -1: no field
		const char* slots;
	} cases[] = {
		{ "128-pixel default drawn at 32 and 64", {
			{ -1, 0, big.get() } }, -1, -1, "- B32 - B64 - B128" },
		{ "not optimised when asked not to", {
			{ -1, 0, big.get() } }, 0, -1, "- - - - - B128" },
		{ "a 128-pixel piece of its own size is not the default", {
			{ 128, 0, big.get() } }, 1, -1, "- - - - B128 -" },
		{ "a vector piece stops the optimisation", {
			{ -1, 0, big.get() }, { 48, 2, &stream } }, 1, -1,
			"- - S - - B128" },
		{ "the 32-pixel picture drawn from the one there", {
			{ -1, 0, big.get() }, { 32, 0, mid.get() } }, -1, 0,
			"- B32 - B64 - B128" },
		{ "a piece without data is skipped", {
			{ 16, 0, small.get() }, { 32, 0, mid.get() }, { 48, 0, NULL } },
			-1, -1, "B16 B32 - - - -" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage message;
		for (size_t i = 0; i < c.pieces.size(); i++) {
			message.AddInt32("i:size", c.pieces[i].size);
			message.AddInt32("i:type", c.pieces[i].type);
			// The arrays are parallel: only the last pieces can lack
			// data.
			if (c.pieces[i].data != NULL)
				message.AddPointer("i:data", c.pieces[i].data);
		}
		// Leaving the field out is a case of its own: the first one shows that a missing
		// i:optimize turns the optimisation on.
		if (c.optimize >= 0)
			message.AddBool("i:optimize", c.optimize != 0);
		if (c.compress >= 0)
			message.AddBool("i:compress", c.compress != 0);
		std::unique_ptr<BIcon> icon(BIconFactory::BuildIcon(message));
		ASSERT_NE(nullptr, icon);
		EXPECT_EQ(c.slots, Slots(icon.get()));
		for (uint32 slot = 0; slot < 6; slot++) {
			if (auto* bitmap = dynamic_cast<BitmapRealIcon*>(
					icon->Map()->ById(slot))) {
				// An explicit false leaves pictures unpacked, while a missing field expects
				// packing. This covers the pictures drawn by the factory as well as those handed
				// in.
				EXPECT_EQ(c.compress != 0, bitmap->IsPacked()) << slot;
			}
		}
	}
}


TEST_F(IconFactory, DrawnSizesComeFromTheirSources)
{
	auto big = MakeBitmap(128, 128);
	// A pattern, unlike a flat colour, shows when the pixels were scaled in another way.
	FillPattern(big.get());
	auto mid = Solid(32, 90);

	BMessage message;
	message.AddInt32("i:size", -1);
	message.AddInt32("i:type", BIconFactory::kBitmapPiece);
	message.AddPointer("i:data", big.get());
	message.AddInt32("i:size", 32);
	message.AddInt32("i:type", BIconFactory::kBitmapPiece);
	message.AddPointer("i:data", mid.get());
	std::unique_ptr<BIcon> icon(BIconFactory::BuildIcon(message));
	ASSERT_NE(nullptr, icon);

	// 32 pixels: the picture given for that size; 64: the 128-pixel one
	// shrunk by area averaging, as drawing it at 64 gives.
	auto* drawn32 = dynamic_cast<BitmapRealIcon*>(icon->Map()->ById(1));
	auto* drawn64 = dynamic_cast<BitmapRealIcon*>(icon->Map()->ById(3));
	ASSERT_NE(nullptr, drawn32);
	ASSERT_NE(nullptr, drawn64);
	EXPECT_EQ(std::vector<uint8>({ 90, 90, 90, 255 }),
		std::vector<uint8>(drawn32->Bits(), drawn32->Bits() + 4));

	// The reference holds just the 128-pixel picture in the default slot, so drawing it at 64 has
	// to shrink that picture; the factory's slot 3 must match it byte for byte.
	BIcon reference;
	reference.Map()->SetById(5, new BitmapRealIcon(&reference, big.get(),
		false));
	auto shrunk = MakeBitmap(64, 64);
	ASSERT_EQ(B_OK, reference.Render(shrunk.get()));
	EXPECT_EQ(0, memcmp(shrunk->Bits(), drawn64->Bits(), 64 * 64 * 4));
}


// The node's own icon is the only one drawn: a node without one gives NULL, even when its type has
// an icon.
TEST_F(IconFactory, TrackerIconOfNodes)
{
	BMimeType typed("image/x-typed");
	ASSERT_EQ(B_OK, typed.Install());
	BBitmap legacy(BRect(0, 0, 31, 31), B_CMAP8);
	memset(legacy.Bits(), 12, legacy.BitsLength());
	ASSERT_EQ(B_OK, typed.SetIcon(&legacy, B_LARGE_ICON));

	fRoot.AddVolume("Data");
	BVolume volume;
	{
		// The volume is found through the device number of its top folder; the node is closed at
		// the end of this block.
		BNode top("/Data");
		struct stat st;
		ASSERT_EQ(B_OK, top.GetStat(&st));
		ASSERT_EQ(B_OK, volume.SetTo(st.st_dev));
	}
	BDirectory volumeRoot;
	ASSERT_EQ(B_OK, volume.GetRootDirectory(&volumeRoot));

	auto ownFile = MakeFile("/boot/home/own");
	WriteSolidIcon(*ownFile, 31);
	auto typedFile = MakeFile("/boot/home/typed");
	ASSERT_EQ(B_OK, BNodeInfo(typedFile.get()).SetType("image/x-typed"));
	auto vectorFile = MakeFile("/boot/home/vector");
	{
		BMemoryIO stream(kSquare.data(), kSquare.size());
		std::unique_ptr<BIcon> icon(BIconFactory::BuildFromData(stream));
		ASSERT_EQ(B_OK, icon->WriteTo(*vectorFile, NULL, NULL));
	}
	auto broken = MakeFile("/boot/home/broken");
	{
		// Text that is not a whole XML document still builds and stores an icon, so the failure
		// comes up only at drawing time.
		const std::string notXml = "<svg";
		BMemoryIO stream(notXml.data(), notXml.size());
		std::unique_ptr<BIcon> icon(BIconFactory::BuildFromData(stream));
		ASSERT_EQ(B_OK, icon->WriteTo(*broken, NULL, NULL));
	}
	ASSERT_EQ(B_OK, create_directory("/boot/home/folder", 0755));
	BDirectory folder("/boot/home/folder");
	WriteSolidIcon(folder, 41);
	ASSERT_EQ(B_OK, create_directory("/boot/home/bare", 0755));
	BDirectory bareFolder("/boot/home/bare");
	BNode typeFile("/boot/home/config/settings/beos_mime/image/x-typed");
	ASSERT_EQ(B_OK, typeFile.InitCheck());

	struct Case {
		const char* what;
		BNode* node;
		uint32 size;
		int centre;			// blue at the centre, -1 no bitmap
		status_t error;		// written when not -1
	} cases[] = {
		{ "file with its own icon", ownFile.get(), 32, 31, B_OK },
		{ "file with a vector icon", vectorFile.get(), 48, 255, B_OK },
		{ "file whose type has an icon", typedFile.get(), 32, -1, -1 },
		{ "folder with its own icon", &folder, 16, 41, B_OK },
		{ "folder without", &bareFolder, 32, -1, -1 },
		{ "volume without its own icon", &volumeRoot, 32, -1, -1 },
		{ "the type's database entry (its icon is not the node's own)",
			&typeFile, 32, -1, -1 },
		{ "an icon that cannot draw", broken.get(), 32, -1, B_ERROR },
		{ "no size", ownFile.get(), 0, -1, B_BAD_VALUE },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Preset to -1, so the cases without an icon also check that the call did not report B_OK.
		status_t error = -1;
		std::unique_ptr<BBitmap> bitmap(GetTrackerIcon(*c.node, c.size,
			&error));
		EXPECT_EQ(c.error, error);
		if (c.centre < 0) {
			EXPECT_EQ(nullptr, bitmap);
			continue;
		}
		ASSERT_NE(nullptr, bitmap);
		EXPECT_EQ(BRect(0, 0, c.size - 1, c.size - 1), bitmap->Bounds());
		EXPECT_EQ(B_RGBA32, bitmap->ColorSpace());
		EXPECT_EQ(c.centre, PixelAt(bitmap.get(), c.size / 2,
			c.size / 2)[0]);
	}

	// The volume once its root folder has an icon; no error pointer.
	WriteSolidIcon(volumeRoot, 51);
	// This same node gave no bitmap in the table above; the icon written on the root folder is
	// what changed that.
	std::unique_ptr<BBitmap> bitmap(GetTrackerIcon(volumeRoot, 64, NULL));
	ASSERT_NE(nullptr, bitmap);
	EXPECT_EQ(51, PixelAt(bitmap.get(), 32, 32)[0]);
}
