// The host side of the VST 2 interface: loads an effect's shared object,
// makes the effect through its entry point and drives it (open, sample
// rate and block size, resume, processing, parameters and their texts,
// suspend, close), answering the effect's calls as a plain host does.
#ifndef _VX_VST_HOST_H
#define _VX_VST_HOST_H

#include <atomic>
#include <cstdint>
#include <string>

namespace vsthost {

struct Effect;

class Plugin {
public:
								Plugin();
	// Closes the effect and unloads its library.
								~Plugin();

	// Loads the library and makes the effect; false with Error() set when
	// the file, its entry point or the effect is missing.
			bool				Load(const std::string& path);
			const std::string&	Error() const { return fError; }

	// Opens the effect and tells it the sample rate and the longest
	// block it will be given.
			bool				Open(float sampleRate, int32_t blockSize);
	// Processing runs between Resume() and Suspend().
			void				Resume();
			void				Suspend();
			bool				IsResumed() const { return fResumed; }
	// Suspends when needed, closes the effect (which frees itself) and
	// unloads the library.
			void				Close();

			int32_t				CountInputs() const;
			int32_t				CountOutputs() const;
			int32_t				CountParameters() const;
			int32_t				CountPrograms() const;
			int32_t				UniqueID() const;
			int32_t				Flags() const;
			bool				CanReplace() const;

	// One block of at most the block size, replacing what the outputs
	// hold; the inputs may be the outputs (processing in place). An
	// effect without the replacing call has its outputs cleared and
	// added to. False when the effect is not resumed or the block is too
	// long.
			bool				Process(float** inputs, float** outputs,
									int32_t frames);

			float				Parameter(int32_t index) const;
			void				SetParameter(int32_t index, float value);
	// The texts, cut to the interface's limits.
			std::string			ParameterName(int32_t index);
			std::string			ParameterLabel(int32_t index);
			std::string			ParameterDisplay(int32_t index);
			std::string			EffectName();
			std::string			VendorString();
			std::string			ProductString();
	// Whether the effect wrote any text past the limit of its buffer (the
	// host's buffers are longer, so nothing was harmed).
			bool				TextOverran() const { return fTextOverran; }

	// The parameter changes the effect reported (automation), and the
	// last one.
			int32_t				CountAutomations() const
									{ return fAutomations; }
			int32_t				LastAutomatedIndex() const
									{ return fLastAutomatedIndex; }

			float				SampleRate() const { return fSampleRate; }
			int32_t				BlockSize() const { return fBlockSize; }

private:
								Plugin(const Plugin&) = delete;
			Plugin&				operator=(const Plugin&) = delete;

	static	intptr_t			_HostCall(Effect* effect, int32_t opcode,
									int32_t index, intptr_t value, void* ptr,
									float opt);
			intptr_t			_Answer(int32_t opcode, int32_t index,
									intptr_t value, void* ptr, float opt);
			intptr_t			_Dispatch(int32_t opcode, int32_t index = 0,
									intptr_t value = 0, void* ptr = nullptr,
									float opt = 0.0f);
			std::string			_Text(int32_t opcode, int32_t index,
									int32_t limit);

			void*				fLibrary;
			Effect*				fEffect;
			std::string			fError;
			float				fSampleRate;
			int32_t				fBlockSize;
			bool				fOpen;
			bool				fResumed;
			bool				fTextOverran;
			std::atomic<bool>	fProcessing;
			std::atomic<int32_t> fAutomations;
			std::atomic<int32_t> fLastAutomatedIndex;
};

}	// namespace vsthost

#endif
