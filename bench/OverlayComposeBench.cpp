// A full-screen video frame composed into a 1280 x 800 screen image, as
// the display does for each frame of a full-screen video: a 640 x 480
// 4:2:2 YCbCr overlay scaled with both filters over a screen of the key
// colour, against a plain copy of as many 32-bit pixels. After the runs
// the ratio is printed (the goal is at most 3x, in a Release build).
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>

#include "overlay/OverlayEngine.h"
#include "video/Pixels.h"

using namespace BPrivate::media;

namespace {

const int32 kScreenWidth = 1280;
const int32 kScreenHeight = 800;
const uint32 kVideoWidth = 640;
const uint32 kVideoHeight = 480;


// A moving picture's worth of variety: each pair of pixels a colour of
// its own.
std::vector<uint8>
MakeVideo()
{
	std::vector<uint8> video((size_t)kVideoWidth / 2 * 4 * kVideoHeight);
	for (uint32 y = 0; y < kVideoHeight; y++) {
		for (uint32 pair = 0; pair < kVideoWidth / 2; pair++) {
			uint8* bytes = &video[((size_t)y * kVideoWidth / 2 + pair) * 4];
			bytes[0] = (uint8)(16 + (pair + y) % 220);
			bytes[1] = (uint8)(16 + (pair * 3) % 224);
			bytes[2] = (uint8)(16 + (pair * 7 + y) % 220);
			bytes[3] = (uint8)(16 + (y * 5) % 224);
		}
	}
	return video;
}


// The screen's image where the video's window shows: the key colour.
std::vector<uint8>
KeyedScreen()
{
	rgb_color key = OverlayKeyColor();
	std::vector<uint8> screen((size_t)kScreenWidth * kScreenHeight * 4);
	for (size_t i = 0; i < screen.size(); i += 4) {
		screen[i] = key.blue;
		screen[i + 1] = key.green;
		screen[i + 2] = key.red;
		screen[i + 3] = 255;
	}
	return screen;
}


void
ComposeFullScreenFrame(benchmark::State& state)
{
	std::vector<uint8> video = MakeVideo();
	std::vector<uint8> keyed = KeyedScreen();
	std::vector<uint8> screen(keyed.size());
	OverlaySource source = { video.data(), (int32)kVideoWidth / 2 * 4,
		B_YCbCr422, kVideoWidth, kVideoHeight,
		BRect(0, 0, kVideoWidth - 1, kVideoHeight - 1) };
	BRect frame(0, 0, kScreenWidth - 1, kScreenHeight - 1);
	for (auto _ : state) {
		// Each frame lands on the screen's key colour again.
		state.PauseTiming();
		memcpy(screen.data(), keyed.data(), screen.size());
		state.ResumeTiming();
		ComposeOverlay(screen.data(), kScreenWidth * 4, kScreenWidth,
			kScreenHeight, frame, frame, source, OverlayKeyColor(),
			B_OVERLAY_FILTER_HORIZONTAL | B_OVERLAY_FILTER_VERTICAL);
		benchmark::DoNotOptimize(screen.data());
		benchmark::ClobberMemory();
	}
}


// As the display composes: with the widest vector loops the processor has.
void
BM_ComposeFullScreenFrame(benchmark::State& state)
{
	UseWideVectorRows(true);
	ComposeFullScreenFrame(state);
}
BENCHMARK(BM_ComposeFullScreenFrame)->Unit(benchmark::kMillisecond);


// The same with 256-bit loops only, for a processor without AVX-512.
void
BM_ComposeFullScreenFrame256(benchmark::State& state)
{
	if (!VectorRowsAvailable()) {
		state.SkipWithError("this processor has no AVX2");
		return;
	}
	UseWideVectorRows(false);
	ComposeFullScreenFrame(state);
	UseWideVectorRows(true);
}
BENCHMARK(BM_ComposeFullScreenFrame256)->Unit(benchmark::kMillisecond);


// The same pixels copied row by row into the screen's image.
void
BM_CopyFullScreenFrame(benchmark::State& state)
{
	std::vector<uint8> frame((size_t)kScreenWidth * kScreenHeight * 4, 0x55);
	std::vector<uint8> screen(frame.size());
	for (auto _ : state) {
		state.PauseTiming();
		memset(screen.data(), 0x10, screen.size());
		state.ResumeTiming();
		for (int32 y = 0; y < kScreenHeight; y++) {
			memcpy(screen.data() + (size_t)y * kScreenWidth * 4,
				frame.data() + (size_t)y * kScreenWidth * 4, kScreenWidth * 4);
		}
		benchmark::DoNotOptimize(screen.data());
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_CopyFullScreenFrame)->Unit(benchmark::kMillisecond);

}


int
main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter(true);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintRatio("Full-screen overlay frame", "BM_ComposeFullScreenFrame",
		"BM_CopyFullScreenFrame");
	reporter.PrintRatio("Full-screen overlay frame, 256-bit loops",
		"BM_ComposeFullScreenFrame256", "BM_CopyFullScreenFrame");
	benchmark::Shutdown();
	return 0;
}
