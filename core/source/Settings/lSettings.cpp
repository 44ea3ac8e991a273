#include "LSettings.h"

#include <File.h>
#include <TypeConstants.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>


namespace {

// The number at the start of a text, as atoi reads it, held to int32
// instead of overflowing.
int32
TextToInt32(const BString& text)
{
	long long value = strtoll(text.String(), NULL, 10);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return (int32)value;
}


// A coordinate's integer part, toward zero; out of range values are held to
// int32 and a value that is no number gives 0.
int32
IntegerPart(float value)
{
	if (isnan(value))
		return 0;
	if (value >= 2147483647.0f)
		return INT32_MAX;
	if (value <= -2147483648.0f)
		return INT32_MIN;
	return (int32)truncf(value);
}


BString
Suffixed(const char* name, const char* suffix)
{
	BString key(name != NULL ? name : "");
	key << suffix;
	return key;
}


bool
IsEmpty(const char* name)
{
	return name == NULL || name[0] == '\0';
}

}


LSettings::LSettings(const char* file)
	:
	CurFile(file != NULL ? file : "")
{
	pref_file.SetTo(CurFile.String());
}


void
LSettings::ChangeFile(const char* newFile)
{
	CurFile = newFile != NULL ? newFile : "";
	pref_file.SetTo(CurFile.String());
}


bool
LSettings::FileExists()
{
	return pref_file.InitCheck() == B_OK;
}


bool
LSettings::CreateFile(const char* file)
{
	const char* path = IsEmpty(file) ? CurFile.String() : file;
	if (path[0] != '\0') {
		// Without B_ERASE_FILE an existing file keeps its data.
		BFile created(path, B_WRITE_ONLY | B_CREATE_FILE);
		if (created.InitCheck() == B_OK)
			created.SetModificationTime(time(NULL));
	}
	pref_file.SetTo(CurFile.String());
	return FileExists();
}


status_t
LSettings::RenameAttribute(BString name, BString new_name)
{
	return pref_file.RenameAttr(name.String(), new_name.String());
}


// #pragma mark - writing


void
LSettings::_WriteAttr(const char* name, type_code type, const void* data,
	size_t size)
{
	// By the path each time, so a file made after this object was set up
	// still takes the write; a missing file takes none.
	BNode node(CurFile.String());
	if (node.InitCheck() != B_OK)
		return;
	node.WriteAttr(name, type, 0, data, size);
}


void
LSettings::_WriteInt32(const BString& name, int32 value)
{
	_WriteAttr(name.String(), B_INT32_TYPE, &value, sizeof(value));
}


void
LSettings::WriteBool(const char* name, bool value, bool)
{
	if (IsEmpty(name))
		return;
	_WriteInt32(name, value ? 1 : 0);
}


void
LSettings::WriteInt32(const char* name, int32 value, bool)
{
	if (IsEmpty(name))
		return;
	_WriteInt32(name, value);
}


void
LSettings::WriteString(const char* name, const char* value, bool)
{
	if (IsEmpty(name))
		return;
	if (value == NULL)
		value = "";
	_WriteAttr(name, B_STRING_TYPE, value, strlen(value) + 1);
}


void
LSettings::WriteRect(const char* name, BRect value, bool)
{
	if (IsEmpty(name))
		return;
	_WriteInt32(Suffixed(name, ".left"), IntegerPart(value.left));
	_WriteInt32(Suffixed(name, ".top"), IntegerPart(value.top));
	_WriteInt32(Suffixed(name, ".right"), IntegerPart(value.right));
	_WriteInt32(Suffixed(name, ".bottom"), IntegerPart(value.bottom));
}


void
LSettings::WritePoint(const char* name, BPoint value, bool)
{
	if (IsEmpty(name))
		return;
	_WriteInt32(Suffixed(name, ".x"), IntegerPart(value.x));
	_WriteInt32(Suffixed(name, ".y"), IntegerPart(value.y));
}


void
LSettings::WriteRGB(const char* name, rgb_color value, bool)
{
	// An empty key is not refused here: it writes ".red" and its siblings.
	_WriteInt32(Suffixed(name, ".red"), value.red);
	_WriteInt32(Suffixed(name, ".green"), value.green);
	_WriteInt32(Suffixed(name, ".blue"), value.blue);
	_WriteInt32(Suffixed(name, ".alpha"), value.alpha);
}


void
LSettings::WriteWindowFrame(BRect rect)
{
	WriteRect("l_saved_window_frame", rect);
}


// #pragma mark - reading


BString
LSettings::r_attr(const char* name)
{
	BString text;
	if (name == NULL)
		return text;

	attr_info info;
	if (pref_file.GetAttrInfo(name, &info) != B_OK)
		return text;

	switch (info.type) {
		case B_BOOL_TYPE:
		{
			uint8 value;
			if (info.size != sizeof(value)
				|| pref_file.ReadAttr(name, B_BOOL_TYPE, 0, &value,
					sizeof(value)) != (ssize_t)sizeof(value))
				break;
			text << (int32)value;
			break;
		}
		case B_INT32_TYPE:
		{
			int32 value;
			if (info.size != sizeof(value)
				|| pref_file.ReadAttr(name, B_INT32_TYPE, 0, &value,
					sizeof(value)) != (ssize_t)sizeof(value))
				break;
			text << value;
			break;
		}
		case B_STRING_TYPE:
		{
			// Read into a buffer of the attribute's own size: a long text
			// comes back whole and never runs past the buffer.
			if (info.size <= 0 || info.size >= INT32_MAX)
				break;
			std::string buffer((size_t)info.size, '\0');
			ssize_t bytesRead = pref_file.ReadAttr(name, B_STRING_TYPE, 0,
				buffer.data(), buffer.size());
			if (bytesRead <= 0)
				break;
			buffer.resize((size_t)bytesRead);
			// Up to the first zero byte, or all of it when there is none.
			text.SetTo(buffer.c_str());
			break;
		}
		default:
			break;
	}
	return text;
}


int32
LSettings::_ReadInt32(const BString& name)
{
	return TextToInt32(r_attr(name.String()));
}


bool
LSettings::ReadBool(const char* name, bool)
{
	return TextToInt32(r_attr(name)) != 0;
}


int32
LSettings::ReadInt32(const char* name, bool)
{
	return TextToInt32(r_attr(name));
}


BString
LSettings::ReadString(const char* name, bool)
{
	return r_attr(name);
}


BRect
LSettings::ReadRect(const char* name, bool)
{
	return BRect(_ReadInt32(Suffixed(name, ".left")),
		_ReadInt32(Suffixed(name, ".top")),
		_ReadInt32(Suffixed(name, ".right")),
		_ReadInt32(Suffixed(name, ".bottom")));
}


BPoint
LSettings::ReadPoint(const char* name, bool)
{
	return BPoint(_ReadInt32(Suffixed(name, ".x")),
		_ReadInt32(Suffixed(name, ".y")));
}


rgb_color
LSettings::ReadRGB(const char* name, bool)
{
	// Each component keeps the low eight bits of its number.
	rgb_color color;
	color.red = (uint8)(_ReadInt32(Suffixed(name, ".red")) & 0xff);
	color.green = (uint8)(_ReadInt32(Suffixed(name, ".green")) & 0xff);
	color.blue = (uint8)(_ReadInt32(Suffixed(name, ".blue")) & 0xff);
	color.alpha = (uint8)(_ReadInt32(Suffixed(name, ".alpha")) & 0xff);
	return color;
}


BRect
LSettings::ReadWindowFrame()
{
	return ReadRect("l_saved_window_frame");
}
