// installsound <event> <file>       the event plays the sound file
// installsound <event>              the event, without a sound
// installsound --clear <event>      the event keeps no sound
// installsound --remove <event>     the event is no more
//
// Changes the system's sound-event list (BMediaFiles, sound type). An event
// is added where it is missing, except by --clear, which, like --remove,
// wants an event that is there. An event name beginning with "-" is taken
// for an option and refused.
//
// Exit status: 0 done, 1 the event or the file is not there, or the list
// cannot be changed, 64 a wrong command line.
#include <Entry.h>
#include <MediaFiles.h>
#include <Path.h>

#include <stdio.h>
#include <string.h>


static int
Usage(const char* program)
{
	fprintf(stderr, "usage: %s <event> [<file>]\n"
		"       %s --clear <event>\n"
		"       %s --remove <event>\n", program, program, program);
	return 64;
}


static int
Failed(const char* program, const char* what, const char* event,
	status_t status)
{
	fprintf(stderr, "%s: %s \"%s\": %s\n", program, what, event,
		strerror(status));
	return 1;
}


int
main(int argc, char** argv)
{
	const char* program = argv[0];
	if (argc < 2 || argc > 3)
		return Usage(program);

	BMediaFiles files;
	if (strcmp(argv[1], "--clear") == 0 || strcmp(argv[1], "--remove") == 0) {
		if (argc != 3)
			return Usage(program);
		const char* event = argv[2];
		entry_ref ref;
		status_t status = files.GetRefFor(BMediaFiles::B_SOUNDS, event, &ref);
		if (status != B_OK)
			return Failed(program, "no sound event", event, status);
		if (strcmp(argv[1], "--clear") == 0) {
			status = files.SetRefFor(BMediaFiles::B_SOUNDS, event, NULL);
			if (status != B_OK)
				return Failed(program, "cannot clear", event, status);
			printf("Sound event \"%s\" has no sound\n", event);
		} else {
			status = files.RemoveItem(BMediaFiles::B_SOUNDS, event);
			if (status != B_OK)
				return Failed(program, "cannot remove", event, status);
			printf("Sound event \"%s\" removed\n", event);
		}
		return 0;
	}

	const char* event = argv[1];
	if (event[0] == '-')
		return Usage(program);

	if (argc == 2) {
		status_t status = files.SetRefFor(BMediaFiles::B_SOUNDS, event, NULL);
		if (status != B_OK)
			return Failed(program, "cannot set", event, status);
		printf("Sound event \"%s\" has no sound\n", event);
		return 0;
	}

	BEntry file(argv[2], true);
	entry_ref ref;
	if (!file.Exists() || file.IsDirectory() || file.GetRef(&ref) != B_OK) {
		fprintf(stderr, "%s: no sound file %s\n", program, argv[2]);
		return 1;
	}
	status_t status = files.SetRefFor(BMediaFiles::B_SOUNDS, event, &ref);
	if (status != B_OK)
		return Failed(program, "cannot set", event, status);
	BPath path(&ref);
	printf("Sound event \"%s\" plays %s\n", event, path.Path());
	return 0;
}
