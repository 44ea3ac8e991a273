// Whole-file rewrites for the icon roster: the new content goes to a
// temporary file beside the old one, which is renamed over it only once
// the content is complete, so a failed or interrupted write never leaves a
// roster, a log or an icon half written.
#ifndef _WQL_ROSTER_FILES_H
#define _WQL_ROSTER_FILES_H

#include <SupportDefs.h>

#include <functional>

class BFile;
class BMessage;

// Calls write with a new, empty file and puts it in place of path when
// write returns B_OK; otherwise the temporary file is removed and path is
// left as it was.
status_t ReplaceFile(const char* path,
	const std::function<status_t(BFile& file)>& write);

// Flattens the message as the whole content of path.
status_t ReplaceWithMessage(const char* path, const BMessage& message);

// The message flattened in the file at path; an empty message when the
// file holds none. The result is the file's open status.
status_t ReadMessageFile(const char* path, BMessage* message);

#endif
