// The pitch change filter's throughput on one core, in multiples of real
// time, beside a widely used pitch changer (Debian's librubberband in its
// real-time mode, the faster engine, no threads) shifting the same 10 s of
// stereo audio by the same interval (a fifth up), in the player's buffers of
// 1024 frames. Goal: at least 50x real time. The ratio printed at the end is
// our time over theirs.
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <TunevarPlugins.h>

#include <rubberband/RubberBandStretcher.h>

#include <math.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "PitchShift.h"

extern "C" plugin_descriptor** get_plugin_list();

namespace {

const int kRate = 44100;
const int kSeconds = 10;
const int kBuffer = 1024;
const double kFifthUp = 1.4983070768766815;	// 2^(7/12)


// A chord with a slow vibrato and a little noise: a signal with something
// in most bins, never quiet (so no buffer is skipped as silence).
struct Input {
	std::vector<float> left;
	std::vector<float> right;

	Input()
	{
		size_t frames = (size_t)kRate * kSeconds;
		left.resize(frames);
		right.resize(frames);
		unsigned int seed = 1;
		for (size_t i = 0; i < frames; i++) {
			double t = (double)i / kRate;
			double vibrato = 1 + 0.01 * sin(2 * M_PI * 5 * t);
			double chord = 0.2 * sin(2 * M_PI * 220 * vibrato * t)
				+ 0.15 * sin(2 * M_PI * 277.18 * t)
				+ 0.1 * sin(2 * M_PI * 329.63 * t);
			double noise = (rand_r(&seed) / (double)RAND_MAX - 0.5) * 0.02;
			left[i] = (float)(chord + noise);
			right[i] = (float)(0.8 * chord - noise);
		}
	}
};


const Input&
TheInput()
{
	static Input input;
	return input;
}


void
Ours(benchmark::State& state)
{
	const Input& input = TheInput();
	plugin_descriptor* descriptor = get_plugin_list()[0];
	std::vector<float> outLeft(kBuffer);
	std::vector<float> outRight(kBuffer);
	filter_info info = {};
	info.speed = 1;
	for (auto _ : state) {
		void* cookie = NULL;
		filter_plugin_ops* ops = static_cast<filter_plugin_ops*>(
			descriptor->instantiate(&cookie, "", "", 0, NULL, NULL));
		static_cast<PitchRecord*>(cookie)->pitch = (float)kFifthUp;
		for (size_t at = 0; at + kBuffer <= input.left.size(); at += kBuffer) {
			float* in[2] = {const_cast<float*>(&input.left[at]),
				const_cast<float*>(&input.right[at])};
			float* out[2] = {outLeft.data(), outRight.data()};
			ops->filter_float(cookie, in, out, kBuffer, &info);
			benchmark::DoNotOptimize(outLeft.data());
		}
		descriptor->destroy(ops, cookie);
	}
	state.counters["xRealTime"] = benchmark::Counter(kSeconds,
		benchmark::Counter::kIsIterationInvariantRate);
}


void
RubberBand(benchmark::State& state)
{
	const Input& input = TheInput();
	std::vector<float> outLeft(8 * kBuffer);
	std::vector<float> outRight(8 * kBuffer);
	using Stretcher = RubberBand::RubberBandStretcher;
	for (auto _ : state) {
		Stretcher stretcher(kRate, 2, Stretcher::OptionProcessRealTime
			| Stretcher::OptionEngineFaster | Stretcher::OptionPitchHighSpeed
			| Stretcher::OptionThreadingNever, 1.0, kFifthUp);
		for (size_t at = 0; at + kBuffer <= input.left.size(); at += kBuffer) {
			const float* in[2] = {&input.left[at], &input.right[at]};
			stretcher.process(in, kBuffer, false);
			int available;
			while ((available = stretcher.available()) > 0) {
				float* out[2] = {outLeft.data(), outRight.data()};
				stretcher.retrieve(out,
					std::min<size_t>(available, outLeft.size()));
			}
			benchmark::DoNotOptimize(outLeft.data());
		}
	}
	state.counters["xRealTime"] = benchmark::Counter(kSeconds,
		benchmark::Counter::kIsIterationInvariantRate);
}

// CPU time: the work of one core, whatever else the machine runs
BENCHMARK(Ours)->Name("pitchshift/fifth_up")->Unit(benchmark::kMillisecond);
BENCHMARK(RubberBand)->Name("rubberband/fifth_up")
	->Unit(benchmark::kMillisecond);

}	// namespace


int
main(int argc, char** argv)
{
	// One core: the one this process starts on
	cpu_set_t one;
	CPU_ZERO(&one);
	CPU_SET(sched_getcpu(), &one);
	sched_setaffinity(0, sizeof(one), &one);

	benchmark::Initialize(&argc, argv);
	RatioReporter reporter(true);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	fflush(stdout);
	reporter.PrintRatio("pitch change of 10 s of stereo audio, a fifth up",
		"pitchshift/fifth_up", "rubberband/fifth_up");
	double ours = reporter.Time("pitchshift/fifth_up");
	if (ours > 0) {
		// Times are in the benchmark's unit, milliseconds
		printf("pitchshift: %.1fx real time on one core (goal: 50x)\n",
			kSeconds * 1000.0 / ours);
	}
	benchmark::Shutdown();
	return 0;
}
