// Mounting one image file on a folder named after it, at the top of the
// file system, with the platform's mkdir and mount.
#ifndef _IMAGE_MOUNTER_H
#define _IMAGE_MOUNTER_H

#include <Entry.h>

// The tools, by their platform paths: never a program of the same name
// found elsewhere.
extern const char* const kMkdirTool;
extern const char* const kMountTool;

// Makes the folder "/<name>" and mounts the image there. An image whose
// name could lead elsewhere, or whose folder cannot be made new (it is
// there already, as a volume's is), is passed over with a line saying why;
// an image that is not mounted says so, and the folder made for it goes.
void MountImage(const entry_ref& image);

#endif
