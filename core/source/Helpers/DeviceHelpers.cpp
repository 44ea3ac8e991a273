#include "DeviceHelpers.h"

#include "FileOperations.h"

#include <string.h>


static const char* const kHardwareNameFile = "/etc/hwabstract";
static const char* const kHardwareNameBackup = "/etc/vornix/backup/hwabstract";

// Removed from the end of a device path, in this order, each once.
static const char* const kDeviceSuffixes[] = {
	"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/null", "/raw"
};


static bool
IsReadFailure(const BString& text)
{
	return text == "ERROR0" || text == "ERROR1" || text == "ERROR2";
}


static BString
CleanDeviceName(const char* path)
{
	BString name(path);
	name.RemoveFirst("/dev/");
	for (const char* suffix : kDeviceSuffixes)
		SafeRemoveLast(suffix, &name);
	if (name.Length() > 0 && name[name.Length() - 1] == '/')
		name.Truncate(name.Length() - 1);
	return name;
}


// Finds key in text and reads the display name that follows it. Returns the
// position of the name's closing quote, or -1 when there is none; -2 when
// the key does not occur.
static int32
FindDisplayName(const BString& text, const BString& key, BString& value)
{
	value = "";
	if (key.Length() == 0)
		return -2;
	int32 found = text.FindFirst(key);
	if (found < 0)
		return -2;

	// One separator character after the key, then the name up to a quote.
	int32 start = found + key.Length() + 1;
	if (start > text.Length())
		return -1;
	int32 end = text.FindFirst("\"", start);
	if (end < 0)
		return -1;
	text.CopyInto(value, start, end - start);
	return end;
}


BString
GetUserDeviceName(const char* p)
{
	if (p == NULL)
		return BString();

	BString key = CleanDeviceName(p);

	BString text = ReadFile(kHardwareNameFile);
	if (IsReadFailure(text)) {
		text = ReadFile(kHardwareNameBackup);
		if (IsReadFailure(text))
			return BString("ERROR");
	}
	text.RemoveSet(" \t");

	BString value;
	int32 end = FindDisplayName(text, key, value);
	if (end == -2)
		return BString();

	// "&" after the closing quote names an alias that a single quote closes;
	// the entry of the name without it gives the display name.
	if (end >= 0 && end + 1 < text.Length() && text[end + 1] == '&') {
		int32 aliasEnd = text.FindFirst("'", end + 3);
		if (aliasEnd >= 0) {
			BString alias;
			text.CopyInto(alias, end + 2, aliasEnd - end - 2);
			BString shortened(key);
			int32 at = shortened.FindLast(alias);
			if (at >= 0)
				shortened.Remove(at, alias.Length());
			if (FindDisplayName(text, shortened, value) == -2)
				return BString();
		}
	}

	value.ReplaceAll("%S%", " ");
	value.ReplaceAll("%s%", " ");
	if (value.Length() == 0)
		return key;
	return value;
}


void
SafeRemoveLast(BString what, BString* str)
{
	if (str == NULL || what.Length() == 0 || str->Length() < what.Length())
		return;

	int32 tail = str->Length() - what.Length();
	if (strncmp(str->String() + tail, what.String(), what.Length()) == 0)
		str->Remove(tail, what.Length());
}
