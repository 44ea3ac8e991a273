// The VST 2 binary interface as a host sees it, from its public
// description: the effect's record, the calls on both sides, the numbers
// they pass and the sizes of the texts. Kept apart from the effect side's
// own declarations, so that a mistake made on one side is not shared by
// the other.
#ifndef _VX_VST_INTERFACE_H
#define _VX_VST_INTERFACE_H

#include <cstddef>
#include <cstdint>

namespace vsthost {

struct Effect;

typedef intptr_t (*HostCallback)(Effect* effect, int32_t opcode,
	int32_t index, intptr_t value, void* ptr, float opt);
typedef intptr_t (*DispatcherCall)(Effect* effect, int32_t opcode,
	int32_t index, intptr_t value, void* ptr, float opt);
typedef void (*ProcessCall)(Effect* effect, float** inputs, float** outputs,
	int32_t frames);
typedef void (*SetParameterCall)(Effect* effect, int32_t index, float value);
typedef float (*GetParameterCall)(Effect* effect, int32_t index);
typedef Effect* (*EntryCall)(HostCallback host);

// 'VstP'
const int32_t kEffectMagic = 0x56737450;

struct Effect {
	int32_t				magic;
	DispatcherCall		dispatcher;
	ProcessCall			process;
	SetParameterCall	setParameter;
	GetParameterCall	getParameter;
	int32_t				numPrograms;
	int32_t				numParams;
	int32_t				numInputs;
	int32_t				numOutputs;
	int32_t				flags;
	intptr_t			reserved1;
	intptr_t			reserved2;
	int32_t				initialDelay;
	int32_t				realQualities;
	int32_t				offQualities;
	float				ioRatio;
	// The effect's own pointer, and one for the host
	void*				object;
	void*				user;
	int32_t				uniqueID;
	int32_t				version;
	ProcessCall			processReplacing;
	void*				processDoubleReplacing;
	char				future[56];
};

static_assert(sizeof(void*) != 8 || offsetof(Effect, numPrograms) == 40);
static_assert(sizeof(void*) != 8 || offsetof(Effect, user) == 104);
static_assert(sizeof(void*) != 8 || offsetof(Effect, processReplacing) == 120);
static_assert(sizeof(void*) != 8 || sizeof(Effect) == 192);

// Effect flags
const int32_t kFlagHasEditor = 1 << 0;
const int32_t kFlagCanReplacing = 1 << 4;
const int32_t kFlagIsSynth = 1 << 8;

// The host's calls into the effect's dispatcher
enum {
	kEffectOpen = 0,
	kEffectClose = 1,
	kEffectGetParameterLabel = 6,
	kEffectGetParameterDisplay = 7,
	kEffectGetParameterName = 8,
	kEffectSetSampleRate = 10,
	kEffectSetBlockSize = 11,
	kEffectMainsChanged = 12,
	kEffectGetEffectName = 45,
	kEffectGetVendorString = 47,
	kEffectGetProductString = 48,
	kEffectGetVstVersion = 58
};

// The effect's calls to the host
enum {
	kHostAutomate = 0,
	kHostVersion = 1,
	kHostCurrentId = 2,
	kHostIdle = 3,
	kHostGetTime = 7,
	kHostGetSampleRate = 16,
	kHostGetBlockSize = 17,
	kHostGetCurrentProcessLevel = 23,
	kHostGetVendorString = 32,
	kHostGetProductString = 33,
	kHostGetVendorVersion = 34,
	kHostCanDo = 37,
	kHostUpdateDisplay = 42,
	kHostBeginEdit = 43,
	kHostEndEdit = 44
};

// The sizes of the texts, terminator included
const int32_t kMaxParameterText = 8;
const int32_t kMaxEffectName = 32;
const int32_t kMaxVendorText = 64;

// The interface version this host speaks
const intptr_t kHostInterfaceVersion = 2400;

}	// namespace vsthost

#endif
