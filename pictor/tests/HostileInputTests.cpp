// Hostile icons and SVG documents, each a few hundred stored bytes or a
// short text: every one is drawn or refused within a bounded CPU time and
// heap, whatever its size once unpacked.
#include <Icon.h>
#include <IconLoader.h>
#include <SVGRenderer.h>

#include "IconTestSupport.h"
#include "ResourceMeter.h"
#include "icon/IconAttributes.h"

#include <DataIO.h>
#include <File.h>
#include <Message.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

using namespace pictortest;

namespace {

const std::vector<uint8> kRed = { 0, 0, 255, 255 };


// The figures are printed for each input, so that a run of the tests in
// an optimised build shows how far each stays within its bounds.
void
ExpectWithinBounds(const std::string& input, const Usage& usage)
{
	printf("%s: %.4f s of CPU, %.2f MB of heap at most\n", input.c_str(),
		usage.cpuSeconds, usage.peakBytes / (1024.0 * 1024.0));
	EXPECT_LT(usage.cpuSeconds, HostileCpuLimit()) << input;
	EXPECT_LT(usage.peakBytes, kHostileMemoryLimit) << input;
}


// The document drawn at 32 pixels within the bounds; the pixel at (16, 16)
// after it.
std::vector<uint8>
DrawWithinBounds(const std::string& input, const std::string& document)
{
	auto bitmap = MakeBitmap(32, 32);
	Usage usage = Measure([&]() {
		BSVGRenderer renderer;
		BMemoryIO stream(document.data(), document.size());
		if (renderer.Load(stream) == B_OK)
			renderer.Render(bitmap.get(), 32, 32);
	});
	ExpectWithinBounds(input, usage);
	return PixelAt(bitmap.get(), 16, 16);
}


// zlib at its best, behind the four-byte length of a packed icon text.
std::vector<uint8>
PackedIconText(const std::string& text)
{
	std::vector<uint8> packed(compressBound(text.size()));
	uLongf length = packed.size();
	EXPECT_EQ(Z_OK, compress2(packed.data(), &length,
		(const Bytef*)text.data(), text.size(), 9));
	packed.resize(length);
	return Concat({ LE32(text.size()), packed });
}

}	// namespace


// A pen far wider than any picture, with round joins that would take
// millions of points at that size.
TEST(HostileInput, HugeStrokeWidths)
{
	std::string zigzag;
	for (int i = 0; i < 2000; i++)
		zigzag += "L14 3L3 14";
	for (const char* width : { "1e8", "3e38", "100000" }) {
		SCOPED_TRACE(width);
		std::string document = std::string("<svg xmlns='http://www.w3.org"
			"/2000/svg' viewBox='0 0 16 16'><path d='M2 2") + zigzag
			+ "' fill='none' stroke='#ff0000' stroke-width='" + width
			+ "' stroke-linejoin='round' stroke-linecap='round'/></svg>";
		EXPECT_EQ(kRed, DrawWithinBounds(std::string("stroke-width ") + width,
			document));
	}
}


// One token of megabytes, packed into a few kilobytes of an icon
// attribute: the parser sees it once, not again for every piece read.
TEST(HostileInput, LongTokenInAPackedIcon)
{
	vxtest::TempRoot root;
	auto file = MakeFile("/boot/home/icon");
	std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='16'"
		" height='16'><rect width='16' height='16' fill='red' class='"
		+ std::string(4 * 1024 * 1024, 'a') + "'/></svg>";
	std::vector<uint8> packed = PackedIconText(text);
	ASSERT_LT(packed.size(), 16u * 1024);
	WriteAttr(*file, "BEOS:V:STD_ICON", 'zICO', packed);
	WriteAttr(*file, "BEOS:D:STD_ICON", 'iICO', { 'I', 'D', 'X', 'Z', 5,
		'S', 1 });

	auto target = MakeBitmap(32, 32);
	status_t status = B_ERROR;
	Usage usage = Measure([&]() {
		BIconLoader loader(*file, NULL);
		std::unique_ptr<BIcon> icon(loader.GetIcon(NULL, false));
		if (icon != NULL)
			status = icon->Render(target.get());
	});
	ExpectWithinBounds("a 4 MB token packed into "
		+ std::to_string(packed.size()) + " bytes", usage);
	EXPECT_EQ(B_OK, status);
	EXPECT_EQ(kRed, PixelAt(target.get(), 16, 16));
}


// Long lengths and styles on a group that has many children: each is read
// once, not again for every child.
TEST(HostileInput, LongAttributesOnAParent)
{
	std::string children;
	for (int i = 0; i < 100; i++)
		children += "<rect width='32' height='32' fill='red'/>";
	std::string zeros(30000, '0');
	const std::string groups[] = {
		"<g stroke-width='" + zeros + "1px'>",
		"<g style='stroke-width:" + zeros + "1px;fill:red'>",
		"<g transform='translate(" + zeros + ")'>",
	};
	for (const std::string& group : groups) {
		SCOPED_TRACE(group.substr(0, 20));
		EXPECT_EQ(kRed, DrawWithinBounds(group.substr(0, 20) + "...",
			"<svg xmlns='http://www.w3.org/2000/"
			"svg' width='32' height='32'>" + group + children + "</g></svg>"));
	}
}


// A node with an emblem list of 100,000 names: drawing its icon looks up
// a few of them, not every one.
TEST(HostileInput, LongEmblemList)
{
	vxtest::TempRoot root;
	auto file = MakeFile("/boot/home/emblems");
	WriteSolidIcon(*file, 5);
	std::vector<uint8> list = { 'L', 'b', 'm', 'E' };
	for (int i = 0; i < 100000; i++) {
		std::string name = std::string("e").append(std::to_string(i));
		list.push_back(0);
		list.push_back(name.size() + 1);
		list.insert(list.end(), name.begin(), name.end());
		list.push_back(0);
	}
	ASSERT_LT(list.size(), 1024u * 1024);
	WriteAttr(*file, "BEOS:EMBLEMS", 'EmbL', list);

	static int sLookups;
	sLookups = 0;
	BPrivate::gEmblemLookupHook = [](const char*, const BIcon*) {
		sLookups++;
	};
	auto target = MakeBitmap(32, 32);
	status_t status = B_ERROR;
	Usage usage = Measure([&]() {
		BIconLoader loader(*file, NULL);
		status = loader.RenderTrackerIcon(target.get(), true);
	});
	BPrivate::gEmblemLookupHook = NULL;
	ExpectWithinBounds("100,000 emblems", usage);
	EXPECT_EQ(B_OK, status);
	EXPECT_EQ(BPrivate::kMaxEmblemLookups, sLookups);
}
