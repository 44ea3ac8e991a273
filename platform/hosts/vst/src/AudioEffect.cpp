/*
 * Ties the plain record a host holds to the C++ object behind it. The constructor stores plain
 * functions and the object's own address in the record; a host call enters through one of those
 * functions, finds the object with Owner() and goes on to a virtual method. Calls with an opcode
 * pass through dispatcher(), which unpacks their arguments, while audio and parameter values have
 * entries of their own. Most base operations do nothing or answer with nothing, so an effect
 * overrides what it needs. The text helpers at the end keep within the length they are given.
 */
#include <AudioEffect.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The address was stored as an AudioEffect*, so the cast back from void* must name that type and
// not a derived one.
AudioEffect* Owner(AEffect* effect)
{
	return effect != nullptr ? static_cast<AudioEffect*>(effect->object)
		: nullptr;
}

intptr_t DispatchCall(AEffect* effect, int32_t opcode, int32_t index,
	intptr_t value, void* ptr, float opt)
{
	AudioEffect* owner = Owner(effect);
	if (owner == nullptr)
		return 0;
	return owner->dispatcher(opcode, index, value, ptr, opt);
}

void ProcessCall(AEffect* effect, float** inputs, float** outputs,
	int32_t frames)
{
	if (AudioEffect* owner = Owner(effect))
		owner->process(inputs, outputs, frames);
}

void ProcessReplacingCall(AEffect* effect, float** inputs, float** outputs,
	int32_t frames)
{
	if (AudioEffect* owner = Owner(effect))
		owner->processReplacing(inputs, outputs, frames);
}

void SetParameterCall(AEffect* effect, int32_t index, float value)
{
	if (AudioEffect* owner = Owner(effect))
		owner->setParameter(index, value);
}

float GetParameterCall(AEffect* effect, int32_t index)
{
	AudioEffect* owner = Owner(effect);
	return owner != nullptr ? owner->getParameter(index) : 0.0f;
}

} // namespace


AudioEffect::AudioEffect(audioMasterCallback master, int32_t programs,
	int32_t params)
	:
	oome(false),
	audioMaster(master),
	editor(nullptr),
	sampleRate(44100.0f),
	blockSize(1024),
	numPrograms(programs),
	numParams(params),
	curProgram(0)
{
	// Comes first, so that what is not set below stays 0 or null, among it the flags and the call
	// for doubles.
	std::memset(&cEffect, 0, sizeof(cEffect));
	cEffect.magic = kEffectMagic;
	cEffect.dispatcher = DispatchCall;
	cEffect.process = ProcessCall;
	cEffect.setParameter = SetParameterCall;
	cEffect.getParameter = GetParameterCall;
	cEffect.numPrograms = programs;
	cEffect.numParams = params;
	cEffect.numInputs = 1;
	cEffect.numOutputs = 2;
	cEffect.ioRatio = 1.0f;
	cEffect.object = this;
	cEffect.uniqueID = 'NoEf';
	cEffect.version = 1;
	// Set for every effect, while its flag stays clear until canProcessReplacing(); the pointer
	// alone does not tell a host that the effect supports the call.
	cEffect.processReplacing = ProcessReplacingCall;
}


// The effect owns its editor, which must therefore come from new; null is fine.
AudioEffect::~AudioEffect()
{
	delete editor;
}


void
AudioEffect::canMono(bool state)
{
	if (state)
		cEffect.flags |= effFlagsCanMono;
	else
		cEffect.flags &= ~effFlagsCanMono;
}


void
AudioEffect::canProcessReplacing(bool state)
{
	if (state)
		cEffect.flags |= effFlagsCanReplacing;
	else
		cEffect.flags &= ~effFlagsCanReplacing;
}


