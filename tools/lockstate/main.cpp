// lockstate: keeps the keyboard's lock keys across logins. Without an
// argument it sets the locks from its settings file; with "--save" it
// records the current locks there.
#include <LSettings.h>

#include <File.h>
#include <InterfaceDefs.h>

#include <stdio.h>
#include <string.h>

static const char* const kSettingsFile
	= "/boot/home/config/settings/WenkUserKeyLocks";

static const char* const kNumLock = "NumLock";
static const char* const kCapsLock = "CapsLock";
static const char* const kScrollLock = "ScrollLock";


// Each lock adds its own bit at most once, so the sums work like an OR: stored NumLock and
// CapsLock give B_NUM_LOCK + B_CAPS_LOCK. A key that is missing reads as false, so its lock goes
// off.
static void
RestoreLocks(LSettings& settings)
{
	printf("Loading...\n");
	uint32 locks = 0;
	if (settings.ReadBool(kNumLock, false))
		locks += B_NUM_LOCK;
	if (settings.ReadBool(kScrollLock, false))
		locks += B_SCROLL_LOCK;
	if (settings.ReadBool(kCapsLock, false))
		locks += B_CAPS_LOCK;
	set_keyboard_locks(locks);
}


static void
SaveLocks(LSettings& settings)
{
	printf("Saving...\n");
	// One snapshot serves all three keys. modifiers() also reports keys such as Shift and Control,
	// so each lock is picked out by its own bit.
	uint32 current = modifiers();

	bool numLock = (current & B_NUM_LOCK) != 0;
	printf("Num Lock %s\n", numLock ? "ON" : "OFF");
	settings.WriteBool(kNumLock, numLock, false);

	bool capsLock = (current & B_CAPS_LOCK) != 0;
	printf("Caps Lock %s\n", capsLock ? "ON" : "OFF");
	settings.WriteBool(kCapsLock, capsLock, false);

	bool scrollLock = (current & B_SCROLL_LOCK) != 0;
	printf("Scroll Lock %s\n", scrollLock ? "ON" : "OFF");
	settings.WriteBool(kScrollLock, scrollLock, false);
}


int
main(int argc, char** argv)
{
	LSettings settings(kSettingsFile);
	// This comes before the argument is looked at, so even an unknown option leaves a file with
	// the defaults behind.
	if (!settings.FileExists()) {
		if (!settings.CreateFile("")) {
			// Read from nothing, every lock would go off: they stay.
			BFile file(kSettingsFile, B_READ_WRITE | B_CREATE_FILE);
			// The result of CreateFile() is used only as yes or no, so this second try at opening
			// is there for its error code. Should it succeed, B_ERROR is printed in its place.
			status_t why = file.InitCheck();
			printf("Cannot read or make the settings file %s: %s; the locks "
				"are left as they are\n", kSettingsFile,
				strerror(why != B_OK ? why : B_ERROR));
			return 1;
		}
		printf("Creating settings file...\n");
		settings.WriteBool(kNumLock, true, false);
		settings.WriteBool(kCapsLock, false, false);
		settings.WriteBool(kScrollLock, false, false);
	}

	if (argc < 2)
		RestoreLocks(settings);
	else if (strcmp(argv[1], "--save") == 0)
		SaveLocks(settings);
	else {
		printf("Options not understood!\n\nUSAGE\n\t%s [--save]\n"
			"\tUsage without argument loads settings\n"
			"\tUsage with --save saves current keyboard locks\n"
			"\tExits with 1 when the settings file can be neither read nor "
			"made\n", argv[0]);
	}
	return 0;
}
