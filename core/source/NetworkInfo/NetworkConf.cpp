#include "NetworkConf.h"

#include <DataDecoders.h>

#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <OS.h>

#include <stdio.h>
#include <unistd.h>


uint32
ConfiguredType(const BString& text, const BString& ifName)
{
	BString key("IF_");
	key << ifName << "_TYPE=\"";
	int32 found = text.FindFirst(key);
	if (found < 0)
		return P_UNSET;

	int32 start = found + key.Length();
	int32 end = text.FindFirst('"', start);
	if (end < 0)
		end = text.Length();
	BString value;
	text.CopyInto(value, start, end - start);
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
	// end included, so no piece of an old setting is left behind.
	BString result;
	int32 start = 0;
	while (start < text.Length()) {
		int32 end = text.FindFirst('\n', start);
		if (end < 0)
			end = text.Length();
		BString line;
		text.CopyInto(line, start, end - start);
		start = end + 1;
		if (line.FindFirst(prefix) < 0)
			result << line << "\n";
	}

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
