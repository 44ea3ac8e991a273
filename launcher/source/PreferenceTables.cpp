// The coded preference store's tables and the names of the platform's type
// codes.
#include "PreferenceCodes.h"
#include "Utilities.h"

#include <TypeConstants.h>

namespace {

// One preference: its field name in the settings message, the type code it is stored under, and
// its default as a 32-bit word, with booleans as 0 or 1.
struct PreferenceCode {
	const char*	name;
	uint32		type;
	uint32		defaultValue;
};

// Indexed by code - 1. The end marker has a name but no type or default.
const PreferenceCode kPreferences[] = {
	{ "P_ANIMATE_NONE", B_BOOL_TYPE, 0 },
	{ "P_ANIMATE_ALL", B_BOOL_TYPE, 1 },
	{ "P_ANIMATE_MOUSE_OVER", B_BOOL_TYPE, 1 },
	{ "P_ANIMATE_MOUSE_DOWN", B_BOOL_TYPE, 1 },
	{ "P_ANIMATE_MOUSE_UP", B_BOOL_TYPE, 1 },
	{ "P_ANIMATE_WINDOW", B_BOOL_TYPE, 1 },
	{ "P_ANIMATE_APPS_STATS", B_BOOL_TYPE, 1 },
	{ "P_ANIMATE_MENUS", B_BOOL_TYPE, 1 },
	{ "P_SHOW_BE_MENU", B_BOOL_TYPE, 0 },
	{ "P_SHOW_APPS", B_BOOL_TYPE, 0 },
	{ "P_SHOW_APPS_MEMORY", B_BOOL_TYPE, 1 },
	{ "P_SHOW_APPS_CPU", B_BOOL_TYPE, 1 },
	{ "P_SHOW_ON_BOOT", B_BOOL_TYPE, 1 },
	{ "P_SHOW_ALL_WORKSPACES", B_BOOL_TYPE, 1 },
	{ "P_SHOW_ON_TOP", B_BOOL_TYPE, 0 },
	{ "P_SHOW_AUTO_HIDE", B_BOOL_TYPE, 0 },
	{ "P_LOCK_POSITION", B_BOOL_TYPE, 0 },
	{ "P_LOCK_THEME", B_BOOL_TYPE, 0 },
	{ "P_WINDOW_SHAPED", B_BOOL_TYPE, 1 },
	{ "P_ICON_SIZE", B_INT32_TYPE, 32 },
	{ "(ERROR!) P_END_OF_CODES", B_ANY_TYPE, 0 },
};

// Stands in for codes outside the table, so Lookup can return a reference and callers get a string
// that is not NULL.
const PreferenceCode kUnknown = { "", B_ANY_TYPE, 0 };


// Rows must keep the order of the P_ enum, since the position alone links them: P_ICON_SIZE is 20
// and reads kPreferences[19], an int32 with default 32.
const PreferenceCode&
Lookup(uint32 code)
{
	// Code 0 has to be caught here, because the unsigned code - 1 would wrap to a huge index.
	if (code < P_ANIMATE_NONE || code > P_END_OF_CODES)
		return kUnknown;
	return kPreferences[code - 1];
}


struct TypeName {
	uint32		type;
	const char*	name;
};

// The lookup scans from the start and compares for equality, so it does not depend on the order of
// the rows.
const TypeName kTypeNames[] = {
	{ 'ANYT', "B_ANY_TYPE" },
	{ 'BMCG', "B_MEDIA_PARAMETER_GROUP_TYPE" },
	{ 'BMCT', "B_MEDIA_PARAMETER_TYPE" },
	{ 'BMCW', "B_MEDIA_PARAMETER_WEB_TYPE" },
	{ 'BOOL', "B_BOOL_TYPE" },
	{ 'BPNT', "B_POINT_TYPE" },
	{ 'BYTE', "B_INT8_TYPE" },
	{ 'CHAR', "B_CHAR_TYPE" },
	{ 'CLRB', "B_COLOR_8_BIT_TYPE" },
	{ 'CSTR', "B_STRING_TYPE" },
	{ 'DBLE', "B_DOUBLE_TYPE" },
	{ 'FLOT', "B_FLOAT_TYPE" },
	{ 'FONt', "B_FONT_TYPE" },
	{ 'GRYB', "B_GRAYSCALE_8_BIT_TYPE" },
	{ 'LLNG', "B_INT64_TYPE" },
	{ 'LONG', "B_INT32_TYPE" },
	{ 'MIME', "B_MIME_TYPE" },
	{ 'MNOB', "B_MONOCHROME_1_BIT_TYPE" },
	{ 'MSGG', "B_MESSAGE_TYPE" },
	{ 'MSNG', "B_MESSENGER_TYPE" },
	{ 'OFFT', "B_OFF_T_TYPE" },
	{ 'OPTR', "B_OBJECT_TYPE" },
	{ 'PATN', "B_PATTERN_TYPE" },
	{ 'PNTR', "B_POINTER_TYPE" },
	{ 'RAWT', "B_RAW_TYPE" },
	{ 'RECT', "B_RECT_TYPE" },
	{ 'RGBB', "B_RGB_32_BIT_TYPE" },
	{ 'SHRT', "B_INT16_TYPE" },
	{ 'SIZT', "B_SIZE_T_TYPE" },
	{ 'SSZT', "B_SSIZE_T_TYPE" },
	{ 'TIME', "B_TIME_TYPE" },
	{ 'UBYT', "B_UINT8_TYPE" },
	{ 'ULLG', "B_UINT64_TYPE" },
	{ 'ULNG', "B_UINT32_TYPE" },
	{ 'USHT', "B_UINT16_TYPE" },
};

}	// namespace


namespace U {

// The string is a literal and is not freed. P_END_OF_CODES gives its error text, so a name that is
// not empty does not prove a real preference.
const char*
NameFor(uint32 code)
{
	return Lookup(code).name;
}


uint32
TypeFor(uint32 code)
{
	return Lookup(code).type;
}


// 0 is also the answer for an unknown code, so it cannot tell a preference that is off from one
// that does not exist.
uint32
DefaultFor(uint32 code)
{
	return Lookup(code).defaultValue;
}


const char*
NameForType(uint32 type)
{
	for (const TypeName& entry : kTypeNames) {
		if (entry.type == type)
			return entry.name;
	}
	return "";
}

}	// namespace U
