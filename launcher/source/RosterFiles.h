// Whole-file rewrites for the icon roster (through ReplaceFile), so a failed
// or interrupted write never leaves a roster, a log or an icon half
// written.
#ifndef _WQL_ROSTER_FILES_H
#define _WQL_ROSTER_FILES_H

#include <FileOperations.h>
#include <SupportDefs.h>

#include <functional>

class BFile;
class BMessage;

// Flattens the message as the whole content of path.
status_t ReplaceWithMessage(const char* path, const BMessage& message);

// The message flattened in the file at path; an empty message when the
// file holds none. The result is the file's open status.
status_t ReadMessageFile(const char* path, BMessage* message);

#endif
