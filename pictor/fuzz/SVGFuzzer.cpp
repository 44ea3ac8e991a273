// Fuzzes the SVG renderer with whole documents: each input is loaded and,
// when it reads, drawn at three sizes.
//
// With VX_FUZZ_SEEDS set, seed documents are written into that folder
// first.
#include <Bitmap.h>
#include <DataIO.h>
#include <FuzzCpuLimit.h>
#include <FuzzSeed.h>
#include <SVGRenderer.h>

#include <stdlib.h>
#include <string.h>

namespace {

// libFuzzer calls the first function below once at start-up, where the name and text pairs of this
// table can be written out as seeds, and the second once per input. Each input gets its own
// stream, renderer and bitmaps, all local to the call, so none of these objects carries over to
// the next.
const char* const kSeeds[][2] = {
	{ "shapes", "<svg width='32' height='32' viewBox='0 0 16 16'>"
		"<rect x='1' y='1' width='6' height='4' rx='1' fill='red'/>"
		"<circle cx='8' cy='8' r='3' stroke='blue' stroke-width='2'/>"
		"<ellipse cx='4' cy='12' rx='3' ry='1'/>"
		"<line x1='0' y1='0' x2='16' y2='16' stroke='#0f0'/>"
		"<polyline points='1,1 5,5 9,1' fill='none' stroke='black'/>"
		"<polygon points='10,10 15,10 12,15' opacity='0.5'/></svg>" },
	{ "paths", "<svg width='16' height='16'><path d='M1 1L5 5h3v3H1z"
		"m2 2c1 1 2 2 3 3s2 2 3 3q1 1 2 2t3 3a2 2 0 01 3 3Z' "
		"style='fill:none;stroke:#123456;stroke-linejoin:round'/></svg>" },
	{ "gradients", "<svg width='16' height='16'><defs>"
		"<linearGradient id='a' x1='0' x2='16' spreadMethod='reflect' "
		"gradientTransform='rotate(30 8 8) scale(0.5)'>"
		"<stop offset='0' stop-color='red'/>"
		"<stop offset='50%' style='stop-color:blue;stop-opacity:.5'/>"
		"</linearGradient><radialGradient id='b' cx='8' cy='8' r='4' "
		"fx='10'><stop offset='0'/><stop offset='1' stop-color='#fff'/>"
		"</radialGradient></defs><g transform='translate(1,1) skewX(10)'>"
		"<rect width='14' height='7' fill='url(#a)'/>"
		"<rect y='7' width='14' height='7' fill='url(#b)' "
		"stroke='url(#a)'/></g></svg>" },
};

}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* argc, char*** argv)
{
	(void)argc;
	(void)argv;
	if (const char* folder = getenv("VX_FUZZ_SEEDS")) {
		for (const auto& seed : kSeeds) {
			// strlen() leaves out the closing NUL, so a seed holds the document's text alone.
			vxtest::WriteFuzzSeed(folder, seed[0], seed[1],
				strlen(seed[1]));
		}
	}
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Declared first and so destroyed last, after the renderer and the stream.
	vxtest::FuzzCpuLimit limit;
	// Reads the fuzzer's bytes in place, without a copy.
	BMemoryIO stream(data, size);
	BSVGRenderer renderer;
	// Unreadable input also returns 0, since -1 would keep it out of the corpus.
	if (renderer.Load(stream) != B_OK)
		return 0;
	for (float pixels : { 16.0f, 32.0f, 48.0f }) {
		// BRect edges are inclusive: 16 pixels span 0 to 15.
		BBitmap bitmap(BRect(0, 0, pixels - 1, pixels - 1), B_RGBA32);
		renderer.Render(&bitmap, pixels, pixels);
	}
	return 0;
}
