// Vector icons: SVG text stored packed or raw in a node's attributes, read
// back byte for byte and drawn at any size; hostile stored text and
// streams that end early.
#include <Icon.h>
#include <IconLoader.h>
#include <RealIcon.h>

#include "IconTestSupport.h"

#include <DataIO.h>
#include <File.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <string>

using namespace pictortest;
using BPrivate::VectorRealIcon;

namespace {

const std::vector<uint8> kRed = { 0, 0, 255, 255 };
const std::vector<uint8> kGreen = { 0, 255, 0, 255 };
const std::vector<uint8> kBlue = { 255, 0, 0, 255 };
const std::vector<uint8> kClear = { 0, 0, 0, 0 };

// Left half red, right half green, a blue square in the middle and a
// transparent band at the bottom; spaces make it worth packing.
const std::string kDocument =
	"<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'"
	" viewBox='0 0 64 64'>\n"
	"    <rect x='0' y='0' width='32' height='48' fill='#ff0000'/>\n"
	"    <rect x='32' y='0' width='32' height='48' fill='#00ff00'/>\n"
	"    <rect x='24' y='16' width='16' height='16' fill='#0000ff'/>\n"
	"                                                                \n"
	"</svg>\n";


// A vector representation of the text in the default slot.
void
PutVector(BIcon& icon, const std::string& text, bool packed = true)
{
	BMemoryIO stream(text.data(), text.size());
	icon.Map()->SetById(5, new VectorRealIcon(&icon, &stream, packed));
}


// The pixel at a fraction of the picture's size.
std::vector<uint8>
At(BBitmap* bitmap, double x, double y)
{
	int32 size = bitmap->Bounds().IntegerWidth() + 1;
	return PixelAt(bitmap, (int32)(x * size), (int32)(y * size));
}


// A stream that hands out at most a few bytes per read and none from
// an offset on: a memory stream cannot do that by itself.
class ShortReads : public BMemoryIO {
public:
	ShortReads(const std::string& text, size_t piece, off_t end)
		:
		BMemoryIO(text.data(), text.size()),
		fPiece(piece),
		fEnd(end)
	{
	}

	ssize_t ReadAt(off_t position, void* buffer, size_t size)
	{
		if (position >= fEnd)
			return 0;
		if (size > fPiece)
			size = fPiece;
		return BMemoryIO::ReadAt(position, buffer, size);
	}

private:
	size_t	fPiece;
	off_t	fEnd;
};


class VectorIcons : public ::testing::Test {
protected:
	void SetUp()
	{
		fFile = MakeFile("/boot/home/vector");
	}

	vxtest::TempRoot		fRoot;
	std::unique_ptr<BFile>	fFile;
};

}	// namespace


TEST_F(VectorIcons, StoredPackedReadBackAndDrawnAtEverySize)
{
	{
		BIcon icon;
		PutVector(icon, kDocument);
		ASSERT_EQ(B_OK, icon.WriteTo(*fFile, NULL, NULL));
	}

	// The index names one packed vector in the default slot; the text is
	// a length header and a zlib stream of the document.
	std::vector<uint8> index;
	ASSERT_TRUE(ReadAttr(*fFile, "BEOS:D:STD_ICON", NULL, &index));
	EXPECT_EQ(std::vector<uint8>({ 'I', 'D', 'X', 'Z', 5, 'S', 1 }), index);
	type_code type;
	std::vector<uint8> stored;
	ASSERT_TRUE(ReadAttr(*fFile, "BEOS:V:STD_ICON", &type, &stored));
	EXPECT_EQ((type_code)'zICO', type);
	ASSERT_GT(stored.size(), 4u);
	EXPECT_LT(stored.size(), kDocument.size());
	EXPECT_EQ(LE32(kDocument.size()), std::vector<uint8>(stored.begin(),
		stored.begin() + 4));
	std::string unpacked(kDocument.size(), '\0');
	uLongf unpackedLength = unpacked.size();
	ASSERT_EQ(Z_OK, uncompress((Bytef*)unpacked.data(), &unpackedLength,
		stored.data() + 4, stored.size() - 4));
	EXPECT_EQ(kDocument, unpacked);

	BIconLoader loader(*fFile, NULL);
	std::unique_ptr<BIcon> icon(loader.GetIcon(NULL, false));
	ASSERT_NE(nullptr, icon);
	auto* vector = dynamic_cast<VectorRealIcon*>(icon->Map()->ById(5));
	ASSERT_NE(nullptr, vector);
	EXPECT_TRUE(vector->IsPacked());
	EXPECT_EQ(nullptr, vector->Text());

	for (uint32 size : { 16, 32, 48, 64 }) {
		SCOPED_TRACE(size);
		auto target = MakeBitmap(size, size);
		FillSolid(target.get(), 9, 9, 9, 9);
		ASSERT_EQ(B_OK, icon->Render(target.get()));
		EXPECT_EQ(kRed, At(target.get(), 0.1, 0.1));
		EXPECT_EQ(kRed, At(target.get(), 0.3, 0.6));
		EXPECT_EQ(kGreen, At(target.get(), 0.9, 0.1));
		EXPECT_EQ(kGreen, At(target.get(), 0.7, 0.6));
		EXPECT_EQ(kBlue, At(target.get(), 0.45, 0.4));
		EXPECT_EQ(kBlue, At(target.get(), 0.55, 0.3));
		// The bottom quarter is left clear, not keeping what was there.
		EXPECT_EQ(kClear, At(target.get(), 0.5, 0.9));
		EXPECT_EQ(kClear, PixelAt(target.get(), size - 1, size - 1));
	}
	ASSERT_NE(nullptr, vector->Text());
	EXPECT_EQ(kDocument, std::string(vector->Text(), vector->Length()));

	// Drawing again parses the same text again: the same pixels.
	auto first = MakeBitmap(40, 40);
	auto second = MakeBitmap(40, 40);
	ASSERT_EQ(B_OK, icon->Render(first.get()));
	ASSERT_EQ(B_OK, icon->Render(second.get()));
	EXPECT_EQ(0, memcmp(first->Bits(), second->Bits(), first->BitsLength()));
}


