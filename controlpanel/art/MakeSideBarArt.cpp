// MakeSideBarArt <folder>
// Draws the control panel's side-bar pictures and writes them into the
// folder as cp2back.png, cp2back-pressed.png and selected.png; the build
// links them into the program as its resources.
#include <stdio.h>

#include <string>

#include "ArtTools.h"
#include "SideBarArt.h"


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 2;
	}
	std::string folder = argv[1];
	bool written = WritePNG(DrawSideBarBackground(false),
			folder + "/cp2back.png")
		&& WritePNG(DrawSideBarBackground(true),
			folder + "/cp2back-pressed.png")
		&& WritePNG(DrawSelectionMarker(), folder + "/selected.png");
	return written ? 0 : 1;
}
