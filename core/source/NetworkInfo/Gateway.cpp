#include <NetworkInfo.h>

#include "NetworkConf.h"
#include "NetworkPaths.h"
#include "ProgramOutput.h"



static const char* const kGatewayLine = "Default gateway:";
// What is taken off the gateway line, leaving the dotted address.
static const char* const kGatewayLineCharacters = "\t\n :Default gateway";


BString
READ_GATEWAY()
{
	BString output;
	const char* argv[] = { kDHCPTool, NULL };
	RunAndReadOutput(1, argv, [&output](const char* data, size_t length) {
		output.Append(data, (int32)length);
	}, NULL);

	BString gateway;
	ForEachLine(output, [&gateway](BString line) {
		if (line.FindFirst(kGatewayLine) >= 0) {
			line.RemoveSet(kGatewayLineCharacters);
			gateway << line;
		}
	});
	// Kept in memory: no file of a fixed name is written for it.
	return gateway;
}