TEST_F(VectorIcons, PackedAndRawDrawTheSame)
{
	// Asked raw, or too small for zlib to shrink: 'nICO' and a raw record.
	const std::string tiny = "<svg width='4' height='4'/>";
	struct Case {
		const char* what;
		std::string text;
		bool packed;
		bool storedPacked;
	} cases[] = {
		{ "packed", kDocument, true, true },
		{ "raw by request", kDocument, false, false },
		{ "too small to pack", tiny, true, false },
	};
	std::vector<std::vector<uint8>> pictures;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		auto file = MakeFile((std::string("/boot/home/") + c.what).c_str());
		{
			BIcon icon;
			PutVector(icon, c.text, c.packed);
			ASSERT_EQ(B_OK, icon.WriteTo(*file, NULL, NULL));
		}
		std::vector<uint8> index;
		ASSERT_TRUE(ReadAttr(*file, "BEOS:D:STD_ICON", NULL, &index));
		EXPECT_EQ(std::vector<uint8>({ 'I', 'D', 'X', 'Z', 5, 'S',
			(uint8)(c.storedPacked ? 1 : 0) }), index);
		type_code type;
		std::vector<uint8> stored;
		ASSERT_TRUE(ReadAttr(*file, "BEOS:V:STD_ICON", &type, &stored));
		EXPECT_EQ(c.storedPacked ? (type_code)'zICO' : (type_code)'nICO',
			type);
		if (!c.storedPacked) {
			EXPECT_EQ(c.text, std::string(stored.begin(), stored.end()));
		}

		BIcon icon(*file, NULL, NULL);
		ASSERT_EQ(B_OK, icon.InitCheck());
		auto target = MakeBitmap(32, 32);
		ASSERT_EQ(B_OK, icon.Render(target.get()));
		auto* vector = dynamic_cast<VectorRealIcon*>(icon.Map()->ById(5));
		ASSERT_NE(nullptr, vector);
		EXPECT_EQ(c.text, std::string(vector->Text(), vector->Length()));
		if (c.text == kDocument) {
			const uint8* bits = (const uint8*)target->Bits();
			pictures.emplace_back(bits, bits + target->BitsLength());
		}
	}
	ASSERT_EQ(2u, pictures.size());
	EXPECT_EQ(pictures[0], pictures[1]);

	// Removing the icon takes the text and the index away.
	BIconLoader loader(*fFile, NULL);
	{
		BIcon icon;
		PutVector(icon, kDocument);
		ASSERT_EQ(B_OK, loader.SetIcon(&icon, NULL));
	}
	ASSERT_EQ(B_OK, loader.RemoveIcon(NULL));
	attr_info info;
	EXPECT_NE(B_OK, fFile->GetAttrInfo("BEOS:V:STD_ICON", &info));
	EXPECT_NE(B_OK, fFile->GetAttrInfo("BEOS:D:STD_ICON", &info));
}


