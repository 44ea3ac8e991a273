// Helpers for small file chores: whole text files, one quoted value out of a
// text file, a message stored as a file.
#ifndef _Q_FILE_OPERATIONS_H
#define _Q_FILE_OPERATIONS_H

#include <Message.h>
#include <Mime.h>
#include <String.h>
#include <SupportDefs.h>

#include <sys/types.h>

#include <functional>

class BBitmap;
class BFile;

// True when f, links followed, opens as a file for reading.
bool FileExists(const char* f);

// A new message read from the flattened message file f; empty when the file
// cannot be opened or does not hold a message. Never NULL; the caller owns it.
BMessage* UnflattenMessage(const char* f);

// Writes msg as the whole content of f (created when missing), as
// ReplaceFile does. False when it cannot be written; f is then as it was.
bool FlattenMessage(BMessage* msg, const char* f);

// Replaces the file at path whole or not at all: write fills a new file
// beside it, which is flushed to disk and renamed over path only when write
// returned B_OK. Otherwise, and after a crash or a kill at any moment, path
// is as it was. The new file has the permissions mode, less any the file it
// replaces lacks (or, where there was none, less the umask, as a file made
// by open() would), from the moment it is made; its owner can read and
// write it. The old file's attributes are carried over. A link at path is
// replaced, not followed. The new files that replacements of path left
// when their program was killed go at the next replacement.
status_t ReplaceFile(const char* path,
	const std::function<status_t(BFile& file)>& write, mode_t mode = 0666);

// Removes the new files left beside path by replacements that were cut
// off. Only for callers that hold a lock every writer of path takes: a
// replacement still under way would lose its file.
void RemoveUnfinishedReplacements(const char* path);

// The text between the first two occurrences of notate at or after the first
// occurrence of valForWhat in the text file path; empty when there is none.
BString GetSettingsValue(BString path, BString valForWhat, BString notate);

// The whole content of f, or "ERROR0" (cannot open), "ERROR1" (empty or no
// size), "ERROR2" (the read gave nothing).
BString ReadFile(const char* f);

// Writes data as the whole content of f (created when missing), as
// ReplaceFile does. B_OK when every byte was written, B_ERROR otherwise (an
// empty text included, which leaves an empty file).
status_t WriteFile(BString data, const char* f);

// A new B_CMAP8 bitmap of 32 by 32 pixels for B_LARGE_ICON, else 16 by 16,
// holding the icon the desktop shows for file (transparent when there is
// none to be had). Never NULL; the caller owns it.
BBitmap* FileIcon(const char* file, icon_size which);

// Writes data into the open file as a PNG image and types the file as one.
// The file and the bitmap stay the caller's.
bool SaveAsPNG(BFile* file, BBitmap* data);

#endif
