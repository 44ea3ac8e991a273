// MakeUserPanelArt <folder>
// Draws the user options panel's pictures and writes them into the folder
// as user_ui_disabled.png, user_ui_enabled.png, user_ui_pressed.png and
// UserIcon.png; the build links them into the program as its resources.
#include <stdio.h>

#include <string>

#include "ArtTools.h"
#include "UserPanelArt.h"


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 2;
	}
	std::string folder = argv[1];
	bool written = WritePNG(DrawUserPanel(kUserPanelDisabled),
			folder + "/user_ui_disabled.png")
		&& WritePNG(DrawUserPanel(kUserPanelEnabled),
			folder + "/user_ui_enabled.png")
		&& WritePNG(DrawUserPanel(kUserPanelPressed),
			folder + "/user_ui_pressed.png")
		&& WritePNG(DrawDefaultUserIcon(), folder + "/UserIcon.png");
	return written ? 0 : 1;
}
