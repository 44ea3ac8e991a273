#include "NetworkConf.h"

#include <DataDecoders.h>

#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <OS.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>


// The interface keys this file's writer knows, after "IF_" + the name.
static const char* const kInterfaceKeys[] = { "_DEV", "_TYPE", "_IP_ADDR",
	"_IP_MASK", "_IP_GW" };


static bool
IsBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\r';
}


// The key of a KEY="VALUE" line, without the blanks around it; false for a
// comment or a line without "=".
static bool
LineKey(const BString& line, BString* key, int32* valueStart)
{
	int32 start = 0;
	while (start < line.Length() && IsBlank(line[start]))
		start++;
	int32 equals = line.FindFirst('=', start);
	if (start >= line.Length() || line[start] == '#' || equals < 0)
		return false;
	int32 end = equals;
	while (end > start && IsBlank(line[end - 1]))
		end--;
	line.CopyInto(*key, start, end - start);
	if (valueStart != NULL)
		*valueStart = equals + 1;
	return true;
}


// Whether the key is one of the interface ifName's: the whole key, so that
// the lines of "a_0" are not those of "a".
static bool
IsInterfaceKey(const BString& key, const BString& ifName)
{
	BString prefix("IF_");
	prefix << ifName;
	if (key.Compare(prefix, prefix.Length()) != 0)
		return false;
	for (const char* suffix : kInterfaceKeys) {
		if (key.Length() == prefix.Length() + (int32)strlen(suffix)
			&& strcmp(key.String() + prefix.Length(), suffix) == 0) {
			return true;
		}
	}
	return false;
}


uint32
ConfiguredType(const BString& text, const BString& ifName)
{
	BString key("IF_");
	key << ifName << "_TYPE";
	// The first line of the key counts, as the network start-up reads it.
	bool found = false;
	BString value;
	ForEachLine(text, [&](const BString& line) {
		BString lineKey;
		int32 valueStart;
		if (found || !LineKey(line, &lineKey, &valueStart) || lineKey != key)
			return;
		// Only a quoted value is a setting.
		int32 start = valueStart;
		while (start < line.Length() && IsBlank(line[start]))
			start++;
		if (start >= line.Length() || line[start] != '"')
			return;
		found = true;
		start++;
		int32 end = line.FindFirst('"', start);
		if (end < 0)
			end = line.Length();
		line.CopyInto(value, start, end - start);
	});
	if (!found)
		return P_UNSET;

	value.ToLower();
	if (value == "dhcp")
		return P_DHCP;
	if (value == "off")
		return P_UNSET;
	return P_STATIC;
}


static bool
ValidName(const BString& text, bool slashes)
{
	if (text.Length() == 0)
		return false;
	for (int32 i = 0; i < text.Length(); i++) {
		char c = text[i];
		bool good = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
			|| (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-'
			|| (slashes && c == '/');
		if (!good)
			return false;
	}
	return true;
}


bool
ValidConfigurationNames(const PNetworkDevice& device, BString* what)
{
	if (!ValidName(device.if_name, false)) {
		*what = device.if_name;
		return false;
	}
	if (!ValidName(device.devpath, true)) {
		*what = device.devpath;
		return false;
	}
	return true;
}


static void
AddLine(BString& text, const BString& prefix, const char* suffix,
	const BString& value)
{
	text << prefix << suffix << "=\"" << value << "\"\n";
}


static BString
Dotted(const uint8 address[4])
{
	uint8 copy[4] = { address[0], address[1], address[2], address[3] };
	return ConvertIPToString(copy);
}


BString
RewriteInterfaceLines(const BString& text, const PNetworkDevice& device)
{
	BString prefix("IF_");
	prefix << device.if_name;

	// Whole lines go, the first one and one without a line break at its
	// end included, so no piece of an old setting is left behind. Only the
	// interface's own keys go: another interface's name may begin with
	// this one's.
	BString result;
	ForEachLine(text, [&](const BString& line) {
		BString key;
		if (!LineKey(line, &key, NULL) || !IsInterfaceKey(key, device.if_name))
			result << line << "\n";
	});

	AddLine(result, prefix, "_DEV", device.devpath);
	const char* type = "off";
	if (device.type == P_DHCP)
		type = "dhcp";
	else if (device.type == P_STATIC)
		type = "static";
	AddLine(result, prefix, "_TYPE", type);
	if (device.type == P_STATIC) {
		AddLine(result, prefix, "_IP_ADDR", Dotted(device.info.address));
		AddLine(result, prefix, "_IP_MASK", Dotted(device.info.netmask));
		AddLine(result, prefix, "_IP_GW", Dotted(device.info.gateway));
	}
	return result;
}
