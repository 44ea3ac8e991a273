#include "LaunchLog.h"

#include "GreeterDefs.h"

#include <Entry.h>
#include <File.h>
#include <String.h>


// The log lives in a folder anyone may write to: whatever stands at its
// name and is not a plain file (a link put there to make us write
// elsewhere) is removed first.
static void
write_log(const BString& text, uint32 openMode)
{
	BEntry entry(kLaunchLogPath, false);
	if (entry.InitCheck() == B_OK && entry.Exists() && !entry.IsFile())
		entry.Remove();

	BFile log(kLaunchLogPath, B_WRITE_ONLY | B_CREATE_FILE | openMode);
	if (log.InitCheck() != B_OK)
		return;
	log.Write(text.String(), text.Length());
}


void
reset_launch_log()
{
	write_log("LOGIN LOG\n", B_ERASE_FILE);
}


void
log_launch(const char* signature)
{
	BString line("event:");
	line << (signature != NULL ? signature : "") << "\n";
	write_log(line, B_OPEN_AT_END);
}
