// cli-ksnake: shows or switches the desktop's menu snake effect, kept in the
// desktop's interface settings and changed only through the desktop.
#include <FileOperations.h>

#include <Application.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

static const char* const kSettingsFile
	= "/boot/home/config/settings/UI_settings";
static const char* const kSignature = "application/x-vnd.wenk-cli-ksnake";
static const char* const kSettingsField = "be:settings";
static const char* const kSnakeField = "be:MenKSnake";

// The flags the desktop is given with a change of its interface settings.
static const uint32 kUpdateFlags = 3;


static const char*
StateName(bool enabled)
{
	return enabled ? "ENABLED" : "DISABLED";
}


// Hands the settings to the desktop and lets the application's loop run
// once, as the desktop expects of a program that changes them.
static status_t
ApplySettings(const BMessage& settings)
{
	BApplication application(kSignature);
	status_t status = update_ui_settings(settings, kUpdateFlags, NULL);
	if (application.InitCheck() != B_OK)
		return status;

	// A one-pixel window off screen whose closing ends the loop.
	BWindow* window = new BWindow(BRect(-100, -100, -99, -99), "",
		B_UNTYPED_WINDOW, B_QUIT_ON_WINDOW_CLOSE);
	window->Show();
	window->Lock();
	window->Quit();
	application.Run();
	return status;
}


int
main(int argc, char** argv)
{
	BMessage settings;
	bool enabled = false;
	BMessage* stored = UnflattenMessage(kSettingsFile);
	if (!stored->IsEmpty()) {
		stored->FindMessage(kSettingsField, &settings);
		if (!settings.IsEmpty() && settings.FindBool(kSnakeField, &enabled)
				!= B_OK)
			enabled = false;
	}
	delete stored;

	if (argc == 1) {
		printf("KSnake is %s\n", StateName(enabled));
		printf("Options: disable or enable\nToo easy...\n"
			"Exits with 1 when the setting could not be changed (said).\n");
		return 0;
	}
	if (argc > 2)
		return 0;

	bool enable;
	if (strcmp(argv[1], "enable") == 0)
		enable = true;
	else if (strcmp(argv[1], "disable") == 0)
		enable = false;
	else {
		printf("Error setting KSnake, uknown argument: %s\n", argv[1]);
		return 0;
	}

	settings.RemoveName(kSnakeField);
	settings.AddBool(kSnakeField, enable);
	status_t status = ApplySettings(settings);
	if (status != B_OK) {
		// The setting did not change; say so instead of the new state.
		printf("Error setting KSnake: %s\n", strerror(status));
		return 1;
	}
	printf("KSnake is %s\n", StateName(enable));
	return 0;
}
