/*
 * Runs one effect from a shared library through its whole life. Load() gets the library and the
 * effect's record, Open() passes on the format, Process() works only between Resume() and
 * Suspend(), and Close() undoes it all in reverse. Requests by opcode go out through _Dispatch(),
 * while audio and parameter values use the record's own function pointers. Calls from the effect
 * come in at _HostCall(), which finds the Plugin they belong to and lets _Answer() reply from its
 * state.
 */
#include "VstHost.h"

#include <dlfcn.h>

#include <cstring>

#include "VstInterface.h"

namespace vsthost {

namespace {

// The effect calls the host while its entry point runs, before the host
// has its record: those calls go to the plug-in being loaded here.
thread_local Plugin* sLoading = nullptr;

const char* const kVendor = "Vornix";
const char* const kProduct = "Vornix VST host";

// Texts are asked for into buffers this long, with guard bytes after the
// interface's limit: effects that write past it do no harm.
const int32_t kTextBuffer = 256;
// Not zero, so that even a lone terminator written past the limit shows.
const char kGuard = '\x5a';


// strncpy() adds no terminator when the text fills the space, so the last byte is set by hand:
// "abcdef" with a size of 4 becomes "abc". The size must be at least 1, and the buffer really that
// long, since the rest is filled with zeros.
intptr_t
CopyText(void* ptr, const char* text, size_t size)
{
	if (ptr == nullptr)
		return 0;
	strncpy((char*)ptr, text, size - 1);
	((char*)ptr)[size - 1] = '\0';
	return 1;
}

}	// namespace


// The rate and block size are what an effect is told when it asks before Open(). A last index of
// -1 means no automation yet.
Plugin::Plugin()
	:
	fLibrary(nullptr),
	fEffect(nullptr),
	fSampleRate(44100.0f),
	fBlockSize(512),
	fOpen(false),
	fResumed(false),
	fTextOverran(false),
	fProcessing(false),
	fAutomations(0),
	fLastAutomatedIndex(-1)
{
}


Plugin::~Plugin()
{
	Close();
}


bool
Plugin::Load(const std::string& path)
{
	// An earlier effect goes first, so it is gone even when the new load fails.
	Close();
	// RTLD_NOW makes missing symbols fail here and not in the middle of a later call; RTLD_LOCAL
	// keeps the library's symbols from serving libraries loaded later.
	fLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (fLibrary == nullptr) {
		const char* error = dlerror();
		fError = error != nullptr ? error : "cannot load " + path;
		return false;
	}
	// The current name of the entry, then the older one
	EntryCall entry = (EntryCall)dlsym(fLibrary, "VSTPluginMain");
	if (entry == nullptr)
		entry = (EntryCall)dlsym(fLibrary, "main");
	if (entry == nullptr) {
		// Close() leaves the error text alone, so it can be set before the library is unloaded.
		fError = "no entry point in " + path;
		Close();
		return false;
	}

	// Set only around the entry call. Being thread-local, it keeps loads on different threads
	// apart.
	sLoading = this;
	Effect* effect = entry(_HostCall);
	sLoading = nullptr;
	if (effect == nullptr || effect->magic != kEffectMagic
		|| effect->dispatcher == nullptr) {
		fError = "no effect made by " + path;
		Close();
		return false;
	}
	// From here on _HostCall() finds this object through the record and no longer needs sLoading.
	effect->user = this;
	fEffect = effect;
	fError.clear();
	return true;
}


bool
Plugin::Open(float sampleRate, int32_t blockSize)
{
	if (fEffect == nullptr || blockSize <= 0 || sampleRate <= 0)
		return false;
	// Stored before anything is dispatched, so an effect that asks for them while opening gets the
	// new values.
	fSampleRate = sampleRate;
	fBlockSize = blockSize;
	// A repeated Open() sends the rate and block size again but opens the effect only once.
	if (!fOpen) {
		_Dispatch(kEffectOpen);
		fOpen = true;
	}
	_Dispatch(kEffectSetSampleRate, 0, 0, nullptr, sampleRate);
	_Dispatch(kEffectSetBlockSize, 0, blockSize);
	return true;
}


void
Plugin::Resume()
{
	if (fEffect == nullptr || !fOpen || fResumed)
		return;
	_Dispatch(kEffectMainsChanged, 0, 1);
	// Set after the call, so Process() still refuses blocks while the effect is getting ready.
	fResumed = true;
}


void
Plugin::Suspend()
{
	if (fEffect == nullptr || !fResumed)
		return;
	_Dispatch(kEffectMainsChanged, 0, 0);
	fResumed = false;
}


// The order matters: the effect's code lies in the library, so the effect must be closed before
// the library is unloaded. Both pointers are cleared, which makes a second call, such as the
// destructor's, do nothing.
void
Plugin::Close()
{
	if (fEffect != nullptr) {
		Suspend();
		// The effect frees itself here, opened or not
		_Dispatch(kEffectClose);
		fEffect = nullptr;
	}
	fOpen = false;
	if (fLibrary != nullptr) {
		dlclose(fLibrary);
		fLibrary = nullptr;
	}
}


// Like the other getters of the record, answers 0 before a load and after Close().
int32_t
Plugin::CountInputs() const
{
	return fEffect != nullptr ? fEffect->numInputs : 0;
}


int32_t
Plugin::CountOutputs() const
{
	return fEffect != nullptr ? fEffect->numOutputs : 0;
}


int32_t
Plugin::CountParameters() const
{
	return fEffect != nullptr ? fEffect->numParams : 0;
}


int32_t
Plugin::CountPrograms() const
{
	return fEffect != nullptr ? fEffect->numPrograms : 0;
}


int32_t
Plugin::UniqueID() const
{
	return fEffect != nullptr ? fEffect->uniqueID : 0;
}


int32_t
Plugin::Flags() const
{
	return fEffect != nullptr ? fEffect->flags : 0;
}


// Asks for flag and pointer both: AudioEffect fills in the pointer even for effects that never set
// the flag.
bool
Plugin::CanReplace() const
{
	return fEffect != nullptr && (fEffect->flags & kFlagCanReplacing) != 0
		&& fEffect->processReplacing != nullptr;
}


bool
Plugin::Process(float** inputs, float** outputs, int32_t frames)
{
	// With a block size of 256, blocks of 0 to 256 frames pass and 257 is refused.
	if (fEffect == nullptr || !fResumed || frames < 0 || frames > fBlockSize)
		return false;
	// Lets an effect that asks for the process level during the call learn that it is on the audio
	// thread.
	fProcessing = true;
	if (CanReplace())
		fEffect->processReplacing(fEffect, inputs, outputs, frames);
	else if (fEffect->process != nullptr) {
		// The accumulating call adds to what the outputs hold; in place
		// the input would be added to itself, so it is copied first
		int32_t inputCount = fEffect->numInputs;
		int32_t outputCount = fEffect->numOutputs;
		// Null marks an input that needs no copy.
		float* copies[64] = {};
		bool copied = false;
		for (int32_t i = 0; i < inputCount && i < 64; i++) {
			for (int32_t o = 0; o < outputCount; o++) {
				if (inputs[i] == outputs[o]) {
					copies[i] = new float[frames];
					memcpy(copies[i], inputs[i], frames * sizeof(float));
					copied = true;
				}
			}
		}
		float* sources[64];
		for (int32_t i = 0; i < inputCount && i < 64; i++)
			sources[i] = copies[i] != nullptr ? copies[i] : inputs[i];
		// Must follow the copying: in place this clears the input too, and a sample of 0.5 would
		// reach the effect as 0.
		for (int32_t o = 0; o < outputCount; o++)
			memset(outputs[o], 0, frames * sizeof(float));
		fEffect->process(fEffect, copied ? sources : inputs, outputs,
			frames);
		// Deleting null does nothing, so unused slots need no test.
		for (float* copy : copies)
			delete[] copy;
	}
	fProcessing = false;
	return true;
}


// The index goes to the effect unchecked; without an effect or its call the value is 0.
float
Plugin::Parameter(int32_t index) const
{
	if (fEffect == nullptr || fEffect->getParameter == nullptr)
		return 0.0f;
	return fEffect->getParameter(fEffect, index);
}


void
Plugin::SetParameter(int32_t index, float value)
{
	if (fEffect != nullptr && fEffect->setParameter != nullptr)
		fEffect->setParameter(fEffect, index, value);
}


std::string
Plugin::ParameterName(int32_t index)
{
	return _Text(kEffectGetParameterName, index, kMaxParameterText);
}


std::string
Plugin::ParameterLabel(int32_t index)
{
	return _Text(kEffectGetParameterLabel, index, kMaxParameterText);
}


std::string
Plugin::ParameterDisplay(int32_t index)
{
	return _Text(kEffectGetParameterDisplay, index, kMaxParameterText);
}


std::string
Plugin::EffectName()
{
	return _Text(kEffectGetEffectName, 0, kMaxEffectName);
}


std::string
Plugin::VendorString()
{
	return _Text(kEffectGetVendorString, 0, kMaxVendorText);
}


std::string
Plugin::ProductString()
{
	return _Text(kEffectGetProductString, 0, kMaxVendorText);
}


std::string
Plugin::_Text(int32_t opcode, int32_t index, int32_t limit)
{
	if (fEffect == nullptr)
		return std::string();
	char buffer[kTextBuffer];
	memset(buffer, kGuard, sizeof(buffer));
	// An effect that writes nothing then gives an empty text instead of guard bytes.
	buffer[0] = '\0';
	_Dispatch(opcode, index, 0, buffer);
	// Past the limit the buffer is the host's own
	bool terminated = memchr(buffer, '\0', limit) != nullptr;
	// With a limit of 8, "Resonance" changes bytes 8 and 9, which sets the flag, and "Resonan" is
	// returned. The flag stays set for later texts.
	for (int32_t i = limit; i < kTextBuffer; i++) {
		if (buffer[i] != kGuard) {
			fTextOverran = true;
			break;
		}
	}
	// Catches a text that fills the limit exactly but has no terminator, which leaves the guard
	// untouched.
	if (!terminated)
		fTextOverran = true;
	return std::string(buffer, strnlen(buffer, limit - 1));
}


// Does not test fEffect, so each caller must do so first; Load() has made sure of the dispatcher.
intptr_t
Plugin::_Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
	float opt)
{
	return fEffect->dispatcher(fEffect, opcode, index, value, ptr, opt);
}


