// iconstamp: gives a file its own 32-bit icon, the attribute
// "VORN:STD_ICON" ('ICON'): the bytes of one image file any translator
// reads - the source image itself when it is square and at most 129 by 129
// pixels, else a PNG of the picture scaled into 128 by 128 pixels.
//
// The operations print what they do on standard output and give 0 for
// success, 1 for failure (the program's exit status).
#ifndef _ICON_STAMP_H
#define _ICON_STAMP_H

#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>

class BBitmap;

#define kIconStampSignature "application/x-vnd.wenk-iconstamp"
#define kVornIconAttribute "VORN:STD_ICON"

// Stores the picture of image as target's 32-bit icon.
int32 SetFileFromImage(BString image, BString target);

// Removes target's 32-bit icon.
int32 RemoveFileIcon(BString target);

// Stores target's 8-bit desktop icon as its 32-bit icon, unless it has one
// and force is false (then 0, nothing changed).
int32 TestAndSet(BString target, bool force);

// Draws source (it stays the caller's) into a transparent size by size
// picture and writes it as a new temporary PNG file; its path, or "" on
// failure. The caller removes the file.
BString Scale(BBitmap* source, float size, bool center);

// Where to draw source inside target: a square source at the origin, as
// large as the target's smaller side; any other fitted with its aspect
// kept, centred when asked.
BRect Aspect(BRect source, BRect target, bool center);

// A name for Scale's temporary file: "/boot/var/tmp/icsetmpn-" and the
// current system time.
BString FindStoragePath();

void help();

#endif
