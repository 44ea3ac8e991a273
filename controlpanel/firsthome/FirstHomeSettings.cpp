// wcp_first_home
//
// Gives the root named by VORNIX_ROOT the link "/boot/develop" to the
// development kit in use, as the control panel switches it, where nothing
// is in its place; and a home before its first login ("/boot/home") the
// control panel's settings as an installed system has them: the
// development kit in use, the first one. Making a root runs it for the
// first home, the boot script for every later one. A setting that is there
// is left as it is.
//
// Exit status: 0 done (or nothing to do), 1 a failure.
#include <Entry.h>
#include <File.h>
#include <LSettings.h>

#include <stdio.h>
#include <string.h>

#include "ControlPanelSettings.h"
#include "DevKits.h"

namespace {

const int32 kDefaultKit = 1;

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 1) {
		fprintf(stderr, "usage: %s\n", argv[0]);
		return 64;
	}
	LSettings settings(kControlPanelSettingsPath);
	BEntry develop(kDevelopLink, false);
	if (!develop.Exists()) {
		int32 kit = settings.FileExists()
			? settings.ReadInt32(kDevKitSetting) : kDefaultKit;
		if (kit < 1 || kit > kDevKitCount)
			kit = kDefaultKit;
		status_t status = PointDevelopLinkAt(kit);
		if (status != B_OK) {
			fprintf(stderr, "%s: cannot link %s to the development kit: %s\n",
				argv[0], kDevelopLink, strerror(status));
			return 1;
		}
	}

	if (!settings.FileExists() && !settings.CreateFile("")) {
		fprintf(stderr, "%s: cannot make %s\n", argv[0],
			kControlPanelSettingsPath);
		return 1;
	}
	int32 kit = settings.ReadInt32(kDevKitSetting);
	if (kit >= 1 && kit <= kDevKitCount)
		return 0;
	settings.WriteInt32(kDevKitSetting, kDefaultKit);
	if (settings.ReadInt32(kDevKitSetting) != kDefaultKit) {
		fprintf(stderr, "%s: cannot write the development kit setting\n",
			argv[0]);
		return 1;
	}
	return 0;
}
