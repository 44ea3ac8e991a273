/*
 * Reads and writes the two things background mode changes: an attribute on the desktop folder, and
 * the desktop colour of each workspace through BScreen. Tests set a known state, run the code and
 * read the state back to compare.
 */
#include "DesktopTestSupport.h"

#include <Node.h>
#include <Screen.h>
#include <fs_attr.h>

namespace tvtest {

const char* const kDesktop = "/boot/home/Desktop";
const char* const kBackgroundAttribute = "be:bgndimginfo";


Attribute
ReadBackgroundAttribute()
{
	Attribute attribute;
	BNode desktop(kDesktop);
	attr_info info;
	// A missing attribute is a normal result: exists stays false.
	if (desktop.GetAttrInfo(kBackgroundAttribute, &info) != B_OK)
		return attribute;
	attribute.exists = true;
	attribute.type = info.type;
	attribute.bytes.resize(info.size);
	ssize_t read = desktop.ReadAttr(kBackgroundAttribute, info.type, 0,
		attribute.bytes.data(), info.size);
	// A short or failed read leaves exists true but replaces the bytes, so a comparison fails
	// visibly.
	if (read != info.size)
		attribute.bytes = "<unreadable>";
	return attribute;
}


void
WriteBackgroundAttribute(type_code type, const std::string& bytes)
{
	BNode(kDesktop).WriteAttr(kBackgroundAttribute, type, 0, bytes.data(),
		bytes.size());
}


std::vector<rgb_color>
DistinctDesktopColors()
{
	std::vector<rgb_color> colors;
	// No channel wraps: workspace 31 gets 217, 169, 103.
	for (uint8 i = 0; i < 32; i++)
		colors.push_back(rgb_color{ (uint8)(i * 7), (uint8)(200 - i),
			(uint8)(i * 3 + 10), 255 });
	return colors;
}


void
SetDesktopColors(const std::vector<rgb_color>& colors)
{
	BScreen screen;
	// The last argument makes the colour the workspace's default.
	for (uint32 i = 0; i < colors.size(); i++)
		screen.SetDesktopColor(colors[i], i, true);
}


std::vector<rgb_color>
DesktopColors()
{
	std::vector<rgb_color> colors;
	BScreen screen;
	for (uint32 i = 0; i < 32; i++)
		colors.push_back(screen.DesktopColor(i));
	return colors;
}

}	// namespace tvtest
