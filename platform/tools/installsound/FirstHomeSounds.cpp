// installsound_first_home
//
// Gives the active home ("/boot/home" of the root named by VORNIX_ROOT) the
// system's sound events, each with its default sound, before the home's
// first login (making a root runs it for the root's first home, the boot
// script for every home made later). An event the home has already keeps
// what it plays; a default sound that is not installed is not registered.
//
// Exit status: 0 done, 1 a failure.
#include <Entry.h>
#include <MediaFiles.h>
#include <String.h>

#include <stdio.h>
#include <string.h>

namespace {

const char* const kSoundsFolder = "/boot/beos/etc/sounds";

// The events and their sounds (made at build time, sounds/).
const struct {
	const char*	event;
	const char*	sound;
} kEvents[] = {
	{ "Beep", "Beep.wav" },
	{ "Startup", "Startup.wav" },
	{ "New E-mail", "NewMail.wav" },
	{ "system_login", "Login.wav" },
};

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 1) {
		fprintf(stderr, "usage: %s\n", argv[0]);
		return 64;
	}
	BMediaFiles files;
	int result = 0;
	for (const auto& item : kEvents) {
		entry_ref ref;
		if (files.GetRefFor(BMediaFiles::B_SOUNDS, item.event, &ref) == B_OK)
			continue;
		BString path(kSoundsFolder);
		path << "/" << item.sound;
		BEntry sound(path.String(), true);
		if (!sound.Exists() || sound.GetRef(&ref) != B_OK)
			continue;
		status_t status = files.SetRefFor(BMediaFiles::B_SOUNDS, item.event,
			&ref);
		if (status != B_OK) {
			fprintf(stderr, "%s: cannot register the sound event \"%s\": "
				"%s\n", argv[0], item.event, strerror(status));
			result = 1;
		}
	}
	return result;
}
