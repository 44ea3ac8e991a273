// The desktop as background mode changes it: the background image setting
// of the desktop folder and the colour of every workspace.
#ifndef _TV_DESKTOP_TEST_SUPPORT_H
#define _TV_DESKTOP_TEST_SUPPORT_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

namespace tvtest {

extern const char* const kDesktop;
extern const char* const kBackgroundAttribute;

struct Attribute {
	bool exists = false;
	type_code type = 0;
	std::string bytes;
};

Attribute ReadBackgroundAttribute();
void WriteBackgroundAttribute(type_code type, const std::string& bytes);

// A different colour for each of the 32 workspaces.
std::vector<rgb_color> DistinctDesktopColors();
void SetDesktopColors(const std::vector<rgb_color>& colors);
std::vector<rgb_color> DesktopColors();

}	// namespace tvtest

#endif
