// Writes the system's default sounds into a folder as 16-bit mono WAVE
// files: short tones of our own, each a few notes with soft edges.
//
//   cp_make_default_sounds <folder>
#include <sndfile.h>

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

const int kRate = 22050;

struct Note {
	double frequency;
	double seconds;
};

struct Sound {
	const char* file;
	std::vector<Note> notes;
};

const Sound kSounds[] = {
	{ "Beep.wav", { { 1046.5, 0.12 } } },
	{ "Startup.wav", { { 523.3, 0.18 }, { 659.3, 0.18 }, { 784.0, 0.3 } } },
	{ "NewMail.wav", { { 880.0, 0.12 }, { 1318.5, 0.2 } } },
	{ "Login.wav", { { 392.0, 0.15 }, { 587.3, 0.25 } } },
};


// A note with a short attack and a longer release, so it does not click.
void
AddNote(std::vector<short>& samples, const Note& note)
{
	int frames = (int)(note.seconds * kRate);
	int attack = kRate / 200;
	int release = frames / 3;
	for (int i = 0; i < frames; i++) {
		double level = 1.0;
		if (i < attack)
			level = (double)i / attack;
		else if (i > frames - release)
			level = (double)(frames - i) / release;
		double value = sin(2 * M_PI * note.frequency * i / kRate)
			+ 0.25 * sin(4 * M_PI * note.frequency * i / kRate);
		samples.push_back((short)(value * level * 0.45 * 32767 / 1.25));
	}
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 64;
	}
	for (const Sound& sound : kSounds) {
		std::vector<short> samples;
		for (const Note& note : sound.notes)
			AddNote(samples, note);

		std::string path = std::string(argv[1]) + "/" + sound.file;
		SF_INFO info = {};
		info.samplerate = kRate;
		info.channels = 1;
		info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
		SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
		if (file == NULL) {
			fprintf(stderr, "%s: cannot write %s: %s\n", argv[0],
				path.c_str(), sf_strerror(NULL));
			return 1;
		}
		sf_count_t written = sf_write_short(file, samples.data(),
			samples.size());
		sf_close(file);
		if (written != (sf_count_t)samples.size()) {
			fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
			return 1;
		}
	}
	return 0;
}
