// Filters for the player's tests: one swaps the sides (int16), one halves
// the level (float), one gives up on its third buffer. The first records
// what the player does in its settings.
#include <Message.h>

#include <TunevarPlugins.h>

#include <string.h>

#include <string>
#include <vector>

extern "C" {
// Read by the tests through the add-on's symbols
int32 test_quitter_calls = 0;
// Goes up with each DestroyQuitter() call, so a test can see whether the filter was let go after
// it gave up.
int32 test_quitter_destroyed = 0;
}

namespace {

// One for each Swap instance, made by InstantiateSwap() and freed by DestroySwap(). The hooks
// gather their facts here and SwapGetConfig() writes them out.
struct SwapState {
	bool configured = false;
	// Starts true and is only ever cleared, by a buffer that comes before SwapSetConfig(); without
	// buffers it stays true.
	bool configuredFirst = true;
	int32 runs = 0;
	int64 frames = 0;
	std::vector<std::string> files;
	float lastElapsed = 0;
};

filter_plugin_ops sSwapOps;
filter_plugin_ops sHalfOps;
filter_plugin_ops sQuitterOps;


// The operations table is shared by all instances; what belongs to one instance is in its cookie.
void*
InstantiateSwap(void** cookie, const char*, const char*, uint32, plugin_info*,
	TunevarBufferedReader*)
{
	*cookie = new SwapState;
	return &sSwapOps;
}


void
DestroySwap(void*, void* cookie)
{
	delete static_cast<SwapState*>(cookie);
}


void
SwapFileChange(void* cookie, const char* name, const char*)
{
	static_cast<SwapState*>(cookie)->files.push_back(name);
}


int32
Swap(void* cookie, int16* buffer, int32 frames, filter_info* info)
{
	SwapState* state = static_cast<SwapState*>(cookie);
	if (!state->configured)
		state->configuredFirst = false;
	// The samples are interleaved: frame i sits at 2 * i and 2 * i + 1, so two frames of 1 2 3 4
	// become 2 1 4 3.
	for (int32 i = 0; i < frames; i++) {
		int16 left = buffer[2 * i];
		buffer[2 * i] = buffer[2 * i + 1];
		buffer[2 * i + 1] = left;
	}
	state->frames += frames;
	state->lastElapsed = info->elapsed;
	return 0;
}


void
SwapSetConfig(void* cookie, BMessage* config)
{
	SwapState* state = static_cast<SwapState*>(cookie);
	state->configured = true;
	int32 runs;
	// Settings without "runs" leave the count as it was, 0 in a new instance.
	if (config->FindInt32("runs", &runs) == B_OK)
		state->runs = runs;
}


void
SwapGetConfig(void* cookie, BMessage* config)
{
	SwapState* state = static_cast<SwapState*>(cookie);
	// Goes out one higher without changing the state: 4 read from the settings is written as 5,
	// however often this is called.
	config->AddInt32("runs", state->runs + 1);
	config->AddInt64("frames", state->frames);
	config->AddBool("configured first", state->configuredFirst);
	config->AddFloat("last elapsed", state->lastElapsed);
	// Adding under one name appends, so "files" keeps the order of the changes; without a file the
	// field is absent.
	for (const std::string& file : state->files)
		config->AddString("files", file.c_str());
}


void*
InstantiateHalf(void** cookie, const char*, const char*, uint32, plugin_info*,
	TunevarBufferedReader*)
{
	*cookie = NULL;
	return &sHalfOps;
}


// Takes one array per side instead of interleaved samples, and handles exactly two sides.
int32
Half(void*, float** input, float** output, int32 frames, filter_info*)
{
	for (int side = 0; side < 2; side++) {
		for (int32 i = 0; i < frames; i++)
			output[side][i] = input[side][i] * 0.5f;
	}
	return 0;
}


void*
InstantiateQuitter(void** cookie, const char*, const char*, uint32,
	plugin_info*, TunevarBufferedReader*)
{
	*cookie = NULL;
	return &sQuitterOps;
}


void
DestroyQuitter(void*, void*)
{
	test_quitter_destroyed++;
}


int32
Quit(void*, int16*, int32, filter_info*)
{
	// Calls 1 and 2 return 0, the third and later ones -1. All instances share the count and
	// nothing here resets it.
	return ++test_quitter_calls >= 3 ? -1 : 0;
}


plugin_descriptor sSwap = {
	PLUGIN_DESCRIPTOR_MAGIC, PLUGIN_DESCRIPTOR_VERSION, "tunevar-test-swap", 1,
	PLUGIN_IS_FILTER, "Swap", "Swaps the sides", NULL, NULL, InstantiateSwap,
	DestroySwap
};
// Without a destroy function, since InstantiateHalf() allocates nothing.
plugin_descriptor sHalf = {
	PLUGIN_DESCRIPTOR_MAGIC, PLUGIN_DESCRIPTOR_VERSION, "tunevar-test-half", 1,
	PLUGIN_IS_FILTER, "Half", "Halves the level", NULL, NULL, InstantiateHalf,
	NULL
};
plugin_descriptor sQuitter = {
	PLUGIN_DESCRIPTOR_MAGIC, PLUGIN_DESCRIPTOR_VERSION, "tunevar-test-quitter",
	1, PLUGIN_IS_FILTER, "Quitter", "Gives up", NULL, NULL,
	InstantiateQuitter, DestroyQuitter
};
// Not the player's: refused
plugin_descriptor sBad = {
	'xxxx', PLUGIN_DESCRIPTOR_VERSION, "tunevar-test-bad", 1,
	PLUGIN_IS_FILTER, "Bad", "", NULL, NULL, InstantiateHalf, NULL
};

// The null entry ends the list, so a new descriptor goes before it.
plugin_descriptor* sList[] = { &sSwap, &sHalf, &sQuitter, &sBad, NULL };

// Its constructor fills the tables while the add-on's static objects are set up. The initializers
// go by position: Swap and Quit take the int16 slot, Half the float one at the end.
struct OpsSetUp {
	OpsSetUp()
	{
		sSwapOps = { PLUGIN_FILTER_MAGIC, PLUGIN_FILTER_VERSION, SwapFileChange,
			Swap, NULL, SwapSetConfig, SwapGetConfig, NULL };
		sHalfOps = { PLUGIN_FILTER_MAGIC, PLUGIN_FILTER_VERSION, NULL, NULL,
			NULL, NULL, NULL, Half };
		sQuitterOps = { PLUGIN_FILTER_MAGIC, PLUGIN_FILTER_VERSION, NULL, Quit,
			NULL, NULL, NULL, NULL };
	}
} sOpsSetUp;

}	// namespace


extern "C" plugin_descriptor**
get_plugin_list()
{
	return sList;
}