// Stored text from outside: every unpacked length is bounded and checked
// against what zlib gives, nothing is drawn from what fails, and the text
// stays unloaded.
TEST_F(VectorIcons, HostileStoredTextGivesErrors)
{
	std::vector<uint8> packed(compressBound(kDocument.size()));
	uLongf packedLength = packed.size();
	ASSERT_EQ(Z_OK, compress2(packed.data(), &packedLength,
		(const Bytef*)kDocument.data(), kDocument.size(), 3));
	packed.resize(packedLength);
	const uint32 length = kDocument.size();

	struct Case {
		const char* what;
		bool packedRecord;
		bool present;
		std::vector<uint8> attribute;
		status_t expected;
	} cases[] = {
		{ "missing attribute", true, false, {}, B_ENTRY_NOT_FOUND },
		{ "no length header", true, true, { 1, 2, 3 }, B_IO_ERROR },
		{ "length claimed longer than the stream gives", true, true,
			Concat({ LE32(length + 1), packed }), B_IO_ERROR },
		{ "length claimed shorter than the stream gives", true, true,
			Concat({ LE32(length - 1), packed }), B_IO_ERROR },
		{ "length far beyond any icon", true, true,
			Concat({ LE32(0xfffffff0), packed }), B_IO_ERROR },
		{ "no zlib stream", true, true,
			Concat({ LE32(length), std::vector<uint8>(40, 'x') }),
			B_IO_ERROR },
		{ "cut stream", true, true,
			Concat({ LE32(length), std::vector<uint8>(packed.begin(),
				packed.begin() + packed.size() / 2) }), B_IO_ERROR },
		{ "raw text that is no XML", false, true,
			{ '<', 's', 'v', 'g', '>', '<' }, B_ERROR },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		fFile->RemoveAttr("BEOS:V:STD_ICON");
		WriteAttr(*fFile, "BEOS:D:STD_ICON", 'iICO',
			{ 'I', 'D', 'X', 'Z', 5, 'S', (uint8)(c.packedRecord ? 1 : 0) });
		if (c.present)
			WriteAttr(*fFile, "BEOS:V:STD_ICON", 'zICO', c.attribute);

		BIcon icon(*fFile, NULL, NULL);
		ASSERT_EQ(B_OK, icon.InitCheck());
		auto target = MakeBitmap(32, 32);
		FillSolid(target.get(), 9, 9, 9, 9);
		EXPECT_EQ(c.expected, icon.Render(target.get()));
		auto* vector = dynamic_cast<VectorRealIcon*>(icon.Map()->ById(5));
		ASSERT_NE(nullptr, vector);
		if (c.expected != B_ERROR) {
			EXPECT_EQ(nullptr, vector->Text());
			EXPECT_EQ(std::vector<uint8>({ 9, 9, 9, 9 }),
				PixelAt(target.get(), 16, 16));
		}
		// Nothing unloadable is stored elsewhere.
		auto copy = MakeFile("/boot/home/copy");
		EXPECT_EQ(c.expected == B_ERROR ? B_OK : B_ERROR,
			icon.WriteTo(*copy, NULL, NULL));
	}
}


TEST_F(VectorIcons, StreamsAreReadAsFarAsTheyGo)
{
	struct Case {
		const char* what;
		size_t piece;
		off_t end;
		size_t expected;
	} cases[] = {
		{ "whole in one read", 1 << 20, 1 << 20, kDocument.size() },
		{ "whole in small reads", 7, 1 << 20, kDocument.size() },
		{ "ending early", 10, 25, 30 },
		{ "nothing", 10, 0, 0 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ShortReads stream(kDocument, c.piece, c.end);
		// Read from the start whatever the stream's position.
		stream.Seek(100, SEEK_SET);
		BIcon icon;
		VectorRealIcon vector(&icon, &stream, true);
		ASSERT_NE(nullptr, vector.Text());
		EXPECT_EQ(kDocument.substr(0, c.expected),
			std::string(vector.Text(), vector.Length()));
	}

	// A cut document is not drawn as a whole one would be.
	BIcon icon;
	ShortReads stream(kDocument, 64, 100);
	icon.Map()->SetById(5, new VectorRealIcon(&icon, &stream, true));
	auto target = MakeBitmap(16, 16);
	EXPECT_EQ(B_ERROR, icon.Render(target.get()));
}
