/*
 * Computes the menus' heights from the font's line height, looks up their background color and
 * builds the text shown for a shortcut.
 */
#include "menus/MenuLook.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <InterfaceDefs.h>
#include <View.h>

#include "controls/ControlLook.h"

namespace BPrivate {

float
MenuItemHeight(BView* menu)
{
	return FontLineHeight(menu) + 4;
}


float
MenuBarHeight(BView* menu)
{
	return FontLineHeight(menu) + 6;
}


rgb_color
MenuBackground()
{
	return ui_color(B_MENU_BACKGROUND_COLOR);
}


void
ShortcutText(char shortcut, uint32 modifiers, char* buffer, int32 size)
{
	// The modifiers' signs come in a fixed order, and the last sign is added for every shortcut.
	std::string text;
	if (modifiers & B_CONTROL_KEY)
		text += "\xe2\x8c\x83";
	if (modifiers & B_OPTION_KEY)
		text += "\xe2\x8c\xa5";
	if (modifiers & B_SHIFT_KEY)
		text += "\xe2\x87\xa7";
	text += "\xe2\x8c\x98";
	text += (char)toupper((uchar)shortcut);
	snprintf(buffer, (size_t)size, "%s", text.c_str());
}

}
