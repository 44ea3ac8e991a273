/*
 * Holds the table of kits and switches the development link between their folders. A kit number
 * counts from 1, so it is range-checked before it indexes the table at number minus 1.
 * PointDevelopLinkAt reports failure only by status, and DevelopLinkFailureText turns that status
 * into text for the caller to show.
 */
#include "DevKits.h"

#include <Directory.h>
#include <Entry.h>

#include <string.h>
#include <unistd.h>


// Row order fixes the stored numbers: a stored 2 means kDevKits[1], so reordering rows would
// change what existing settings mean. Message codes must differ, as the panel finds the chosen kit
// by them.
const dev_kit kDevKits[kDevKitCount] = {
	{
		"Vornix", 'devP', "/boot/beos/Development/vorn",
		"The Vornix Development kit helps developers do more work with less "
			"\ncode, which is a good thing!  Some of the changes will require "
			"some minor tweaking to existing \nR5 code, however this is "
			"usually limited to headers.",
		"You currently are using the Vornix Development kit."
	},
	{
		"BeOS R5", 'devB', "/boot/beos/Development/beos",
		"This kit will allow you to recompile your binaries to make them "
			"compatible \nwith BeOS R5 and variants.  Please note that using "
			"special Vornix \nKit features may cause source code "
			"incompatibilities.  \n\nUse this if you wish to compile code from "
			"R5 without modifications.",
		"You currently are using the BeOS R5 Development kit."
	},
	{
		"BONE R5", 'dvBO', "/boot/beos/Development/bone",
		"The BONE R5 DevKit is currently not available due to size and mass "
			"common shared files with the R5 kit.",
		"You are currently using the R5 with BONE Development kit."
	},
};

const char* const kLostSettingsText = "HOLY SHMOLLY!!\n\nSorry, but I somehow "
	"lost your settings.\n\nBlame it qarvick\xE2\x84\xA2";

const char* const kDevelopLink = "/boot/develop";
const char* const kDevKitSetting = "WhichDevKit";


status_t
PointDevelopLinkAt(int32 kit)
{
	if (kit < 1 || kit > kDevKitCount)
		return B_BAD_VALUE;

	// Not traversed, so the link itself is examined: followed, it would look like the kit's folder
	// and be refused below. A missing link passes both checks.
	BEntry current(kDevelopLink, false);
	if (current.InitCheck() != B_OK)
		return current.InitCheck();
	if (current.IsDirectory())
		return B_IS_A_DIRECTORY;

	// The new link is made beside the old one and renamed over it, so that
	// "/boot/develop" names a kit at every moment and a failure leaves the
	// previous one in place.
	BString name("develop.");
	// The process id keeps two running programs from using the same temporary name; a leftover
	// under a reused id is removed below.
	name << (int32)getpid();
	BString path("/boot/");
	path << name;

	BEntry stale(path.String(), false);
	if (stale.Exists() && !stale.IsDirectory())
		stale.Remove();

	BDirectory boot("/boot");
	status_t status = boot.InitCheck();
	if (status == B_OK)
		status = boot.CreateSymLink(name.String(), kDevKits[kit - 1].folder,
			NULL);
	if (status != B_OK)
		return status;

	BEntry link(path.String(), false);
	status = link.InitCheck();
	// The true allows replacing the existing link. Both names lie in "/boot", and a rename cannot
	// cross volumes.
	if (status == B_OK)
		status = link.Rename(kDevelopLink, true);
	// Clears away the temporary link; status still holds the first error, not the result of this
	// removal.
	if (status != B_OK)
		link.Remove();
	return status;
}


BString
DevelopLinkFailureText(status_t status)
{
	BString text("The development kit could not be switched.\n\n");
	switch (status) {
		case B_IS_A_DIRECTORY:
			text << "\"" << kDevelopLink << "\" is a folder, where a link to "
				"the kit in use belongs. Move what it holds elsewhere and "
				"remove it, then choose the kit again.";
			break;
		case B_READ_ONLY_DEVICE:
		case B_PERMISSION_DENIED:
		case B_NOT_ALLOWED:
			text << "The disk that holds \"" << kDevelopLink << "\" takes no "
				"changes (" << strerror(status) << ").";
			break;
		default:
			text << "The link \"" << kDevelopLink << "\" to the kit could not "
				"be made: " << strerror(status) << ".";
			break;
	}
	return text;
}
