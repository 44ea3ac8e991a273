#include <NetworkInfo.h>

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
	int32 start = 0;
	while (start < output.Length()) {
		int32 end = output.FindFirst('\n', start);
		if (end < 0)
			end = output.Length();
		BString line;
		output.CopyInto(line, start, end - start);
		start = end + 1;
		if (line.FindFirst(kGatewayLine) >= 0) {
			line.RemoveSet(kGatewayLineCharacters);
			gateway << line;
		}
	}
	// Kept in memory: no file of a fixed name is written for it.
	return gateway;
}
