#include "DevKits.h"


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
