// The pictures of the login program: its own resources and the users'
// pictures.
#ifndef _P_GREETER_IMAGES_H
#define _P_GREETER_IMAGES_H

#include <SupportDefs.h>

class BBitmap;

// The application resource of that type and name as a new bitmap, or NULL
// when there is none or it is no picture. The caller owns it.
BBitmap* get_bitmap(uint32 type, const char* name);

// Starts reading that resource as a bitmap in a thread of its own; the
// next get_bitmap() of it takes the bitmap from there.
void read_bitmap_ahead(uint32 type, const char* name);

// The user's picture ("UserIcon" in the user's folder), else the
// program's own "UserIcon" resource; NULL when neither is there. The
// caller owns it.
BBitmap* get_user_bitmap(const char* name);

// True for a user name that can stand as a folder name: not empty, not
// "." or "..", no "/" and no control character.
bool is_folder_name(const char* name);

#endif
