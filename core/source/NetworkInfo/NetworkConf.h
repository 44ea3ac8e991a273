// The interfaces' lines of the network configuration file: KEY="VALUE"
// lines keyed "IF_" + configuration name + "_DEV", "_TYPE", "_IP_ADDR",
// "_IP_MASK" and "_IP_GW".
#ifndef _P_NETWORK_CONF_H
#define _P_NETWORK_CONF_H

#include <NetworkInfo.h>
#include <String.h>


// Calls line(text of the line) for each line of the text, the last one
// also when it has no line break.
template<typename Line>
void
ForEachLine(const BString& text, Line line)
{
	int32 start = 0;
	while (start < text.Length()) {
		int32 end = text.FindFirst('\n', start);
		if (end < 0)
			end = text.Length();
		BString content;
		text.CopyInto(content, start, end - start);
		start = end + 1;
		line(content);
	}
}

// The configuration type of the interface ifName in the text: P_DHCP for
// "dhcp", P_UNSET for "off" or no type line, P_STATIC for any other value
// (compared lower-cased).
uint32 ConfiguredType(const BString& text, const BString& ifName);

// True when the device's if_name and devpath can stand in the file's keys
// and values as they are: letters, digits, "_", "." and "-", and "/" in the
// path, neither empty. Otherwise false, with the offending text in *what.
bool ValidConfigurationNames(const PNetworkDevice& device, BString* what);

// The text with every line that holds "IF_" + the device's if_name taken
// out, and the device's own lines added at the end.
BString RewriteInterfaceLines(const BString& text,
	const PNetworkDevice& device);

#endif
