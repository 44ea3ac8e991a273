// Stream-format presets and the encoder descriptions whose command
// templates are expanded for each of them.
#ifndef _AIRCODER_ENCODER_PRESETS_H
#define _AIRCODER_ENCODER_PRESETS_H

#include <String.h>
#include <SupportDefs.h>

struct encoder_preset {
	float		bitrate;		// bit/s; -1 ends the table
	float		samplerate;		// Hz
	uint8		mono;
};

const int32 kPresetCount = 9;
extern const encoder_preset encoderpreset[kPresetCount + 1];

// "128 kbit, 44.1 kHz, stereo"
BString PresetMenuText(int32 index);

// The longest command a template may expand to.
const int32 kMaxCommandLength = 999;

struct EncoderString {
	BString		command;
	bool		needsMono = false;
	bool		needsHalving = false;
	// False when the expansion would be longer than kMaxCommandLength:
	// the record cannot be used.
	bool		valid = true;
};

EncoderString ExpandTemplate(const char* commandTemplate,
	const encoder_preset& preset);

// The command template of an encoder description file: its first line that
// is longer than one character as read and begins with neither a blank, a
// tab nor "#". B_ENTRY_NOT_FOUND when there is none.
status_t ReadEncoderTemplate(const char* path, BString& commandTemplate);

#endif
