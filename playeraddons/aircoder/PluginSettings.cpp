#include "PluginSettings.h"

#include <Message.h>

#include <initializer_list>

const char* const kDefaultCommand = "lame -b 64 -f - -";
const BRect kDefaultWindowFrame(40, 100, 600, 300);


void
makedefaultconfig(BMessage* settings)
{
	if (settings == NULL)
		return;
	// A field of that name but another type stays as it is: the add fails
	if (!settings->HasString("command"))
		settings->AddString("command", kDefaultCommand);
	if (!settings->HasInt32("port"))
		settings->AddInt32("port", kDefaultServerPort);
	if (!settings->HasInt32("limit"))
		settings->AddInt32("limit", kDefaultClientLimit);
	for (const char* name : {"halverate", "mutestream", "makemono"}) {
		if (!settings->HasBool(name))
			settings->AddBool(name, false);
	}
	if (!settings->HasRect("windowrect"))
		settings->AddRect("windowrect", kDefaultWindowFrame);
}