intptr_t
AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value,
	void* ptr, float opt)
{
	char* text = static_cast<char*>(ptr);
	switch (opcode) {
		case effOpen:
			open();
			return 0;
		case effClose:
			// The host lets go of the effect: nothing of it may be used
			// after this returns.
			close();
			// The effect must have been made with new. The virtual destructor runs the derived
			// part too, and the answer is a constant because no member can be read any more.
			delete this;
			return 1;
		case effSetProgram:
			setProgram(static_cast<int32_t>(value));
			return 0;
		case effGetProgram:
			return getProgram();
		case effSetProgramName:
			if (text != nullptr)
				setProgramName(text);
			return 0;
		case effGetProgramName:
			if (text == nullptr)
				return 0;
			getProgramName(text);
			return 1;
		case effGetParamLabel:
			if (text != nullptr)
				getParameterLabel(index, text);
			return 0;
		case effGetParamDisplay:
			if (text != nullptr)
				getParameterDisplay(index, text);
			return 0;
		case effGetParamName:
			if (text != nullptr)
				getParameterName(index, text);
			return 0;
		case effSetSampleRate:
			setSampleRate(opt);
			return 0;
		case effSetBlockSize:
			setBlockSize(static_cast<int32_t>(value));
			return 0;
		case effMainsChanged:
			if (value != 0)
				resume();
			else
				suspend();
			return 0;
		case effCanBeAutomated:
			return canParameterBeAutomated(index) ? 1 : 0;
		case effGetVstVersion:
			return 2400;
		default:
			// Queries this effect has no answer to, effCanDo among them:
			// 0 means "not known".
			return 0;
	}
}


void
AudioEffect::setParameter(int32_t, float)
{
}


float
AudioEffect::getParameter(int32_t)
{
	return 0.0f;
}


void
AudioEffect::process(float**, float**, int32_t)
{
}


void
AudioEffect::processReplacing(float**, float**, int32_t)
{
}


// A number out of range keeps the current program: of three programs 2 is taken and 3 ignored.
void
AudioEffect::setProgram(int32_t program)
{
	if (program >= 0 && program < numPrograms)
		curProgram = program;
}


void
AudioEffect::setProgramName(char*)
{
}


void
AudioEffect::getProgramName(char* name)
{
	name[0] = '\0';
}


void
AudioEffect::getParameterLabel(int32_t, char* label)
{
	label[0] = '\0';
}


void
AudioEffect::getParameterDisplay(int32_t, char* text)
{
	text[0] = '\0';
}


void
AudioEffect::getParameterName(int32_t, char* text)
{
	text[0] = '\0';
}


bool
AudioEffect::canParameterBeAutomated(int32_t index)
{
	return index >= 0 && index < numParams;
}


void
AudioEffect::copyString(char* destination, const char* source, int32_t maxLen)
{
	if (destination == nullptr || maxLen <= 0)
		return;
	// Looks at no more than maxLen - 1 characters, which leaves a byte for the terminator. A null
	// source gives an empty text.
	size_t length = source != nullptr ? strnlen(source, maxLen - 1) : 0;
	if (length > 0)
		std::memcpy(destination, source, length);
	destination[length] = '\0';
}


void
AudioEffect::float2string(float value, char* text, int32_t maxLen)
{
	if (text == nullptr || maxLen <= 0)
		return;
	if (std::isnan(value)) {
		copyString(text, "NaN", maxLen);
		return;
	}
	if (std::isfinite(value)) {
		// The largest float has 39 digits before the point; with sign, point and two decimals that
		// makes 43 characters.
		char buffer[64];
		for (int decimals = 2; decimals >= 0; decimals--) {
			int length = std::snprintf(buffer, sizeof(buffer), "%.*f",
				decimals, value);
			// The length leaves out the terminator, hence the strict comparison. For -1234.5 in 8
			// bytes "-1234.50" has 8 characters and is passed over, "-1234.5" has 7 and is taken.
			if (length > 0 && length < maxLen) {
				copyString(text, buffer, maxLen);
				return;
			}
		}
	}
	// Infinities end here as well as numbers that are too long. The word itself may be cut: -12 in
	// 3 bytes gives "-H".
	copyString(text, value < 0 ? "-Huge" : "Huge", maxLen);
}


// Zero and negative values are caught before the logarithm. NaN fails the comparison and comes out
// of float2string() as "NaN".
void
AudioEffect::dB2string(float value, char* text, int32_t maxLen)
{
	if (value <= 0.0f)
		copyString(text, "-oo", maxLen);
	else
		float2string(20.0f * std::log10(value), text, maxLen);
}
