// The base of an effect: fills the effect's record, turns the host's calls
// into virtual operations and formats numbers for the host's displays.
#ifndef _VX_AUDIO_EFFECT_H
#define _VX_AUDIO_EFFECT_H

#include <VstAbi.h>

// An effect's own window; an effect without one leaves the member null.
class AEffEditor {
public:
	virtual ~AEffEditor() = default;
	// The effect's values changed: redraw what shows them.
	virtual void postUpdate() {}
};

class AudioEffect {
public:
	AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms,
		int32_t numParams);
	virtual ~AudioEffect();

	AudioEffect(const AudioEffect&) = delete;
	AudioEffect& operator=(const AudioEffect&) = delete;

	AEffect* getAeffect() { return &cEffect; }

	// Set by an effect whose construction could not get its memory; the
	// entry point then deletes it and answers no effect.
	bool oome;

	void setNumInputs(int32_t inputs) { cEffect.numInputs = inputs; }
	void setNumOutputs(int32_t outputs) { cEffect.numOutputs = outputs; }
	void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
	void canMono(bool state = true);
	void canProcessReplacing(bool state = true);

	float getSampleRate() const { return sampleRate; }
	int32_t getBlockSize() const { return blockSize; }

	virtual intptr_t dispatcher(int32_t opcode, int32_t index,
		intptr_t value, void* ptr, float opt);

	virtual void open() {}
	virtual void close() {}
	virtual void setSampleRate(float rate) { sampleRate = rate; }
	virtual void setBlockSize(int32_t size) { blockSize = size; }
	virtual void suspend() {}
	virtual void resume() {}

	virtual void setParameter(int32_t index, float value);
	virtual float getParameter(int32_t index);
	virtual void process(float** inputs, float** outputs, int32_t frames);
	virtual void processReplacing(float** inputs, float** outputs,
		int32_t frames);

	virtual void setProgram(int32_t program);
	virtual int32_t getProgram() { return curProgram; }
	// Names come in terminated; the host's buffer for a name going out
	// holds kVstMaxProgNameLen characters with the terminator.
	virtual void setProgramName(char* name);
	virtual void getProgramName(char* name);
	// The host's buffers for these hold kVstMaxParamStrLen characters
	// with the terminator.
	virtual void getParameterLabel(int32_t index, char* label);
	virtual void getParameterDisplay(int32_t index, char* text);
	virtual void getParameterName(int32_t index, char* text);
	virtual bool canParameterBeAutomated(int32_t index);

	// Number texts that fit in maxLen bytes with the terminator: as many
	// decimals (up to two) as fit, "Huge" or "-Huge" when even the whole
	// number does not.
	static void float2string(float value, char* text,
		int32_t maxLen = kVstMaxParamStrLen);
	// The value's level in decibels (20 log10), "-oo" for nothing.
	static void dB2string(float value, char* text,
		int32_t maxLen = kVstMaxParamStrLen);
	// Copies at most maxLen - 1 characters and always terminates.
	static void copyString(char* destination, const char* source,
		int32_t maxLen);

protected:
	audioMasterCallback audioMaster;
	AEffEditor* editor;
	float sampleRate;
	int32_t blockSize;
	int32_t numPrograms;
	int32_t numParams;
	int32_t curProgram;
	AEffect cEffect;
};

#endif // _VX_AUDIO_EFFECT_H
