// beep [event]
//
// Plays the sound file assigned to a sound event ("Beep" when none is
// named) in the system's sound-event list, and returns once it has played.
// An event without a sound plays nothing. The sound goes to the sound card
// through ALSA when the machine has one; otherwise, and whenever
// VORNIX_AUDIO_OUTPUT is "log" (as in tests), the platform's audio output
// records it in the audio log "/boot/var/log/audio". Either way a line
// "<event><TAB><file>" is appended to "/boot/var/log/beep".
//
// Exit status: 0 played (or nothing to play), 1 unknown event or a file
// that cannot be played, 64 a wrong command line.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <MediaFiles.h>
#include <Path.h>
#include <PlaySound.h>
#include <String.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>


static const char* const kDefaultEvent = "Beep";
static const char* const kLogFolder = "/boot/var/log";
static const char* const kEventLog = "/boot/var/log/beep";


static void
NoteEvent(const char* event, const char* path)
{
	create_directory(kLogFolder, 0755);
	BFile log(kEventLog, B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
	if (log.InitCheck() != B_OK)
		return;
	BString line;
	line << event << "\t" << path << "\n";
	log.Write(line.String(), line.Length());
}


int
main(int argc, char** argv)
{
	if (argc > 2) {
		fprintf(stderr, "usage: %s [event]\n", argv[0]);
		return 64;
	}
	const char* event = argc == 2 ? argv[1] : kDefaultEvent;

	BMediaFiles files;
	entry_ref ref;
	status_t status = files.GetRefFor(BMediaFiles::B_SOUNDS, event, &ref);
	if (status != B_OK) {
		fprintf(stderr, "%s: no sound event \"%s\": %s\n", argv[0], event,
			strerror(status));
		return 1;
	}
	if (ref.name == NULL || ref.name[0] == '\0')
		return 0;

	BPath path(&ref);
	if (path.InitCheck() != B_OK) {
		fprintf(stderr, "%s: the sound of \"%s\" is not there\n", argv[0],
			event);
		return 1;
	}

	sound_handle handle = play_sound(&ref, true, false, true);
	if (handle < 0) {
		fprintf(stderr, "%s: cannot play %s: %s\n", argv[0], path.Path(),
			strerror(handle));
		return 1;
	}
	NoteEvent(event, path.Path());
	wait_for_sound(handle);
	return 0;
}