// Static because the effect holds a plain function pointer. The record's user field leads back to
// the object, and sLoading stands in while that is still null.
intptr_t
Plugin::_HostCall(Effect* effect, int32_t opcode, int32_t index,
	intptr_t value, void* ptr, float opt)
{
	Plugin* plugin = effect != nullptr ? (Plugin*)effect->user : nullptr;
	if (plugin == nullptr)
		plugin = sLoading;
	if (plugin == nullptr) {
		// Not one of ours: only the version is told
		return opcode == kHostVersion ? kHostInterfaceVersion : 0;
	}
	return plugin->_Answer(opcode, index, value, ptr, opt);
}


intptr_t
Plugin::_Answer(int32_t opcode, int32_t index, intptr_t, void* ptr, float)
{
	switch (opcode) {
		case kHostVersion:
			return kHostInterfaceVersion;
		case kHostAutomate:
			fAutomations++;
			fLastAutomatedIndex = index;
			return 1;
		case kHostCurrentId:
			return 0;
		case kHostIdle:
		case kHostUpdateDisplay:
		case kHostBeginEdit:
		case kHostEndEdit:
			return 1;
		case kHostGetSampleRate:
			// The answer is an integer, so a fraction of the rate is dropped.
			return (intptr_t)fSampleRate;
		case kHostGetBlockSize:
			return fBlockSize;
		case kHostGetCurrentProcessLevel:
			// 2: the audio thread; 1: the user's
			return fProcessing ? 2 : 1;
		case kHostGetVendorString:
			return CopyText(ptr, kVendor, kMaxVendorText);
		case kHostGetProductString:
			return CopyText(ptr, kProduct, kMaxVendorText);
		case kHostGetVendorVersion:
			return 1;
		case kHostGetTime:
			// No transport: no time information
		case kHostCanDo:
		default:
			return 0;
	}
}

}	// namespace vsthost
