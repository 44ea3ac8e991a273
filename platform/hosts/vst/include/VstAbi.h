// The binary interface between a VST 2 host and an effect: the effect's
// record, the calls on both sides and the numbers they pass.
#ifndef _VX_VST_ABI_H
#define _VX_VST_ABI_H

#include <cstddef>
#include <cstdint>

struct AEffect;

// The host's side, which the effect calls; also the shape of the
// effect's dispatcher.
typedef intptr_t (*audioMasterCallback)(AEffect* effect, int32_t opcode,
	int32_t index, intptr_t value, void* ptr, float opt);
typedef intptr_t (*AEffectDispatcherProc)(AEffect* effect, int32_t opcode,
	int32_t index, intptr_t value, void* ptr, float opt);
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs,
	float** outputs, int32_t sampleFrames);
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs,
	double** outputs, int32_t sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, int32_t index,
	float parameter);
typedef float (*AEffectGetParameterProc)(AEffect* effect, int32_t index);

constexpr int32_t kEffectMagic = 'VstP';

struct AEffect {
	int32_t magic;
	AEffectDispatcherProc dispatcher;
	AEffectProcessProc process;
	AEffectSetParameterProc setParameter;
	AEffectGetParameterProc getParameter;
	int32_t numPrograms;
	int32_t numParams;
	int32_t numInputs;
	int32_t numOutputs;
	int32_t flags;
	intptr_t resvd1;
	intptr_t resvd2;
	int32_t initialDelay;
	int32_t realQualities;
	int32_t offQualities;
	float ioRatio;
	void* object;
	void* user;
	int32_t uniqueID;
	int32_t version;
	AEffectProcessProc processReplacing;
	AEffectProcessDoubleProc processDoubleReplacing;
	char future[56];
};

// Hosts compiled elsewhere read the record by these offsets.
static_assert(sizeof(void*) != 8 || offsetof(AEffect, numPrograms) == 40);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, resvd1) == 64);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, object) == 96);
static_assert(sizeof(void*) != 8 || offsetof(AEffect, processReplacing) == 120);
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192);

// Effect flags
enum {
	effFlagsCanMono = 8,
	effFlagsCanReplacing = 16
};

// What the host asks of the effect through its dispatcher
enum {
	effOpen = 0,
	effClose = 1,
	effSetProgram = 2,
	effGetProgram = 3,
	effSetProgramName = 4,
	effGetProgramName = 5,
	effGetParamLabel = 6,
	effGetParamDisplay = 7,
	effGetParamName = 8,
	effSetSampleRate = 10,
	effSetBlockSize = 11,
	effMainsChanged = 12,
	effCanBeAutomated = 26,
	effCanDo = 51,
	effGetVstVersion = 58
};

// What the effect asks of the host
enum {
	audioMasterVersion = 1
};

// Sizes of the text buffers the host hands over, terminator included
enum {
	kVstMaxProgNameLen = 24,
	kVstMaxParamStrLen = 8
};

#endif // _VX_VST_ABI_H
