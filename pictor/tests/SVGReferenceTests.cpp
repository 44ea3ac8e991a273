// The renderer beside a reference renderer: a small corpus of our own SVG
// files (shapes, paths with every drawn command, transforms, gradients,
// opacity, translucent gradient stops, percentages under a viewBox and of
// the target, strokes and gradients under skews and uneven scales, caps of
// subpaths without length, invalid values) drawn at 16, 32 and 64 pixels
// by both, pixel by pixel.
//
// Deliberate differences stay out of the corpus: arcs (not drawn here),
// gradients in object bounding box units (read as user space here), text,
// square caps of subpaths without length (the reference draws none).
#include <SVGRenderer.h>

#include "IconTestSupport.h"

#include <Bitmap.h>
#include <Command.h>
#include <DataIO.h>
#include <TempRoot.h>
#include <TranslationUtils.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace pictortest;

namespace {

std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}


// A channel weighted by its alpha: transparent pixels compare equal
// whatever their colour.
int
Premultiplied(const uint8* pixel, int channel)
{
	return pixel[channel] * pixel[3] / 255;
}

}	// namespace


TEST(SVGReference, CorpusMatchesTheReferenceRenderer)
{
	vxtest::TempRoot root;
	struct Case {
		const char* name;
		double mean;
		int offPercent;
	} cases[] = {
		{ "shapes", 4, 5 }, { "paths", 4, 5 }, { "transforms", 4, 5 },
		{ "gradients", 4, 5 }, { "opacity", 4, 5 }, { "stops", 4, 5 },
		{ "percentages", 4, 5 }, { "fullsize", 4, 5 },
		{ "skewstroke", 4, 5 }, { "skewgradient", 4, 5 }, { "caps", 4, 5 },
		{ "invalid", 4, 5 },
	};
	for (const Case& c : cases) {
		const char* name = c.name;
		std::string source = std::string(PICTOR_SVG_CORPUS) + "/" + name
			+ ".svg";
		std::string document = ReadFile(source);
		ASSERT_FALSE(document.empty()) << source;
		for (int size : { 16, 32, 64 }) {
			SCOPED_TRACE(std::string(name) + " at " + std::to_string(size));
			std::string picture = "/boot/home/" + std::string(name) + "-"
				+ std::to_string(size) + ".png";
			std::string output;
			ASSERT_TRUE(vxtest::RunCommand({ "rsvg-convert", "-d", "90", "-p",
				"90", "-w", std::to_string(size), "-h", std::to_string(size),
				"-f", "png", "-o", root.HostPath(picture), source }, {},
				&output)) << output;
			std::unique_ptr<BBitmap> reference(
				BTranslationUtils::GetBitmap(picture.c_str()));
			ASSERT_NE(nullptr, reference);
			ASSERT_EQ(B_RGBA32, reference->ColorSpace());

			auto ours = MakeBitmap(size, size);
			BSVGRenderer renderer;
			BMemoryIO stream(document.data(), document.size());
			ASSERT_EQ(B_OK, renderer.Load(stream));
			ASSERT_EQ(B_OK, renderer.Render(ours.get(), size, size));

			// Edges are smoothed a little differently; inside shapes and
			// gradients the two agree closely.
			int pixels = size * size;
			int off = 0;
			double total = 0;
			for (int y = 0; y < size; y++) {
				for (int x = 0; x < size; x++) {
					std::vector<uint8> a = PixelAt(ours.get(), x, y);
					std::vector<uint8> b = PixelAt(reference.get(), x, y);
					int worst = abs(a[3] - b[3]);
					for (int c = 0; c < 3; c++) {
						int d = abs(Premultiplied(a.data(), c)
							- Premultiplied(b.data(), c));
						if (d > worst)
							worst = d;
					}
					total += worst;
					if (worst > 40)
						off++;
				}
			}
			EXPECT_LT(total / pixels, c.mean);
			EXPECT_LE(off, pixels * c.offPercent / 100);
		}
	}
}
