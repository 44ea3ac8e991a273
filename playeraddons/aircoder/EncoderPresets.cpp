// Presets and command templates.
#include "EncoderPresets.h"

#include <File.h>

#include <stdio.h>
#include <string.h>

#include <string>


// Turns a chosen stream format into the command that starts an encoder. ReadEncoderTemplate()
// takes the template out of a description file, and ExpandTemplate() fills in one row of this
// table and tells whether the audio must be mixed to mono or halved in rate first.
// PresetMenuText() words the same row for display.
const encoder_preset encoderpreset[kPresetCount + 1] = {
	{128000, 44100, 0},
	{64000, 44100, 0},
	{64000, 44100, 1},
	{56000, 22050, 0},
	{56000, 22050, 1},
	{48000, 22050, 1},
	{32000, 22050, 1},
	{24000, 22050, 1},
	{16000, 22050, 1},
	{-1, -1, 0}
};


BString
PresetMenuText(int32 index)
{
	// The index is not checked: it must lie between 0 and kPresetCount - 1, as the row after those
	// is the end mark.
	const encoder_preset& preset = encoderpreset[index];
	char text[64];
	snprintf(text, sizeof(text), "%d kbit, %g kHz, %s",
		(int)(preset.bitrate / 1000), preset.samplerate / 1000,
		preset.mono ? "mono" : "stereo");
	return BString(text);
}


// "%g" keeps six significant digits and drops trailing zeros: 22050 / 1000 gives "22.05" and
// 128000 stays "128000".
static void
AppendNumber(std::string& out, double value)
{
	char number[32];
	snprintf(number, sizeof(number), "%g", value);
	out += number;
}


// Copies the template, replacing "%" codes and keeping or dropping "?" words. With a 64000 bit/s
// mono preset "enc ?m:-mm -b %B" becomes "enc -mm -b 64"; with a stereo one it becomes "enc -b
// 64".
EncoderString
ExpandTemplate(const char* commandTemplate, const encoder_preset& preset)
{
	EncoderString result;
	std::string out;
	bool sawMono = false;
	bool sawHalving = false;
	const char* c = commandTemplate;
	while (*c != '\0') {
		if (*c == '%') {
			char code = c[1];
			if (code == '\0')
				break;
			switch (code) {
				case 'B':
					AppendNumber(out, preset.bitrate / 1000);
					break;
				case 'S':
					AppendNumber(out, preset.samplerate / 1000);
					break;
				case 'b':
					AppendNumber(out, preset.bitrate);
					break;
				case 's':
					AppendNumber(out, preset.samplerate);
					break;
				case 'm':
					// Writes nothing into the command; the code just marks that the encoder wants
					// its input already mixed down.
					sawMono = true;
					break;
				case 'r':
					sawHalving = true;
					break;
				// An unknown code vanishes together with its "%", so "%%" leaves nothing behind.
				default:
					break;
			}
			c += 2;
			continue;
		}
		if (*c == '?') {
			char kind = c[1];
			if (kind == '\0')
				break;
			bool keep = (kind == 'm' && preset.mono)
				|| (kind == 's' && !preset.mono);
			// "?m" and "?s" have a separator that is always dropped
			const char* text = c + 2;
			if ((kind == 'm' || kind == 's') && *text != '\0')
				text++;
			// The conditional part is one word, up to the next blank. It is copied as it stands,
			// so "%" codes inside it are not expanded.
			const char* end = strchr(text, ' ');
			if (end == NULL)
				end = text + strlen(text);
			if (keep) {
				out.append(text, end - text);
				if (*end == ' ')
					out += ' ';
			}
			c = *end == ' ' ? end + 1 : end;
			continue;
		}
		out += *c++;
	}

	// A command of exactly 999 characters still passes; a longer one leaves the command empty.
	if ((int32)out.size() > kMaxCommandLength) {
		result.valid = false;
		return result;
	}
	result.command = out.c_str();
	result.needsMono = sawMono && preset.mono;
	// Halving the 44100 Hz input can yield 22050 Hz and no other preset rate.
	result.needsHalving = sawHalving && preset.samplerate == 22050;
	return result;
}


status_t
ReadEncoderTemplate(const char* path, BString& commandTemplate)
{
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();

	// Lines are read as fgets() with a 1000-byte buffer reads them: at most
	// 999 characters, a longer line going on as the next one
	const size_t kLineLength = 999;
	std::string pending;
	char buffer[4096];
	bool atEnd = false;
	while (true) {
		size_t lineEnd = pending.find('\n');
		// More is read until a line end or a full 999 characters are at hand. A read error counts
		// as the end of the file.
		if (lineEnd == std::string::npos && pending.size() < kLineLength
			&& !atEnd) {
			ssize_t length = file.Read(buffer, sizeof(buffer));
			if (length <= 0)
				atEnd = true;
			else
				pending.append(buffer, length);
			continue;
		}
		if (pending.empty())
			return B_ENTRY_NOT_FOUND;
		size_t take = lineEnd != std::string::npos ? lineEnd + 1
			: pending.size();
		// A line of 1500 characters is taken as 999 and then the rest, and that rest is tested as
		// a line of its own.
		if (take > kLineLength)
			take = kLineLength;
		std::string line = pending.substr(0, take);
		pending.erase(0, take);

		if (line.size() <= 1 || line[0] == ' ' || line[0] == '\t'
			|| line[0] == '#') {
			continue;
		}
		// The last line of a file, or a piece cut at 999 characters, may have no line end.
		if (line.back() == '\n')
			line.pop_back();
		commandTemplate = line.c_str();
		return B_OK;
	}
}
