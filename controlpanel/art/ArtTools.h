// What the programs that draw the control panel's pictures share: painting
// into a new bitmap and writing it as a PNG file.
#ifndef _ART_TOOLS_H
#define _ART_TOOLS_H

#include <Rect.h>

#include <functional>
#include <string>

class BBitmap;
class BView;

// Draws with a view into a new B_RGBA32 bitmap (owned by the caller; it
// keeps no view); NULL when drawing failed.
BBitmap* PaintPicture(BRect bounds, const std::function<void(BView*)>& paint);

// Writes the bitmap (which it deletes) as a PNG file; false, said on
// standard error, when it is NULL or cannot be written.
bool WritePNG(BBitmap* bitmap, const std::string& path);

#endif
